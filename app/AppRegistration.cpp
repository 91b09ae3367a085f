#include "app/AppRegistration.h"

#include "app/WidgetGalleryViewController.h"
#include "frame/ZAVOFrameRegistration.h"
#include "frame/ZAVOScreenRegistry.h"

void AppRegistration::registerAll()
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOFrameRegistration::registerAll(registry);
    registry.registerScreen("WidgetGalleryViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<WidgetGalleryViewController>(); });
}
