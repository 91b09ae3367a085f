/*
 * Loads one post and, once it has come, builds the reply list and the reply bar around it. The
 * first viewWillAppear starts fetchTopic; success goes to topicCame, which stores the post and
 * adds both views, while failure goes to showFailure for the HUD text and showRetry for the page
 * that can ask again. m_fetching, m_appeared and m_pendingFailure carry the state of the load to
 * viewDidAppear, because a HUD shown during the transition is lost. Callbacks hold the page
 * weakly, so one arriving after the page has gone does nothing.
 */
#include "community/topic/ZAVOTopicDetailViewController.h"

#include "community/topic/ZAVOTopicDetailTableView.h"
#include "frame/base/ZAVOMoreButton.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOEnterToReplyView.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"

#include <limits>
#include <utility>

ZAVOTopicDetailViewController::ZAVOTopicDetailViewController() = default;

ZAVOTopicDetailViewController::~ZAVOTopicDetailViewController()
{
    // Reads the member, not tableView(), which would build a list during destruction for a page
    // whose post never came.
    if (m_tableView)
        m_tableView->removeFromSuperview();
}

std::shared_ptr<ZAVOTopicDetailViewController> ZAVOTopicDetailViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOTopicDetailViewController>();
    screen->setTopicId(arguments.text(ZAVOArgumentKeys::kTopicId).value_or(""));
    // The range is kept here, not in setTopicType. Without it 99999999 would be cut to -7937 by
    // the int16_t cast in topicCame; here it becomes 0, like a missing type.
    int64_t type = arguments.integer(ZAVOArgumentKeys::kTopicType).value_or(0);
    // The type is stored in a short.
    if (type < std::numeric_limits<int16_t>::min() || type > std::numeric_limits<int16_t>::max())
        type = 0;
    screen->setTopicType(type);
    return screen;
}

void ZAVOTopicDetailViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    appendMoreButton();
    HUDZAVOAddition::showLoading();
}

void ZAVOTopicDetailViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Coming back from a covering page runs this again. The flag is set before the fetch and
    // whatever its outcome, so a failed load is repeated by the retry, not by returning.
    if (isFirstRefreshed())
        return;
    setIsFirstRefreshed(true);
    fetchTopic();
}

void ZAVOTopicDetailViewController::viewDidAppear(bool animated)
{
    ZAVOBaseViewController::viewDidAppear(animated);
    // Nothing to ask for (a bad link or a bare --open). Said here: the
    // screen left behind dismisses the HUD when it has gone.
    m_appeared = true;
    // Order matters: an empty id never starts a fetch, and a failure that came during the
    // transition must win over the loading form. The exchange clears the text, so a later
    // appearance does not say it again.
    if (m_topicId.empty() && !m_topic)
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, kFailureText);
    else if (m_pendingFailure)
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, std::exchange(m_pendingFailure, nullptr));
    // The screen left behind took the loading form away.
    else if (m_fetching)
        HUDZAVOAddition::showLoading();
}

void ZAVOTopicDetailViewController::appendMoreButton()
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    ZAVOMoreButton::install(*this, kMoreImageName, [weak] {
        auto self = std::static_pointer_cast<ZAVOTopicDetailViewController>(weak.lock());
        if (self && self->m_tableView)
            self->m_tableView->showShareView();
    });
}

void ZAVOTopicDetailViewController::fetchTopic()
{
    if (m_topicId.empty())
        return; // said once the page is in place (viewDidAppear)
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Set before the request, so that a callback run inside the call could not have its false
    // overwritten.
    m_fetching = true;
    Topic::retrieveTopicDetailWithTopicId(m_topicId,
        [weak](const Topic::Ptr& topic) {
            auto self = std::static_pointer_cast<ZAVOTopicDetailViewController>(weak.lock());
            if (!self)
                return;
            self->m_fetching = false;
            self->topicCame(topic);
        },
        [weak](const platform::Error& error) {
            auto self = std::static_pointer_cast<ZAVOTopicDetailViewController>(weak.lock());
            if (!self)
                return;
            self->m_fetching = false;
            // A cancel gets no failure page and so no retry block.
            if (error.code == platform::Error::kCancelled) {
                HUDZAVOAddition::dismiss();
                return;
            }
            self->showFailure(error.code == kDeletedCode ? kDeletedText : kFailureText);
            self->showRetry(error);
        });
}

void ZAVOTopicDetailViewController::showRetry(const platform::Error& error)
{
    // With a post in hand the failure would cover a working list.
    if (m_topic)
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    showLoadFailure(error, [weak] {
        auto self = std::static_pointer_cast<ZAVOTopicDetailViewController>(weak.lock());
        if (!self)
            return;
        HUDZAVOAddition::showLoading();
        self->fetchTopic();
    });
}

// Stores just the pointer when it has to wait, so the text must outlive the call; the callers pass
// the class's constants.
void ZAVOTopicDetailViewController::showFailure(const char* text)
{
    // Before the page is in place the screen it covers would take the
    // message away as it goes: said once the page has appeared.
    if (m_appeared)
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, text);
    else
        m_pendingFailure = text;
}

void ZAVOTopicDetailViewController::topicCame(const std::shared_ptr<Topic>& topic)
{
    // A successful reply without a post is turned into a decoding error, so it takes the same road
    // as a failed fetch.
    if (!topic) {
        showFailure(kFailureText);
        showRetry(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
        return;
    }
    hideLoadFailure();
    // Must come before tableView(), which hands m_topic to the list once, when the list is made.
    m_topic = topic;
    m_topic->setType(int16_t(m_topicType));
    auto& list = tableView();
    list->refreshFollowStatus();
    view()->addSubview(list);
    // Added after the list so that the bar lies above it.
    view()->addSubview(enterToReplyView());
    HUDZAVOAddition::dismiss();
    list->refreshWithShowLoading(true);
}

const std::shared_ptr<ZAVOTopicDetailTableView>& ZAVOTopicDetailViewController::tableView()
{
    if (!m_tableView) {
        // The list fills what the title bar leaves: with the bar ending at 64 on a page 667 high,
        // it is 603 high.
        ui::Rect bounds = view()->bounds();
        double top = titleView()->bottom();
        m_tableView = ZAVOTopicDetailTableView::make({ 0, top, bounds.width(), bounds.height() - top }, m_topic);
    }
    return m_tableView;
}

const std::shared_ptr<ZAVOEnterToReplyView>& ZAVOTopicDetailViewController::enterToReplyView()
{
    if (!m_enterToReplyView) {
        m_enterToReplyView = ui::View::make<ZAVOEnterToReplyView>();
        // On a page 667 high the bar's own frame ends at 598; 64 more brings it to 662, 5 above
        // the edge.
        m_enterToReplyView->setTop(m_enterToReplyView->top() + kReplyBarDrop);
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_enterToReplyView->setViewTapBlock([weak] {
            auto self = std::static_pointer_cast<ZAVOTopicDetailViewController>(weak.lock());
            if (!self)
                return;
            auto& router = ZAVOViewControllerTransManage::sharedInstance();
            if (Account::isGuestAccount())
                router.gotoLogin();
            else
                router.goToTopicReplyViewControllerWithTopicId(self->m_topicId, nullptr);
        });
    }
    return m_enterToReplyView;
}
