#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOScreenRegistry.h"
#include "frame/ZAVOselectItemView.h"

void ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // The router shows the selection sheet by this name.
    registry.registerView("ZAVOselectItemView",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> { return ZAVOselectItemView::makeWithArguments(arguments); });
}
