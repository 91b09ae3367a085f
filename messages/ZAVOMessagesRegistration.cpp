/*
 * Ties the message screens to their names in the registry and adds the mail actions. Each screen
 * gets a factory that turns the call's arguments into a page. The message centre can't work
 * without a kind of message, so its factory alone may return null; the others fall back to
 * defaults.
 */
#include "messages/ZAVOMessagesRegistration.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "messages/ZAVOMainMessageData.h"
#include "messages/centre/ZAVOMessageCenterViewController.h"
#include "messages/mail/ZAVOFansAction.h"
#include "messages/mail/ZAVOMailDetailViewController.h"
#include "messages/mail/ZAVOSendMailViewController.h"
#include "messages/tab/ZAVOMainMessageViewController.h"
#include "platform/foundation/Logger.h"

namespace {

// The kind of a message centre: the router's index path, or from the
// command line a row number 0 to 5.
std::optional<ui::IndexPath> kindOf(const ZAVOScreenArguments& arguments)
{
    // An index path wins over a number and is returned unchecked; the caller tests its row against
    // the table.
    if (auto indexPath = arguments.any<ui::IndexPath>(ZAVOArgumentKeys::kSelectIndexpath))
        return indexPath;
    auto row = arguments.integer(ZAVOArgumentKeys::kSelectIndexpath);
    // 5 gives the path { 0, 5 }, while 6 or a negative number gives none.
    if (row && *row >= 0 && *row < ZAVOMainMessageData::kRowCount)
        return ui::IndexPath { 0, *row };
    return std::nullopt;
}

} // namespace

void ZAVOMessagesRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOMainMessageViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOMainMessageViewController>();
        page->setShowBackButton(arguments.flag(ZAVOArgumentKeys::kShowBackButton).value_or(false));
        return page;
    });
    registry.registerScreen("ZAVOMessageCenterViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto kind = kindOf(arguments);
        // The lookup is still needed after kindOf, because an index path such as { 0, 6 } gets
        // through there. The order matters too, as `kind` may be empty.
        if (!kind || !ZAVOMainMessageData::sharedInstance().dicAtIndex(kind->row)) {
            platform::log::warn("message centre: no kind of message given (selectIndexpath 0 to 5)");
            return nullptr;
        }
        auto page = ui::ViewController::make<ZAVOMessageCenterViewController>();
        page->setSelectIndexpath(kind);
        return page;
    });
    registry.registerScreen("ZAVOMailDetailViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOMailDetailViewController>();
        // A missing id becomes an empty string, and the page is made all the same.
        page->setFansId(arguments.text(ZAVOArgumentKeys::kFansId).value_or(""));
        return page;
    });
    registry.registerScreen("ZAVOSendMailViewController", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
        auto page = ui::ViewController::make<ZAVOSendMailViewController>();
        page->setFansId(arguments.text(ZAVOArgumentKeys::kFansId).value_or(""));
        return page;
    });
    ZAVOFansAction::registerActions(registry);
}
