#include "media/ZAVOMediaRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "media/music/ZAVOLocalMusicViewController.h"
#include "media/music/ZAVOMusicListViewController.h"
#include "media/music/ZAVOMusicViewController.h"
#include "media/music/ZAVOSoundManager.h"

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
    // The logout pauses whatever plays.
    registry.registerAction("ZAVOSoundManager.pause", [](const ZAVOScreenArguments&) { ZAVOSoundManager::sharedManager().pause(); });
}
