#include "media/ZAVOMediaRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "media/music/ZAVOLocalMusicViewController.h"
#include "media/music/ZAVOMusicListViewController.h"
#include "media/music/ZAVOMusicViewController.h"
#include "media/music/ZAVOSoundManager.h"
#include "media/video/ZAVOVideoShootView.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Screen.h"

void ZAVOMediaRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // The music board: "boardId" (11 by default).
    registry.registerScreen("ZAVOMusicViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        return ZAVOMusicViewController::makeWithArguments(arguments);
    });
    // An album's page: "topicMusic" (the router) or "topicId", and "beginPlay".
    registry.registerScreen("ZAVOMusicListViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        return ZAVOMusicListViewController::makeWithArguments(arguments);
    });
    // The downloaded songs: "beginPlay".
    registry.registerScreen("ZAVOLocalMusicViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        return ZAVOLocalMusicViewController::makeWithArguments(arguments);
    });
    // The camera of the video composer: "shootFinishBlock" (from the command
    // line the finished recording is only logged) and "frame" (the screen
    // without one). The composer reads the preview through
    // ZAVOVideoShootViewProtocol.
    registry.registerView("ZAVOVideoShootView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto block = arguments.any<ZAVOVideoShootView::ShootFinishBlock>(ZAVOArgumentKeys::kShootFinishBlock)
                         .value_or([](const std::string& video, const std::string& cover, const std::shared_ptr<ui::Image>&) {
                             platform::log::info("video recorded: {} (cover {})", video, cover);
                         });
        return ui::View::make<ZAVOVideoShootView>(arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Screen::main().bounds()), block);
    });
    // The logout pauses whatever plays.
    registry.registerAction(ZAVOFeatureActions::kPauseSound, [](const ZAVOScreenArguments&) { ZAVOSoundManager::sharedManager().pause(); });
    registry.registerAction(ZAVOFeatureActions::kEndSoundAtQuit, [](const ZAVOScreenArguments&) { ZAVOSoundManager::disposeShared(); });
}
