/*
 * Builds a page of three question lists in a sideways pager under a segment bar, with buttons for
 * search, messages and asking. Lists are made on demand: choosing a segment or scrolling one into
 * view leads to `appendTableViewAtIndex`, which makes the list once, starts its first load and
 * keeps it in `m_tableDic`. Counters in the user defaults feed the segment badge and the message
 * badge, and `checkCount` updates them when the page loads, when a counter changes and when a list
 * runs its count block.
 */
#include "questions/ZAVOAskQuestionViewController.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "questions/ZAVOQuestionListSupport.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "questions/ZAVOAskQuestionTableView.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"

#include <algorithm>
#include <vector>

namespace {

using Counts = ZAVOCountChangeUtilities;

constexpr int64_t kSectionBackgroundTag = 1;
constexpr double kBadgeSide = 18;
constexpr int64_t kBadgeCap = 99;

// A negative stored value is read as 0, so it cannot lower the sum in `messageCount`.
int64_t counter(const char* key) { return std::max<int64_t>(0, platform::UserDefaults::standard().integerForKey(key)); }

ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

// A button action: a guest gets the login prompt, anyone else `route`.
ui::Control::Action guestToLoginElse(void (*route)(ZAVOViewControllerTransManage&))
{
    // The account is checked at the tap, not when the button is made, so signing in while the page
    // is open takes effect at once.
    return [route](ui::Control&) {
        if (Account::isGuestAccount())
            router().gotoLogin();
        else
            route(router());
    };
}

std::shared_ptr<ui::Button> imageButton(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    auto image = ui::Image::imageNamed(imageName);
    button->setImage(image);
    // The callers place the button by its right edge and centre, so it needs its size before they
    // do.
    if (image)
        button->setSize(image->size());
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

} // namespace

ZAVOAskQuestionViewController::ZAVOAskQuestionViewController() = default;

ZAVOAskQuestionViewController::~ZAVOAskQuestionViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

int32_t ZAVOAskQuestionViewController::messageCount()
{
    // Six counters go in, so the sum is at most 6 * 99 = 594 before the last cap. Counts of 60 and
    // 70 add up to 130 and show as 99.
    int64_t sum = 0;
    for (const char* key : { Counts::kNewAnswerCount, Counts::kNewAppreciationCount, Counts::kNewAcceptedAnswerCount,
             Counts::kNewMessageCount, Counts::kNewTopicReplyCount, Counts::kNewMailCount })
        sum += std::min(counter(key), kBadgeCap); // each capped first, so the sum cannot overflow
    return int32_t(std::min(sum, kBadgeCap));
}

int32_t ZAVOAskQuestionViewController::newQuestionBadgeCount()
{
    return int32_t(std::min(counter(Counts::kNewQuestionCount), kBadgeCap));
}

void ZAVOAskQuestionViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    auto& title = titleView();
    title->setTitle(kTitle);
    makeTitleButtons();

    auto behind = UIViewZAVOAddition::ZAVOTitleBehindViewWithStartY(title->bottom());
    behind->setTag(kSectionBackgroundTag);
    view()->addSubview(behind);

    // The page owns the segment bar and the bar holds the callback, so a strong pointer here would
    // keep the page alive for good.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The bar takes its height from the view behind it, and the pager below starts at the bar's
    // bottom, so the three are built in this order.
    m_segementView = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, title->bottom(), view()->width(), behind->height() },
        [weak](uint32_t index) {
            if (auto self = std::static_pointer_cast<ZAVOAskQuestionViewController>(weak.lock()))
                self->selectSegment(index);
        });
    m_segementView->refreshMenusWithTitleArray({ "最新", "悬赏", "抢答" });
    view()->addSubview(m_segementView);

    const double top = m_segementView->bottom();
    m_scrollView = ZAVOTopSegementView::makePager({ 0, top, view()->width(), view()->height() - top }, kSegmentCount);
    // This pointer shares ownership with the page but points at its delegate part.
    m_scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_scrollView);

    // If the flag is already set when the page loads, no list is made here; the first one then
    // waits for `selectSegment`.
    if (!m_gotoSubView)
        appendTableViewAtIndex(0);
    // Added after the pager, so that it lies above the lists.
    makeAskButton();
    checkCount();
}

void ZAVOAskQuestionViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // The page can appear many times; the flag keeps it from registering a second observer.
    if (!m_observing)
        registerForNotifications();
}

void ZAVOAskQuestionViewController::registerForNotifications()
{
    m_observing = true;
    // Removed in the destructor, so the page may be held plainly.
    platform::NotificationCenter::defaultCenter().addObserver(this, Counts::kChangedNotification,
        [this](const platform::Notification&) { checkCount(); });
}

