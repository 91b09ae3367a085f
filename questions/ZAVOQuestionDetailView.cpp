/*
 * Runs a question's page body from one stored query: network replies change stored answers, the
 * fetched results controller reports the change, and the table's rows and headings follow. The
 * sections come from grouping on the accepted flag, so heading, height and title code all ask the
 * first row of a section which kind it is. Row buttons are wired afresh whenever a cell is filled,
 * and lead to the composer, the like request or the accept confirmation. Construction must go
 * through make(), because the set-up hands out weak references to the finished view. Work that
 * outlives a tap captures weak references or the model object itself.
 */
#include "questions/ZAVOQuestionDetailView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOLikeAction.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/WXApi.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "questions/ZAVOAnswerCell.h"
#include "service/account/Account.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareLinks.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/system/SysConfig.h"

#include <algorithm>
#include <cstdio>
#include <utility>

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

namespace {

constexpr size_t kPageSize = 20;

// An alert with an empty title over the router's top controller.
void presentAlert(const std::shared_ptr<ui::AlertController>& alert)
{
    // With no top controller the alert is dropped, so callers can't count on it being seen.
    if (auto& top = ZAVOViewControllerTransManage::sharedInstance().topViewController())
        top->presentViewController(alert, true);
}

} // namespace

// The two steps can't be merged: setUp() takes weakSelf() and calls overridden hooks, and neither
// is usable while the constructor is still running.
std::shared_ptr<ZAVOQuestionDetailView> ZAVOQuestionDetailView::make(ui::Rect frame, std::shared_ptr<Question> question)
{
    auto view = ui::View::make<ZAVOQuestionDetailView>(frame, std::move(question));
    view->setUp();
    return view;
}

ZAVOQuestionDetailView::ZAVOQuestionDetailView(ui::Rect frame, std::shared_ptr<Question> question)
    : ZAVOBaseViewWithTableView(frame)
    , m_question(std::move(question))
{
    // The id is copied once, so the query and the composer can use it without a question. It stays
    // empty when the view is made with a null question.
    if (m_question)
        m_questionId = m_question->questionId();
    registerCellClass<ZAVOAnswerCell>(kCellIdentifier);
}

ZAVOQuestionDetailView::~ZAVOQuestionDetailView()
{
    // The login observer registered in setUp() captures a raw this, so it must be gone before the
    // view is, or the next login would call into a destroyed object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// What the construction does once the list is whole (its hooks and a weak
// reference are known only then).
void ZAVOQuestionDetailView::setUp()
{
    // The order matters: the query runs first, so the emptiness check further down sees the
    // answers already stored, and the page request goes out last, once the list, header and bar
    // exist to show its result.
    initfetchedResultsController();
    setDetailHeadView();
    addSubview(enterToReplyView());
    checkNoContentView();
    refresh();
    auto weak = weakSelf();
    auto tap = ui::GestureRecognizer::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (g.state() != ui::GestureRecognizerState::Recognized)
            return;
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->handletoucheEvent();
    });
    // The rows' and the bar's own taps still reach them.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);
    // Removed in the destructor.
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kUserLogInFinish,
        [this](const platform::Notification&) { updateEnterToReplyView(); });
}

void ZAVOQuestionDetailView::setDetailHeadView()
{
    // Repeat calls do nothing once a header exists, and without a question there is no header at
    // all.
    if (m_headView || !m_question)
        return;
    double width = ui::Screen::main().bounds().width();
    // The height of 100 is only provisional. The real one is computed from the question and set
    // before the view becomes the table header, so the table is handed its final size.
    m_headView = ui::View::make<ZAVOQuestionDetailHeadView>(ui::Rect { 0, 0, width, 100 }, m_question);
    m_headView->setAvatarBlock(m_avatarBlock);
    m_headView->refresh();
    m_headView->setHeight(ZAVOQuestionDetailHeadView::heightForQuestion(*m_question));
    tableview()->setTableHeaderView(m_headView);
}

// ---- answers ----

