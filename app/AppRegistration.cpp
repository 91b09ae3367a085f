/*
 * Hands the one shared screen registry to each feature area's registration class in turn, then
 * adds the widget gallery to it directly, so that screens and named actions can afterwards be
 * reached by name.
 */
#include "app/AppRegistration.h"

#include "account/ZAVOAccountRegistration.h"
#include "app/WidgetGalleryViewController.h"
#include "coins/ZAVOCoinsRegistration.h"
#include "community/ZAVOCommunityRegistration.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "home/ZAVOHomeRegistration.h"
#include "knowledge/ZAVOKnowledgeRegistration.h"
#include "media/ZAVOMediaRegistration.h"
#include "messages/ZAVOMessagesRegistration.h"
#include "questions/ZAVOQuestionsRegistration.h"
#include "shop/ZAVOShopRegistration.h"

void AppRegistration::registerAll()
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOFrameRegistration::registerAll(registry);
    ZAVOCommunityRegistration::registerAll(registry);
    ZAVOQuestionsRegistration::registerAll(registry);
    ZAVOKnowledgeRegistration::registerAll(registry);
    ZAVOHomeRegistration::registerAll(registry);
    ZAVOMediaRegistration::registerAll(registry);
    ZAVOAccountRegistration::registerAll(registry);
    ZAVOShopRegistration::registerAll(registry);
    ZAVOCoinsRegistration::registerAll(registry);
    ZAVOMessagesRegistration::registerAll(registry);
    // The string is the name a caller must give to open the gallery. The factory ignores its
    // arguments, so text passed along with the name has no effect, and each call makes a new
    // controller.
    registry.registerScreen("WidgetGalleryViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<WidgetGalleryViewController>(); });
}
