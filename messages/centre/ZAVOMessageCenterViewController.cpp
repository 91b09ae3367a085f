/*
 * Shows one kind of message and runs the actions its rows ask for. viewDidLoad looks the kind up
 * by the selected row and adds the list. Row actions arrive by name in cellMethod, which unpacks
 * the arguments and passes them to the accept, appreciate or reply method. The index path has to
 * be set before the view loads, since the title and the list are both taken from it. A request can
 * outlast the page, so callbacks hold the page and the button weakly but the answer strongly.
 */
#include "messages/centre/ZAVOMessageCenterViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOLikeAction.h"
#include "messages/ZAVOMainMessageData.h"
#include "messages/centre/ZAVOMessageCenterTableView.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/questions/Answer.h"

#include <utility>

namespace {

// Gives null both for an index past the end and for a value of another type, because the pointer
// form of any_cast doesn't throw. The type must match exactly: a string literal stored as const
// char* isn't found as std::string. The result points into the vector and lives no longer than it
// does.
template<class T>
const T* argument(const std::vector<std::any>& parameter, size_t index)
{
    return index < parameter.size() ? std::any_cast<T>(&parameter[index]) : nullptr;
}

} // namespace

ZAVOMessageCenterViewController::ZAVOMessageCenterViewController() = default;
ZAVOMessageCenterViewController::~ZAVOMessageCenterViewController() = default;

std::shared_ptr<ZAVOMessageCenterViewController> ZAVOMessageCenterViewController::self()
{
    // Needs a page already owned by a shared_ptr, so it can't be used in the constructor.
    return std::static_pointer_cast<ZAVOMessageCenterViewController>(shared_from_this());
}

void ZAVOMessageCenterViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    // No index path counts as no kind. The title is then set empty, and the return below comes
    // before msgCenterTableView(), so no list is made and nothing is loaded.
    const auto* kind = m_selectIndexpath ? ZAVOMainMessageData::sharedInstance().dicAtIndex(m_selectIndexpath->row) : nullptr;
    titleView()->setTitle(kind ? kind->title : std::string());
    if (!kind) {
        platform::log::warn("message centre: no kind of message to show");
        return;
    }
    view()->addSubview(msgCenterTableView());
}

void ZAVOMessageCenterViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Back from a conversation: a mail written there is the conversation's
    // last now, so the conversations are read again.
    const bool conversations = m_selectIndexpath && m_selectIndexpath->row == kConversationsRow;
    // The exchange stands first so that the first appearance is recorded whatever the row. It
    // yields false that time, as the list has just started its own first load. The member is
    // tested rather than the getter, which would create the list.
    if (std::exchange(m_appeared, true) && conversations && m_msgCenterTableView)
        m_msgCenterTableView->refreshWithShowLoading(false);
}

const std::shared_ptr<ZAVOMessageCenterTableView>& ZAVOMessageCenterViewController::msgCenterTableView()
{
    if (!m_msgCenterTableView) {
        ui::Rect bounds = view()->bounds();
        double top = titleView()->bottom();
        // The list takes what the title bar leaves: with bounds 667 high and a bar ending at 64,
        // it starts at 64 and is 603 high. Without an index path it gets row -1.
        m_msgCenterTableView = ui::View::make<ZAVOMessageCenterTableView>(
            ui::Rect { 0, top, bounds.width(), bounds.height() - top }, m_selectIndexpath.value_or(ui::IndexPath { 0, -1 }));
        // The aliasing constructor points at this page's cellMethodProtocol base while sharing the
        // page's own reference count.
        m_msgCenterTableView->setDelegate(std::shared_ptr<cellMethodProtocol>(self(), this));
        m_msgCenterTableView->refreshWithShowLoading(true);
    }
    return m_msgCenterTableView;
}