void ZAVOQuestionDetailView::initfetchedResultsController()
{
    FetchedResultsController::deleteCacheWithName({});
    // Only answers the service has numbered: one whose create call failed
    // stays stored for another try but is not shown as sent.
    auto predicate = key("questionId") == m_questionId && key("isTypeQuestionDetail") == true && key("seqId") != 0
        && key("seqId") != nullptr;
    // The accepted flag is the first sort key because it is also the section key below: rows of
    // one section must lie together. Sequence numbers then order the rows inside each section. For
    // accepted 7 and others 3 and 5, the list reads 7, then 3, 5.
    auto request = FetchRequest::of<Answer>(std::move(predicate),
        { SortDescriptor("isAccepted", false), SortDescriptor("seqId", true) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request),
        platform::store::Context::defaultContext(), "isAccepted", kCellIdentifier);
    // The controller is handed to the base class before the fetch runs, so it is already in place
    // when the first results arrive.
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOQuestionDetailView::refresh()
{
    // Covers both a missing question and one without an id, as the service could not be asked for
    // the answers of either. No callback runs in that case.
    if (!m_question || m_question->questionId().empty())
        return;
    // The standard first page shows load-more again after every page.
    Answer::retrieveWithQuestion(m_question, refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOQuestionDetailView::retrieveMore()
{
    if (!m_question || m_question->questionId().empty())
        return;
    Answer::retrieveMoreWithQuestion(m_question, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

std::shared_ptr<Answer> ZAVOQuestionDetailView::firstAnswerOf(int64_t section)
{
    // One row is enough to classify a section, since sections are grouped by the accepted flag and
    // so every row in one shares its value. The title, height and view methods below all depend on
    // this.
    return std::dynamic_pointer_cast<Answer>(objectAtIndexPath({ section, 0 }));
}

// Builds the heading from the number of sections and the question's own comment count, not from
// the rows loaded so far. With a count of 12, the second of two sections reads "   其他回答(12)",
// while a single section of unaccepted answers reads "   收到回答(12)". A negative count is shown as
// 0.
std::string ZAVOQuestionDetailView::sectionTitle(int64_t section)
{
    auto first = firstAnswerOf(section);
    if (first && first->isAccepted())
        return {};
    auto frc = fetchedResultsController();
    size_t sections = frc ? frc->sections().size() : 0;
    long long count = m_question ? std::max<int64_t>(m_question->commentCount(), 0) : 0;
    // A 64-bit count has at most 19 digits here, so with the brackets and the terminator 22 bytes
    // are enough.
    char number[32];
    std::snprintf(number, sizeof number, "(%lli)", count);
    return std::string(sections == 2 ? kOtherAnswersTitle : kReceivedAnswersTitle) + number;
}

// Must agree with viewForHeaderInSection: the accepted section gets height 0 here and no view
// there. Changing only one would leave an empty gap or a heading without room.
double ZAVOQuestionDetailView::heightForHeaderInSection(ui::TableView&, int64_t section)
{
    auto first = firstAnswerOf(section);
    return first && first->isAccepted() ? 0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> ZAVOQuestionDetailView::viewForHeaderInSection(ui::TableView&, int64_t section)
{
    auto first = firstAnswerOf(section);
    if (first && first->isAccepted())
        return nullptr;
    double width = ui::Screen::main().bounds().width();
    // updateSectionTitles() finds this view again by casting it to a label, so a heading wrapped
    // in another kind of view would no longer be updated.
    auto label = ui::View::make<ui::Label>(ui::Rect { 20, 0, width, kSectionHeaderHeight });
    label->setBackgroundColor(ZAVOColor::paleGrey());
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setText(sectionTitle(section));
    return label;
}

void ZAVOQuestionDetailView::controllerDidChangeSection(platform::store::FetchedResultsController& controller,
    const platform::store::SectionInfo& section, size_t sectionIndex, platform::store::ChangeType type)
{
    // Only noted here and acted on in controllerDidChangeContent, because one batch of changes can
    // report several sections and the table should be reloaded once, after all of them.
    m_sectionsChanged = true;
    ZAVOBaseViewWithTableView::controllerDidChangeSection(controller, section, sectionIndex, type);
}

void ZAVOQuestionDetailView::controllerDidChangeContent(platform::store::FetchedResultsController& controller)
{
    // The base class finishes its own handling of the batch first. Reloading or retitling before
    // that would work on a table that does not yet match the results.
    ZAVOBaseViewWithTableView::controllerDidChangeContent(controller);
    // A heading names the other answers by how many sections there are:
    // when an accepted section comes or goes, the kept one must say so.
    if (std::exchange(m_sectionsChanged, false))
        tableview()->reloadData();
    else
        updateSectionTitles();
}

void ZAVOQuestionDetailView::updateSectionTitles()
{
    // Sections without a heading label, such as the accepted one, fail the cast and are skipped.
    auto& table = tableview();
    for (int64_t section = 0; section < table->numberOfSections(); ++section)
        if (auto* label = dynamic_cast<ui::Label*>(table->headerViewForSection(section)))
            label->setText(sectionTitle(section));
}

std::shared_ptr<ui::TableViewCell> ZAVOQuestionDetailView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOAnswerCell>(tableView.dequeueReusableCell(kCellIdentifier, indexPath));
    if (!cell)
        return nullptr;
    // A reused cell comes without the bar it had open for another answer.
    cell->popView()->removeFromSuperview();
    // Closes the bar on the cell itself as well as removing its view, so that the cell's state and
    // what is on screen agree before another answer is filled in.
    cell->hidenPopView();
    setAnswerCell(*cell, indexPath);
    auto weak = weakSelf();
    cell->setButtonActionBlock([weak](const std::shared_ptr<ZAVOAnswerCell>& tapped) {
        auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get());
        if (!self)
            return;
        // Keeps at most one action bar open: tapping a second row closes the first. The comparison
        // leaves the tapped cell alone when it is already the current one, so its own toggling is
        // not undone.
        if (self->m_currentCell && self->m_currentCell != tapped)
            self->m_currentCell->hidenPopView();
        self->m_currentCell = tapped;
    });
    return cell;
}

// Binds one cell to one answer. The actions capture the answer rather than the index path, so a
// tap still concerns the right answer after rows have been inserted or moved.
void ZAVOQuestionDetailView::setAnswerCell(ZAVOAnswerCell& cell, const ui::IndexPath& indexPath)
{
    auto answer = std::dynamic_pointer_cast<Answer>(objectAtIndexPath(indexPath));
    cell.setModel(answer);
    cell.refresh();
    if (!answer)
        return;
    auto weak = weakSelf();

    auto like = cell.appreciationButton();
    // Cells are reused, so actions from the previous answer must go first. Otherwise one tap would
    // also like the answer this cell showed before. The reply and accept buttons are cleared for
    // the same reason.
    like->removeAllActions();
    int32_t count = std::max<int32_t>(answer->appreciationCount(), 0);
    like->setTitle(count != 0 ? std::to_string(count) : std::string(kAppreciationTitle));
    // The button stores this action, so a strong capture of the button inside it would be a
    // reference cycle that keeps it alive.
    std::weak_ptr<ui::Button> weakLike = like;
    like->addAction([weak, answer, weakLike](ui::Control&) {
        auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get());
        if (auto button = weakLike.lock(); self && button)
            self->likeTapped(answer, button);
    }, ui::ControlEvent::TouchUpInside);

    auto reply = cell.replyButton();
    reply->removeAllActions();
    reply->addAction([weak, answer](ui::Control&) {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get())) {
            self->hideCurrentPopView();
            self->replyWithAnswer(answer);
        }
    }, ui::ControlEvent::TouchUpInside);

    auto accept = cell.acceptButton();
    accept->removeAllActions();
    accept->addAction([weak, answer](ui::Control&) {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->acceptTapped(answer);
    }, ui::ControlEvent::TouchUpInside);

    // The id passed in is ignored in favour of the answer's author. The page's block is read at
    // tap time, so one set after the cell was filled is still used, and an answer without an
    // author does nothing.
    cell.setAvatarBlock([weak, answer](int64_t) {
        auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get());
        auto author = answer->account();
        if (self && self->m_avatarBlock && author)
            self->m_avatarBlock(author->uid());
    });
}