void ZAVOAskQuestionViewController::makeTitleButtons()
{
    auto& title = titleView();
    m_searchButon = imageButton("搜索");
    m_searchButon->setCenterY(title->height() / 2);
    m_searchButon->setRight(title->width() - 10);
    m_searchButon->addAction([](ui::Control&) { router().gotoSearchQuestionController(); },
        ui::ControlEvent::TouchUpInside);
    title->addSubview(m_searchButon);

    m_messageButon = imageButton("消息");
    m_messageButon->setCenterY(title->height() / 2);
    // Placed from the search button's left edge, so that button has to be in position first.
    m_messageButon->setRight(m_searchButon->left());
    m_messageButon->addAction(guestToLoginElse([](ZAVOViewControllerTransManage& r) { r.goToMainMessageViewController(); }), ui::ControlEvent::TouchUpInside);
    title->addSubview(m_messageButon);

    // A white disc with the number in red, over the title bar's colour.
    m_countBadge = ZAVOCountBadge::badgeWithCount(0);
    // Sized before the disc is styled, because the corner radius below is taken from the disc's
    // width.
    m_countBadge->setCount(0, { kBadgeSide, kBadgeSide });
    auto& disc = m_countBadge->countBackgroundView();
    disc->setImage(nullptr);
    disc->setBackgroundColor(ui::Color::whiteColor());
    disc->setCornerRadius(disc->width() / 2);
    disc->setClipsToBounds(true);
    m_countBadge->countLabel()->setTextColor(ZAVOColor::red());
    // Overlaps the message button by 10 and ends at its middle, which puts the badge over the
    // upper right corner.
    m_countBadge->setLeft(m_messageButon->right() - 10);
    m_countBadge->setBottom(m_messageButon->centerY());
    title->addSubview(m_countBadge);
}

void ZAVOAskQuestionViewController::makeAskButton()
{
    m_putQuestionButton = ZAVOQuestionListSupport::roundAskButton(*view(), [] {
        if (Account::isGuestAccount())
            router().gotoLogin();
        else
            router().goToAskGuideViewControllerWithQuestionInfo(std::nullopt);
    });
    view()->addSubview(m_putQuestionButton);
}

void ZAVOAskQuestionViewController::appendTableViewAtIndex(uint32_t index)
{
    // The range is tested first, so an index that is too large never gets an entry. For a valid
    // one, `[]` may leave an empty entry until the list is stored below, which is why other
    // methods test the pointer as well as the key.
    if (index >= kSegmentCount || m_tableDic[tableKey(index)])
        return;
    const double width = m_scrollView->width();
    // The index doubles as the question type: segments 0, 1 and 2 match kAll, kReward and kRace,
    // so the two orders must stay the same. Each list lies one page further right: with a width of
    // 375, index 2 starts at 750.
    auto list = ui::View::make<ZAVOAskQuestionTableView>(ui::Rect { index * width, -5, width, m_scrollView->height() }, int(index));
    if (index == 0)
        m_askQuestionTableView = list;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The list holds the block and the page holds the list, hence the weak pointer again.
    list->setCheckCountBlock([weak] {
        if (auto self = std::static_pointer_cast<ZAVOAskQuestionViewController>(weak.lock()))
            self->checkCount();
    });
    list->setAvatarBlock([weak](int32_t uid) {
        router().goToProfileViewControllerWithAccountUid(uid, false);
        if (auto self = std::static_pointer_cast<ZAVOAskQuestionViewController>(weak.lock()))
            self->setGotoSubView(true);
    });
    m_scrollView->addSubview(list);
    m_tableDic[tableKey(index)] = list;
    list->refreshWithShowLoading(true);
}

void ZAVOAskQuestionViewController::selectSegment(uint32_t index)
{
    // Turned off in all the lists first, so that of those already made only the chosen one has it
    // on.
    for (auto& [key, list] : m_tableDic)
        if (list)
            list->setScrollToTop(false);
    auto found = m_tableDic.find(tableKey(index));
    auto list = found == m_tableDic.end() ? nullptr : found->second;
    // Going back to the first segment reloads it only while new questions are counted. A
    // successful refresh clears that count, so the next tap does not load again.
    if (index == 0 && m_askQuestionTableView && counter(Counts::kNewQuestionCount) >= 1)
        m_askQuestionTableView->refresh();
    if (list)
        list->setScrollToTop(true);
    else
        appendTableViewAtIndex(index);
    // The pager jumps without animation, and an index outside the segments leaves it where it is.
    if (index < kSegmentCount)
        m_scrollView->setContentOffset({ index * m_scrollView->width(), 0 }, false);
}

void ZAVOAskQuestionViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    // After a swipe the bar follows the pager once it has come to rest; `selectSegment` works the
    // other way round.
    m_segementView->followPager(scrollView, kSegmentCount);
}

void ZAVOAskQuestionViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    const double width = scrollView.width();
    const double x = scrollView.contentOffset().x;
    // At 0 only the first segment is in view, and a pull beyond the left edge gives a negative
    // offset that must not be turned into an unsigned index. The width is tested because it is the
    // divisor below.
    if (&scrollView != m_scrollView.get() || width <= 0 || x <= 0)
        return;
    // Tests both edges of the visible area. With a width of 375 and x at 100 they are 100 and 474,
    // so pages 0 and 1 are needed. At rest on x = 375 they are 375 and 749, both page 1; without
    // the - 1, page 2 would be made too early.
    for (double edge : { x, x + width - 1 }) {
        auto index = uint32_t(edge / width);
        if (index >= kSegmentCount || (m_tableDic.count(tableKey(index)) && m_tableDic[tableKey(index)]))
            continue;
        appendTableViewAtIndex(index);
        // Laid out at once, since the list is already coming into view.
        if (auto& list = m_tableDic[tableKey(index)])
            list->layoutIfNeeded();
    }
}

void ZAVOAskQuestionViewController::checkCount()
{
    if (m_segementView)
        m_segementView->setBadge(uint32_t(newQuestionBadgeCount()), 0);
    refreshBadgeCount();
}

void ZAVOAskQuestionViewController::refreshBadgeCount()
{
    // For a guest the method returns before any message counter is read.
    if (!m_countBadge || Account::isGuestAccount())
        return;
    m_countBadge->setCount(messageCount(), { kBadgeSide, kBadgeSide });
}