void ZAVOMessageCenterViewController::cellMethod(const std::string& selectorName, const std::vector<std::any>& parameter)
{
    using AnswerPtr = std::shared_ptr<Answer>;
    if (selectorName == "acceptClick:") {
        // Two checks are needed: the first is for a missing or mistyped argument, the second for a
        // null shared_ptr inside it.
        if (const auto* answer = argument<AnswerPtr>(parameter, 0); answer && *answer)
            acceptClick(*answer);
    } else if (selectorName == "appreciationClick:sender:") {
        const auto* answer = argument<AnswerPtr>(parameter, 0);
        const auto* button = argument<std::shared_ptr<ui::Button>>(parameter, 1);
        if (answer && *answer && button && *button)
            appreciationClick(*answer, *button);
    } else if (selectorName == ZAVOFrameActions::kGotoAnswerViewController) {
        const auto* questionId = argument<std::string>(parameter, 0);
        const auto* answer = argument<AnswerPtr>(parameter, 1);
        if (questionId && answer && *answer)
            gotoAnswerViewContrWithQuestionId(*questionId, *answer);
    } else {
        platform::log::warn("message centre: no action named {}", selectorName);
    }
}

void ZAVOMessageCenterViewController::acceptClick(const std::shared_ptr<Answer>& answer)
{
    if (isAccepting(answer))
        return;
    std::weak_ptr<ZAVOMessageCenterViewController> weak = self();
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kAcceptQuestion),
        ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    // The alert may stay open while an accept of the same answer starts elsewhere, so isAccepting
    // is asked again on confirming.
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak, answer](ui::AlertAction&) {
        auto page = weak.lock();
        if (!page || page->isAccepting(answer))
            return;
        // The key is a bare address. The callbacks capture the answer, which keeps it alive so
        // that no other answer can take that address meanwhile. Inserting before the request lets
        // even an immediate callback find the entry to erase.
        page->m_accepting.insert(answer.get());
        // Both outcomes must run this, or the answer could not be accepted again from this page.
        auto done = [weak, answer] {
            if (auto still = weak.lock())
                still->m_accepting.erase(answer.get());
        };
        page->acceptedAnswer(answer,
            [done] {
                done();
                HUDZAVOAddition::showResult(ui::HUDStyle::Success, kAccepted);
            },
            [done](const platform::Error& error) {
                done();
                ZAVOListSupport::showFailureMessage(error, kAcceptFailed);
            });
    }));
    presentViewController(alert, true);
}

void ZAVOMessageCenterViewController::acceptedAnswer(const std::shared_ptr<Answer>& answer, Success success, Failure failure)
{
    answer->syncAcceptedSuccess(
        [answer, success = std::move(success)] {
            // The answer is marked before success runs, so the caller's callback already sees it
            // as accepted.
            answer->setIsAccepted(true);
            success();
        },
        std::move(failure));
}

void ZAVOMessageCenterViewController::appreciationClick(const std::shared_ptr<Answer>& answer,
    const std::shared_ptr<ui::Button>& sender)
{
    // From here each way out has to call enable: one's own answer, success, failure and a request
    // that was not sent.
    sender->setEnabled(false);
    std::weak_ptr<ui::Button> weakButton = sender;
    auto enable = [weakButton] {
        if (auto button = weakButton.lock())
            button->setEnabled(true);
    };
    if (answer->account() && answer->account()->isMe()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kOwnAnswer);
        enable();
        return;
    }
    const bool sent = agreeAnswer(answer,
        [enable, weakButton, answer] {
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, kAppreciated);
            // The count is read when the reply arrives, not when the button was tapped.
            if (auto button = weakButton.lock())
                button->setTitle(std::to_string(answer->appreciationCount()));
            enable();
        },
        [enable](const platform::Error& error) {
            enable();
            ZAVOListSupport::showFailureMessage(error, kAppreciateFailed);
        });
    if (!sent)
        enable();
}

bool ZAVOMessageCenterViewController::agreeAnswer(const std::shared_ptr<Answer>& answer, Success success, Failure failure)
{
    // Repeated here for callers that don't come through appreciationClick. An answer without an
    // account is not taken for one's own.
    if (answer->account() && answer->account()->isMe()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kOwnAnswer);
        return false;
    }
    return ZAVOLikeAction::perform(answer, std::move(success), std::move(failure));
}

// The id passed in is ignored; the answer's own questionId decides where the router goes.
void ZAVOMessageCenterViewController::gotoAnswerViewContrWithQuestionId(const std::string&,
    const std::shared_ptr<Answer>& answer)
{
    ZAVOViewControllerTransManage::sharedInstance().gotoAnswerViewContrWithQuestionId(answer->questionId(), answer);
}