void ZAVOQuestionDetailView::hideCurrentPopView()
{
    if (m_currentCell)
        m_currentCell->hidenPopView();
}

void ZAVOQuestionDetailView::handletoucheEvent() { hideCurrentPopView(); }

void ZAVOQuestionDetailView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    ZAVOListSupport::keepClearOfBarAtEnd(scrollView, kBottomInset);
}

// ---- the reply bar and the answer rule ----

const std::shared_ptr<ZAVOEnterToReplyView>& ZAVOQuestionDetailView::enterToReplyView()
{
    if (!m_enterToReplyView) {
        // Stored in the member before the rule is applied, as applyAnswerRule() returns early when
        // there is no bar.
        m_enterToReplyView = ui::View::make<ZAVOEnterToReplyView>();
        m_mayAnswer = true;
        auto weak = weakSelf();
        // With a stored configuration the rule applies at once. Otherwise it applies when the
        // fetch succeeds, to whichever bar is current by then, and until that moment replying is
        // allowed.
        if (SysConfig::sysConfig()) {
            applyAnswerRule();
        } else {
            // A failed fetch leaves answering allowed.
            SysConfig::retrieveSysConfigSuccess([weak] {
                if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
                    self->applyAnswerRule();
            });
        }
        m_enterToReplyView->setViewTapBlock([weak] {
            if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get())) {
                self->hideCurrentPopView();
                self->replyWithAnswer(nullptr);
            }
        });
    }
    return m_enterToReplyView;
}

