#include "app/AppRegistration.h"

#include "account/ZAVOAccountRegistration.h"
#include "app/WidgetGalleryViewController.h"
#include "community/ZAVOCommunityRegistration.h"
#include "frame/router/ZAVOFrameRegistration.h"
#include "frame/router/ZAVOScreenRegistry.h"
#include "questions/ZAVOQuestionsRegistration.h"

void AppRegistration::registerAll()
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOFrameRegistration::registerAll(registry);
    ZAVOCommunityRegistration::registerAll(registry);
    ZAVOQuestionsRegistration::registerAll(registry);
    ZAVOAccountRegistration::registerAll(registry);
    registry.registerScreen("WidgetGalleryViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<WidgetGalleryViewController>(); });
}
