/*
 * Opens the mail composer through the router, with the user's id as its argument, and registers
 * the same call as a named action.
 */
#include "messages/mail/ZAVOFansAction.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"

void ZAVOFansAction::gotoSendmailViewControllerWithFansId(const std::string& fansId)
{
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOSendMailViewController", { { ZAVOArgumentKeys::kFansId, fansId } },
        ZAVOViewControllerTransManage::Opening::Present, true);
}

void ZAVOFansAction::registerActions(ZAVOScreenRegistry& registry)
{
    registry.registerAction(kSendMailAction, [](const ZAVOScreenArguments& arguments) {
        // A missing id is passed on as an empty string, so the composer is opened all the same.
        gotoSendmailViewControllerWithFansId(arguments.text(ZAVOArgumentKeys::kFansId).value_or(""));
    });
}