void ZAVOQuestionDetailView::applyAnswerRule()
{
    auto config = SysConfig::sysConfig();
    if (!config || !m_enterToReplyView)
        return;
    m_rewardLevel = config->rewardLevel();
    auto asker = m_question ? m_question->account() : nullptr;
    auto me = Account::me();
    // Refusal needs every condition together: the question carries a reward, the user's level is
    // too low, and the user is neither the asker, a system user nor a counsellor. With a reward
    // level of 3, level 3 is refused (3 < 4) and level 4 may answer. A missing account counts as
    // level 0. The sum is done in 64 bits so that a huge configured level cannot overflow.
    bool refused = !(asker && asker->isMe()) && !(me && me->isSystemUser()) && m_question && m_question->reward() >= 1
        && int64_t(me ? me->level() : 0) < int64_t(m_rewardLevel) + 1 && !(me && me->isCounsellor());
    m_mayAnswer = !refused;
    if (refused) {
        auto& label = m_enterToReplyView->replyLabel();
        label->setText(kRefusedPrompt);
        // Fitted to its whole text, not to the prompt's width.
        label->setSize(label->sizeThatFits({ 0, 0 }));
    }
}

void ZAVOQuestionDetailView::updateEnterToReplyView()
{
    // enterToReplyView() returns the existing bar if there is one, so the old bar has to be
    // dropped for the rule to be worked out again. It is taken off the screen first, or two bars
    // would overlap.
    if (m_enterToReplyView) {
        m_enterToReplyView->removeFromSuperview();
        m_enterToReplyView.reset();
    }
    addSubview(enterToReplyView());
}

void ZAVOQuestionDetailView::replyWithAnswer(const std::shared_ptr<Answer>& answer)
{
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    // Guests are sent to login before the rule is consulted, so they are not shown a message about
    // their level.
    if (Account::isGuestAccount()) {
        router.gotoLogin();
        return;
    }
    if (!m_mayAnswer) {
        char message[160];
        // The number shown is the lowest level that may answer, one above the configured level: 3
        // gives "小于4级". It must stay in step with the comparison in applyAnswerRule().
        std::snprintf(message, sizeof message, kRefusalFormat, int(m_rewardLevel) + 1);
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
        return;
    }
    router.gotoAnswerViewContrWithQuestionId(m_questionId, answer);
}

// ---- like and accept ----

void ZAVOQuestionDetailView::likeTapped(const std::shared_ptr<Answer>& answer, const std::shared_ptr<ui::Button>& button)
{
    if (Account::isGuestAccount()) {
        ZAVOViewControllerTransManage::sharedInstance().gotoLogin();
        hideCurrentPopView();
        return;
    }
    // Disabled until the request ends, so a second tap cannot send another like. Each way out must
    // enable it again: success, failure, and the case where nothing was sent.
    button->setEnabled(false);
    std::weak_ptr<ui::Button> weakButton = button;
    // The callbacks hold the answer and a weak button but not the view, so the result message
    // still appears after the page has closed.
    bool sent = agreeAnswer(answer,
        [weakButton, answer] {
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, "点赞成功");
            if (auto b = weakButton.lock()) {
                b->setTitle(std::to_string(std::max<int32_t>(answer->appreciationCount(), 0)));
                b->setEnabled(true);
            }
        },
        [weakButton](const platform::Error& error) {
            if (auto b = weakButton.lock())
                b->setEnabled(true);
            ZAVOListSupport::showFailureMessage(error, "点赞失败");
        });
    // When agreeAnswer() refuses one's own answer it returns without calling either callback, so
    // the button has to be enabled here.
    if (!sent)
        button->setEnabled(true);
}

bool ZAVOQuestionDetailView::agreeAnswer(const std::shared_ptr<Answer>& answer, std::function<void()> success,
    std::function<void(const platform::Error&)> failure)
{
    auto author = answer->account();
    if (author && author->isMe()) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, "不能给自己赞");
        return false;
    }
    return ZAVOLikeAction::perform(answer, std::move(success), std::move(failure));
}

void ZAVOQuestionDetailView::acceptTapped(const std::shared_ptr<Answer>& answer)
{
    if (Account::isGuestAccount()) {
        ZAVOViewControllerTransManage::sharedInstance().gotoLogin();
        hideCurrentPopView();
        return;
    }
    // The view is looked up again when the user confirms, since the page may have gone while the
    // alert was open. In that case nothing is sent.
    auto weak = weakSelf();
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kAcceptQuestion),
        ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak, answer](ui::AlertAction&) {
        auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get());
        if (!self)
            return;
        self->acceptedAnswer(answer, [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, "采纳成功"); },
            [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error, "采纳失败"); });
    }));
    presentAlert(alert);
}

void ZAVOQuestionDetailView::acceptedAnswer(const std::shared_ptr<Answer>& answer, std::function<void()> success,
    std::function<void(const platform::Error&)> failure)
{
    // The flag changes only after the service has agreed, so a failed request leaves the list as
    // it was. Setting it moves the row between sections through the results controller, which also
    // brings the headings up to date.
    answer->syncAcceptedSuccess(
        [answer, success = std::move(success)] {
            // The answer moves into the accepted section.
            answer->setIsAccepted(true);
            success();
        },
        std::move(failure));
}

// ---- collecting and sharing ----

void ZAVOQuestionDetailView::showShareView()
{
    if (!m_question)
        return;
    // The sheet is one shared object, so its blocks are set again on each showing. Otherwise they
    // would still point at the page that used it last.
    ZAVOShareView::showInShareViewWithFavorite(m_question->isFav(), false);
    auto sheet = ZAVOShareView::sharedView();
    auto weak = weakSelf();
    // Wraps a member function without arguments into a block that does nothing once the view is
    // gone. The actions that need a scene or type are written out below instead.
    auto on = [weak](void (ZAVOQuestionDetailView::*action)()) {
        return [weak, action] {
            if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
                (self->*action)();
        };
    };
    sheet->setFavoriteBlock(on(&ZAVOQuestionDetailView::toggleFavourite));
    sheet->setWeiboBlock(on(&ZAVOQuestionDetailView::shareToWeibo));
    sheet->setWeixinBlock([weak] {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->wxshare(platform::sdk::WXApi::kSceneSession);
    });
    sheet->setFriendsBlock([weak] {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->wxshare(platform::sdk::WXApi::kSceneTimeline);
    });
    sheet->setQQBlock([weak] {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->shareToQQ(ZAVOQQHTTPClient::kTypeQQ);
    });
    sheet->setQQSpaceBlock([weak] {
        if (auto* self = static_cast<ZAVOQuestionDetailView*>(weak.get()))
            self->shareToQQ(ZAVOQQHTTPClient::kTypeQzone);
    });
}

void ZAVOQuestionDetailView::toggleFavourite()
{
    if (!m_question)
        return;
    // The callbacks hold the question itself, so a reply can still update its collected state
    // without going through the view.
    auto question = m_question;
    m_favourite.toggle(
        question->isFav(), [question](bool value) { question->setIsFav(value); },
        [question](bool collect, ZAVOFavouriteToggle::Success success, ZAVOFavouriteToggle::Failure failure) {
            if (collect)
                question->syncFavSuccess(std::move(success), std::move(failure));
            else
                question->syncUnfavSuccess(std::move(success), std::move(failure));
        });
}

void ZAVOQuestionDetailView::shareToWeibo()
{
    if (!m_question)
        return;
    // The loading message is replaced by the success or failure message, so both callbacks must
    // show something, or it would stay up.
    HUDZAVOAddition::showLoading("发送中...");
    ZAVOWeiboHTTPClient::sharedClient().updateWithQuestion(*m_question,
        [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, "分享成功"); },
        [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error, "分享失败，网络不给力"); });
}

void ZAVOQuestionDetailView::shareToQQ(int type)
{
    if (!m_question)
        return;
    // Success is deliberately silent here; only a failure shows a message, with a general text
    // when the error brings none.
    ZAVOQQHTTPClient::sharedClient().sendToFriendWithQuestion(*m_question, type, [] {},
        [](const platform::Error& error) {
            // The QQ client puts its message into the domain.
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, error.domain.empty() ? std::string("分享失败") : error.domain);
        });
}

void ZAVOQuestionDetailView::wxshare(int scene)
{
    if (!m_question)
        return;
    // The question's text is cut to 100 UTF-16 units for the description, and presentAlert is
    // passed along so that the share code can show its alerts over the current page.
    ZAVOShareView::sendWebPageToWeChat(kShareTitle,
        ZAVOShareLinks::cutToUtf16Units(m_question->content(), kShareDescriptionLength),
        ZAVOShareLinks::questionLink(*m_question), scene, presentAlert);
}

void ZAVOQuestionDetailView::refreshFollowStatus()
{
    if (m_headView)
        m_headView->setFollowStatus();
}
