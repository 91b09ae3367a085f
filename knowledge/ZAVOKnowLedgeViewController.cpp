/*
 * Shows a strip of days above a sideways paged list with one article page per day, and keeps both
 * on the same day. refresh() works out the strip from the stored life-stage settings, builds or
 * reloads the two lists and goes to today. Arrows and strip taps move through
 * changeVisibleDayToIndex(), a swipe comes in through scrollViewDidEndDecelerating(), and both end
 * in getTodayDailyArticleWithIndex(). That fills the page from m_articleDictionary or fetches the
 * article, then gets the neighbouring days ready off screen. m_selectedIndex is the day everything
 * is measured from, so it has to be set before articles are asked for or pages prepared.
 */
#include "knowledge/ZAVOKnowLedgeViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "knowledge/ZAVOKnowLedgeDailyViewCell.h"
#include "knowledge/ZAVOKnowLedgeDateCell.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOUserDayStatus.h"
#include "service/knowledge/Article.h"
#include "service/knowledge/ArticleKey.h"
#include "service/system/SysConfig.h"

#include <algorithm>
#include <cmath>

using platform::Date;

namespace {

constexpr double kPageAnimation = 0.25;
constexpr const char* kDayPattern = "M月d日";
constexpr const char* kOtherYearDayPattern = "yy年M月d日";
// Pages let go of, kept to make the next days' pages from.
constexpr size_t kSparePages = 2;

// A day's index on the strip is its row in both lists, in section 0.
ui::IndexPath item(int64_t row) { return ui::IndexPath::forItem(row, 0); }

// The day's article of the service as this page asks for it (the type and
// code of a day fit the service's 32-bit numbers; anything else is no day).
int32_t narrowed(int64_t v)
{
    // Clamped because a plain cast would wrap: 2147483648 becomes 2147483647 here instead of a
    // negative number.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

ZAVOKnowLedgeViewController::ZAVOKnowLedgeViewController() = default;

ZAVOKnowLedgeViewController::~ZAVOKnowLedgeViewController()
{
    // The collection views may outlive the page in a pending animation.
    if (m_dateScrollView)
        m_dateScrollView->setDelegate({});
    if (m_dailyContentScrollView)
        m_dailyContentScrollView->setDelegate({});
}

// --- the day rules of this page -----------------------------------------------------

int64_t ZAVOKnowLedgeViewController::countDaysOfStatus() const { return m_days; }

// Gives the day code that fetch() sends for a row, as getToadyStatusWithIndex() gives the type.
// The rules themselves live in ZAVOUserDayStatus.
int64_t ZAVOKnowLedgeViewController::calDayCountWithDayIndex(int64_t index) const
{
    return ZAVOUserDayStatus::calDayCountWithDayIndex(index);
}

int64_t ZAVOKnowLedgeViewController::getToadyStatusWithIndex(int64_t index) const
{
    return ZAVOUserDayStatus::getToadyStatusWithIndex(index);
}

// --- building ------------------------------------------------------------------------

void ZAVOKnowLedgeViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    auto config = SysConfig::sysConfig();
    // Without a configuration the count goes in as 0, and knowledgeTotalDays() settles the number
    // used. This has to come before refresh(), which needs the total for the strip's length and
    // for today's index.
    int64_t configured = config ? config->knowLedgeTotalDays() : 0;
    m_knowledgetotalcount = ZAVOLifeStageDays::knowledgeTotalDays(configured);
    if (m_knowledgetotalcount != configured)
        platform::log::warn("knowledge: {} days after the birth taken as {}", configured, m_knowledgetotalcount);

    const double width = view()->width();
    m_topbackImgView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width, kBandHeight });
    m_topbackImgView->setImage(ui::Image::imageNamed("个人中心默认背景"));
    m_topbackImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill scales the picture past the band when the proportions differ, so the overflow is
    // cut off here.
    m_topbackImgView->setClipsToBounds(true);
    // At the very bottom: buildPages() later inserts the pages at 1, directly above this picture.
    view()->insertSubview(m_topbackImgView, 0);

    titleView()->setTitle("知识锦囊");
    titleView()->transBackgroundToClear();

    // The buttons and observers keep their blocks, so the blocks hold the page weakly; a strong
    // pointer would keep the page alive through its own buttons.
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    const double stripLeft = (width - kStripWidth) / 2;
    // Each arrow is 40 wide and reaches 10 into the strip. With stripLeft at 60 this one spans 30
    // to 70, and the next-day arrow starts 10 before the strip's right end.
    m_preDayButton = ui::View::make<ui::Button>(ui::Rect { stripLeft + 10 - 40, titleView()->bottom(), 40, 40 });
    m_preDayButton->setImage(ui::Image::imageNamed("pre"));
    m_preDayButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->changeDayWithAddDay(false);
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_preDayButton);
    m_nextDayButton = ui::View::make<ui::Button>(ui::Rect { stripLeft + kStripWidth - 10, titleView()->bottom(), 40, 40 });
    m_nextDayButton->setImage(ui::Image::imageNamed("next"));
    m_nextDayButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->changeDayWithAddDay(true);
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_nextDayButton);

    m_changeStatusButton = titleView()->rightButton();
    m_changeStatusButton->setFrame({ width - 65, 0, 60, 44 });
    m_changeStatusButton->setBackgroundColor(ui::Color::clear());
    m_changeStatusButton->setTitle("切换");
    m_changeStatusButton->setTitleColor(ui::Color::whiteColor());
    m_changeStatusButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_changeStatusButton->addAction(
        [](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().gotoMotherStatusViewController(); },
        ui::ControlEvent::TouchUpInside);

    // The page is not in a window yet, so the window test in getTodayDailyArticleWithIndex() would
    // leave out the loading form. The flag lets this first refresh show it.
    m_viewLoading = true;
    refresh();
    m_viewLoading = false;

    auto& center = platform::NotificationCenter::defaultCenter();
    m_statueObserver = center.observe(ZAVONotifications::kUserStatueChange, [weak](const platform::Notification&) {
        if (auto self = weak.lock())
            self->userStatueChanged();
    });
    m_memoryObserver = center.observe(ui::Application::kDidReceiveMemoryWarningNotification,
        [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->memoryWarning();
        });
}

void ZAVOKnowLedgeViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Content dropped on a memory warning is built again just before the page shows. Otherwise
    // coming back leaves the chosen day as it was.
    if (m_contentDropped)
        refresh();
}

void ZAVOKnowLedgeViewController::userStatueChanged()
{
    platform::store::Context::defaultContext().truncate<Article>();
    // The articles kept are gone, whatever the new days are.
    m_shownDays.reset();
    // With m_shownDays empty, refresh() cannot take its shortcut for unchanged days. It clears
    // m_articleDictionary and asks again even when the settings read the same as before.
    refresh();
}

void ZAVOKnowLedgeViewController::memoryWarning()
{
    // A page in a window keeps its views, and one not loaded or already emptied has nothing to
    // give up. viewWillAppear() sees m_contentDropped and rebuilds.
    if (!isViewLoaded() || view()->window() || m_contentDropped)
        return;
    dropContent();
    m_contentDropped = true;
}

void ZAVOKnowLedgeViewController::dropContent()
{
    // Taken out of the view tree first; resetting the members alone would leave the old views in
    // the page.
    for (auto* v : { static_cast<ui::View*>(m_dateScrollView.get()), static_cast<ui::View*>(m_dailyContentScrollView.get()),
             static_cast<ui::View*>(m_todyFormatDateView.get()) })
        if (v)
            v->removeFromSuperview();
    if (m_dateScrollView)
        m_dateScrollView->setDelegate({});
    if (m_dailyContentScrollView)
        m_dailyContentScrollView->setDelegate({});
    // Letting go of the pages also voids requests still under way: fetch() compares the list it
    // started with to the current one before it uses a reply.
    m_dateScrollView.reset();
    m_dailyContentScrollView.reset();
    m_todyFormatDateView.reset();
    m_selectedCell.reset();
    m_articleDictionary.clear();
    m_preparedPages.clear();
    m_sparePages.clear();
    m_shownDays.reset();
}

// Has three ways through. If nothing behind the days changed, it only returns to today. If the two
// lists exist, their cells are kept and reloaded with the new days. Otherwise everything is built
// from nothing.
void ZAVOKnowLedgeViewController::refresh()
{
    const auto zone = platform::TimeZone::defaultZone();
    const Date now = Date::now();
    // What the days are made from, as stored (the stored day is not read
    // into a date unless it changed).
    ShownDays days;
    days.status = ZAVOLifeStageSettings::statusType();
    days.periodDays = ZAVOLifeStageSettings::mensesPeriodDays();
    days.storedDayText = ZAVOLifeStageSettings::lastMensesDateText();
    days.zone = zone.identifier();
    days.linesStamp = ZAVOUserDayStatus::linesStamp();

    const bool keepViews = m_dateScrollView && m_dailyContentScrollView;
    // The kept days hold from midnight up to, but not including, the next midnight. A strip made
    // on 5 March is still good at 23:59 and is worked out again at 00:00 on 6 March, when today's
    // index has to be found anew. A clock set back before that day fails the test too.
    if (keepViews && !m_contentDropped && m_todyFormatDateView && m_shownDays && m_shownDays->sameSource(days)
        && m_shownDays->today <= now && now < m_shownDays->tomorrow) {
        // The same days: what is built stays, today is shown again.
        m_selectedIndex = m_todayIndex;
        refreshDayButtons(m_selectedIndex);
        scrollToTodayStatus();
        return;
    }
    const platform::Calendar calendar(zone);
    days.today = calendar.startOfDay(now);
    // Adds a calendar day, not 24 hours, so the bound stays at midnight when the clocks change.
    days.tomorrow = calendar.dateByAddingDays(days.today, 1);
    days.lastMenses = ZAVOLifeStageSettings::lastMensesDate();

    if (keepViews) {
        // The strip's cells are kept: the one drawn as selected shows
        // another day after the reload.
        if (auto old = m_selectedCell.lock())
            old->setIsSelected(false);
        m_selectedCell.reset();
        m_articleDictionary.clear();
        // Pages prepared for the old days become spares to be filled again, up to kSparePages; the
        // rest are released.
        for (auto& [day, page] : m_preparedPages)
            if (m_sparePages.size() < kSparePages)
                m_sparePages.push_back(page);
        m_preparedPages.clear();
        // buildCalendarLeaf() adds a new leaf on both ways below, so the old one has to go or two
        // would lie on each other.
        if (m_todyFormatDateView)
            m_todyFormatDateView->removeFromSuperview();
        m_todyFormatDateView.reset();
    } else {
        dropContent();
    }
    m_contentDropped = false;
    m_shownDays = days;

    m_status = days.status;
    const int64_t period = days.periodDays;
    const auto& lastMenses = days.lastMenses;
    m_days = ZAVOLifeStageDays::stripDays(m_status, period, m_knowledgetotalcount);
    m_stripStart = ZAVOLifeStageDays::stripStart(m_status, lastMenses, period, now, zone);
    m_lastMensesDate = m_status == 1 ? ZAVOLifeStageSettings::dayText(m_stripStart, zone) : std::string();
    // The pages get the stored text as it was saved, not one made from the parsed date. With
    // nothing stored they get an empty string.
    m_lastMensesDateText = days.storedDayText.value_or("");
    m_todayIndex = ZAVOLifeStageDays::stripTodayIndex(m_status, lastMenses, period, m_knowledgetotalcount, now, zone);
    // Set, like m_days and m_stripStart above, before the lists are built or reloaded: the data
    // source methods read them, and the strip marks the cell whose row equals m_selectedIndex.
    m_selectedIndex = m_todayIndex;

    if (keepViews) {
        reloadPagesAndStrip();
    } else {
        buildPages();
        buildStrip();
    }
    buildCalendarLeaf();
    // Lays the lists out now, because the steps after it look up cells by row and a list not laid
    // out yet may have none to give.
    view()->layoutIfNeeded();
    refreshDayButtons(m_selectedIndex);
    scrollToTodayStatus();
}

void ZAVOKnowLedgeViewController::buildPages()
{
    const double width = view()->width();
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->scrollDirection = ui::CollectionViewScrollDirection::Horizontal;
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    // One item fills the whole list, so the paging offset divided by the width is the day's index.
    // The rest of the page's arithmetic rests on this.
    layout->itemSize = { width, view()->height() - kBandHeight };
    m_dailyContentScrollView = ui::View::make<ui::CollectionView>(
        ui::Rect { 0, kBandHeight, width, view()->height() - kBandHeight }, layout);
    m_dailyContentScrollView->setBackgroundColor(ui::Color::clear());
    m_dailyContentScrollView->setPagingEnabled(true);
    m_dailyContentScrollView->setShowsHorizontalScrollIndicator(false);
    m_dailyContentScrollView->setMultipleTouchEnabled(true);
    m_dailyContentScrollView->registerCell(ZAVOKnowLedgeDailyViewCell::kReuseIdentifier,
        [] { return ui::View::make<ZAVOKnowLedgeDailyViewCell>(); });
    auto self = std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    // This form of shared_ptr shares the controller's existing ownership count while pointing at
    // its data source base. A shared_ptr made from this alone would start a second count and
    // delete the controller twice.
    m_dailyContentScrollView->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(self, this));
    m_dailyContentScrollView->setDelegate(std::shared_ptr<ui::CollectionViewDelegate>(self, this));
    // Index 1 puts the pages over the band picture and under the arrows, which were added earlier.
    view()->insertSubview(m_dailyContentScrollView, 1);
}

void ZAVOKnowLedgeViewController::buildStrip()
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->scrollDirection = ui::CollectionViewScrollDirection::Horizontal;
    // The size for a day of this year. sizeForItemAtIndexPath() answers for each row and gives
    // days of another year more room.
    layout->itemSize = { 70, 25 };
    layout->minimumLineSpacing = 30;
    layout->minimumInteritemSpacing = 0;
    // Room on both sides so that the first and the last day can stand in
    // the middle too.
    const double side = (kStripWidth - 70) / 2;
    // In a strip 200 wide the side would be 65: the first cell then spans 65 to 135, with its
    // middle at 100, the middle of the strip.
    layout->sectionInset = { (kStripHeight - 25) / 2, side, (kStripHeight - 25) / 2, side };
    m_dateScrollView = ui::View::make<ui::CollectionView>(
        ui::Rect { (view()->width() - kStripWidth) / 2, kBandHeight - kStripHeight, kStripWidth, kStripHeight }, layout);
    m_dateScrollView->setBackgroundColor(ui::Color::clear());
    m_dateScrollView->setShowsHorizontalScrollIndicator(false);
    m_dateScrollView->registerCell(ZAVOKnowLedgeDateCell::kReuseIdentifier,
        [] { return ui::View::make<ZAVOKnowLedgeDateCell>(); });
    auto self = std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    m_dateScrollView->setDataSource(std::shared_ptr<ui::CollectionViewDataSource>(self, this));
    m_dateScrollView->setDelegate(std::shared_ptr<ui::CollectionViewDelegate>(self, this));
    view()->addSubview(m_dateScrollView);
}

// Keeps both list objects and their cells and renews what depends on the page's size. The item
// size and frames are set before the reload, so the new rows are laid out at the current width.
void ZAVOKnowLedgeViewController::reloadPagesAndStrip()
{
    const double width = view()->width();
    m_dailyContentScrollView->collectionViewLayout().itemSize = { width, view()->height() - kBandHeight };
    m_dailyContentScrollView->setFrame({ 0, kBandHeight, width, view()->height() - kBandHeight });
    m_dateScrollView->setFrame({ (width - kStripWidth) / 2, kBandHeight - kStripHeight, kStripWidth, kStripHeight });
    m_dailyContentScrollView->reloadData();
    m_dateScrollView->reloadData();
}

void ZAVOKnowLedgeViewController::buildCalendarLeaf()
{
    m_todyFormatDateView = ui::View::make<ZAVOFormatDateView>(ui::Rect { 0, kBandHeight + 5, 0, 0 });
    // The leaf is made with an empty frame and its width is read back from the view, which puts
    // its right edge 15 from the page's right edge.
    m_todyFormatDateView->setLeft(view()->width() - 15 - m_todyFormatDateView->width());
    m_todyFormatDateView->setViewShowDate(Date::now());
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    m_todyFormatDateView->setViewTapBlock([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->selectStripCell(self->m_todayIndex);
        // Has to come before scrollToTodayStatus(), whose second step moves the pages to
        // m_selectedIndex and not to m_todayIndex.
        self->m_selectedIndex = self->m_todayIndex;
        self->scrollToTodayStatus();
    });
    view()->addSubview(m_todyFormatDateView);
    // The title bar and its buttons stay over the band.
    view()->bringSubviewToFront(titleView().get());
}

// --- moving between days --------------------------------------------------------------

void ZAVOKnowLedgeViewController::scrollToTodayStatus()
{
    // When today is not on the strip, or the strip has no days, nothing moves and no article is
    // asked for.
    if (m_todayIndex < 0 || m_todayIndex >= m_days || !m_dateScrollView)
        return;
    centreStrip(m_todayIndex, true);
    dailyScrollScroll();
}

void ZAVOKnowLedgeViewController::dailyScrollScroll()
{
    movePagesTo(m_selectedIndex);
    // Asks for the article at once, while the pages are still moving; changeVisibleDayToIndex()
    // waits for the end of its move instead.
    refreshTodayDailyView(m_selectedIndex);
}

void ZAVOKnowLedgeViewController::movePagesTo(int64_t index)
{
    // The animation keeps this copy, so the list stays alive until the move is done even if
    // dropContent() resets the member meanwhile.
    auto pages = m_dailyContentScrollView;
    if (!pages)
        return;
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    // The offset is set without its own animation because the Animator supplies it. Day 3 on a
    // page 375 wide stands at 1125.
    ui::Animator::animate(kPageAnimation, 0, options,
        [pages, index] { pages->setContentOffset({ double(index) * pages->width(), 0 }, false); });
}

void ZAVOKnowLedgeViewController::refreshTodayDailyView(int64_t index)
{
    selectStripCell(index);
    // Set before the article is asked for: getTodayDailyArticleWithIndex() ends by preparing the
    // days around m_selectedIndex.
    m_selectedIndex = index;
    getTodayDailyArticleWithIndex(index);
}

// The common way for arrows and strip taps. The day already shown and indexes off the strip are
// ignored, so callers may pass a clamped index without checking whether it changed.
void ZAVOKnowLedgeViewController::changeVisibleDayToIndex(int64_t index)
{
    if (index == m_selectedIndex || index < 0 || index >= m_days)
        return;
    // Moved at once, not when the animation ends, so a second quick tap on an arrow counts from
    // the new day.
    m_selectedIndex = index;
    selectStripCell(index);
    centreStrip(index, true);
    auto pages = m_dailyContentScrollView;
    if (!pages)
        return;
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::Linear;
    ui::Animator::animate(
        kPageAnimation, 0, options, [pages, index] { pages->setContentOffset({ double(index) * pages->width(), 0 }, false); },
        [weak](bool) {
            // Reads the selection when the move ends, not the index it began with. After quick
            // taps from day 3 to 4 and on to 5, the end of the first move loads day 5 and does not
            // spend a request on day 4.
            if (auto self = weak.lock())
                self->getTodayDailyArticleWithIndex(self->m_selectedIndex);
        });
}

void ZAVOKnowLedgeViewController::changeDayWithAddDay(bool next)
{
    if (m_days <= 0)
        return;
    // At either end the clamp gives back the same day, which changeVisibleDayToIndex() ignores.
    // With 10 days and day 9 selected, next gives min(10, 9) = 9.
    int64_t day = next ? std::min(m_selectedIndex + 1, m_days - 1) : std::max<int64_t>(m_selectedIndex - 1, 0);
    changeVisibleDayToIndex(day);
}

void ZAVOKnowLedgeViewController::selectStripCell(int64_t index)
{
    refreshDayButtons(index);
    // The selected cell is held weakly: if the list has let it go, there is nothing to unmark.
    if (auto old = m_selectedCell.lock())
        old->setIsSelected(false);
    m_selectedCell.reset();
    if (!m_dateScrollView)
        return;
    // A day out of sight has no cell. Its mark is then set in cellForItemAtIndexPath() when the
    // strip scrolls to it, because its row equals m_selectedIndex.
    if (auto cell = std::dynamic_pointer_cast<ZAVOKnowLedgeDateCell>(m_dateScrollView->cellForItemAtIndexPath(item(index)))) {
        cell->setIsSelected(true);
        m_selectedCell = cell;
    }
}

void ZAVOKnowLedgeViewController::centreStrip(int64_t index, bool animated)
{
    if (m_dateScrollView && index >= 0 && index < m_days)
        m_dateScrollView->scrollToItemAtIndexPath(item(index), ui::CollectionViewScrollPosition::CenteredHorizontally, animated);
}

void ZAVOKnowLedgeViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    // Both lists report here; a strip that comes to rest changes no day. The width test also
    // guards the division below.
    if (&scrollView != m_dailyContentScrollView.get() || scrollView.width() <= 0)
        return;
    auto page = static_cast<int64_t>(scrollView.contentOffset().x / scrollView.width());
    // The inner max keeps the upper bound from falling below 0 when there are no days, as
    // std::clamp needs its bounds in order.
    page = std::clamp<int64_t>(page, 0, std::max<int64_t>(m_days - 1, 0));
    if (page == m_selectedIndex)
        return;
    // The finger has already moved the pages, so just the strip has to follow.
    centreStrip(page, true);
    refreshTodayDailyView(page);
}

// --- the per-day cache -----------------------------------------------------------------------

std::shared_ptr<Article> ZAVOKnowLedgeViewController::cachedArticle(int64_t index) const
{
    auto it = m_articleDictionary.find(index);
    return it == m_articleDictionary.end() ? nullptr : it->second;
}

bool ZAVOKnowLedgeViewController::hasArticle(int64_t index) const
{
    auto article = cachedArticle(index);
    // An article deleted from the store can still be held in the map. It counts as missing, so the
    // day is asked for again.
    return article && !article->isDeleted();
}

void ZAVOKnowLedgeViewController::getTodayDailyArticleWithIndex(int64_t index)
{
    if (index < 0 || index >= m_days)
        return;
    // Another day shown: a failure told for the last one goes.
    hideLoadFailure();
    if (hasArticle(index)) {
        refreshDailyViewWithCurrendIndex(index, cachedArticle(index));
        // Moving a day at a time, this keeps the shown day and its two neighbours: on day 5 the
        // entries for 3 and 7 go and 4 to 6 stay.
        m_articleDictionary.erase(index - 2);
        m_articleDictionary.erase(index + 2);
    } else {
        // The day shown loads what it shows: its loading form until its
        // article or its failure came (the page about to show, or in
        // sight; one out of sight leaves the form to the page in view).
        if (m_viewLoading || (isViewLoaded() && view()->window()))
            HUDZAVOAddition::showLoading();
        fetch(index, true, index);
    }
    // Done in both cases, without waiting for the shown day's own reply.
    prepareForArticleWithIndex(m_selectedIndex);
}

void ZAVOKnowLedgeViewController::prepareForArticleWithIndex(int64_t index)
{
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    platform::RunLoop::main().postDelayed(kFetchAheadDelay, [weak, index] {
        auto self = weak.lock();
        if (!self || !self->m_dailyContentScrollView)
            return;
        // index is the day that was selected when the delay began. If the selection has moved on
        // since, preparePage() turns away days more than one step from the new one.
        for (int64_t beside : { index + 1, index - 1 }) {
            if (beside < 0 || beside >= self->m_days)
                continue;
            // Both ways lead to preparePage(): at once with an article at hand, or from fetch()
            // when the article arrives.
            if (!self->hasArticle(beside))
                self->fetch(beside, false, index);
            else
                self->preparePage(beside, self->cachedArticle(beside));
        }
    });
}

// Asks the service for one day's article. fill is true for a day the user is waiting for: its
// reply ends the loading form and fills the page, and its failure is shown. With fill false the
// article is stored and a page is prepared off screen. around is the day from which store() counts
// the entries to drop.
void ZAVOKnowLedgeViewController::fetch(int64_t index, bool fill, int64_t around)
{
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    // A reply for a strip that has been built anew since is for other days.
    std::weak_ptr<ui::CollectionView> pages = m_dailyContentScrollView;
    Article::getTodayArticleWithDayType(narrowed(getToadyStatusWithIndex(index)), narrowed(calDayCountWithDayIndex(index)),
        [weak, pages, index, fill, around](const std::shared_ptr<Article>& article) {
            auto self = weak.lock();
            // The expired test is needed beside the comparison: after dropContent() the old list
            // locks to null and would equal the member, which is null as well.
            if (!self || pages.expired() || pages.lock() != self->m_dailyContentScrollView)
                return;
            if (!article) {
                // A reply with no article for the day: nothing to wait for.
                if (fill)
                    ZAVOListSupport::dismissLoading();
                return;
            }
            // Stored even if the user has moved to another day, so that cellForItemAtIndexPath()
            // finds the article when the page is shown later.
            self->store(index, article, around);
            if (fill) {
                ZAVOListSupport::dismissLoading();
                // A late reply for a day left behind must not take away the failure message of the
                // day now shown.
                if (index == self->m_selectedIndex)
                    self->hideLoadFailure();
                self->refreshDailyViewWithCurrendIndex(index, article);
            } else {
                self->preparePage(index, article);
            }
        },
        [weak, pages, index, fill, errorBlock = errorBlock()](const platform::Error& error) {
            auto self = weak.lock();
            // A failure while fetching ahead stays silent. The day has no entry then, so it is
            // asked for again with fill set once it is shown.
            if (!fill || !self || pages.expired() || pages.lock() != self->m_dailyContentScrollView)
                return;
            // Runs for each failed fill on the current list, even when its day is no longer
            // selected; the message over the page is kept for the selected day that still has no
            // article.
            errorBlock(error);
            // The shown day without its article: told over its page, and
            // "点击重试" asks for it again.
            if (index != self->m_selectedIndex || self->hasArticle(index))
                return;
            self->showLoadFailure(error, [weak, index] {
                auto page = weak.lock();
                // The retry belongs to the day that failed. Once another day is selected it does
                // nothing.
                if (page && page->m_dailyContentScrollView && index == page->m_selectedIndex)
                    page->fetch(index, true, index);
            }, self->m_dailyContentScrollView->frame());
        });
}

void ZAVOKnowLedgeViewController::store(int64_t index, const std::shared_ptr<Article>& article, int64_t around)
{
    m_articleDictionary[index] = article;
    // Counts from around, not from index. When day 6 is fetched ahead from day 5, days 3 and 7 go;
    // counting from 6 would drop day 4, the other neighbour.
    m_articleDictionary.erase(around - 2);
    m_articleDictionary.erase(around + 2);
}

void ZAVOKnowLedgeViewController::refreshDailyViewWithCurrendIndex(int64_t index, const std::shared_ptr<Article>& article)
{
    if (!m_dailyContentScrollView)
        return;
    // There is no cell when the day's row is not on the list at the moment. Nothing is lost, as
    // the article waits in m_articleDictionary.
    auto cell = std::dynamic_pointer_cast<ZAVOKnowLedgeDailyViewCell>(
        m_dailyContentScrollView->cellForItemAtIndexPath(item(index)));
    // A page made for the day with the article at hand shows it already.
    if (!cell || (cell->dailyIndex() == index && cell->todayArticle() == article))
        return;
    cell->setLastMensesDate(m_lastMensesDateText);
    cell->setDailyIndex(index, static_cast<int16_t>(narrowed(getToadyStatusWithIndex(index))), article);
}

// Makes the page of a day beside the selected one before it is swiped to, and leaves it in
// m_preparedPages for cellForItemAtIndexPath() to hand out.
void ZAVOKnowLedgeViewController::preparePage(int64_t index, const std::shared_ptr<Article>& article)
{
    auto pages = m_dailyContentScrollView;
    // Comes first, so that pages of days now too far away become spares this call can use.
    trimPreparedPages();
    // With day 5 selected, days 4 to 6 pass. A day whose row has a cell on the list needs no
    // second page.
    if (!pages || index < 0 || index >= m_days || std::abs(index - m_selectedIndex) > 1
        || pages->cellForItemAtIndexPath(item(index)))
        return;
    auto found = m_preparedPages.find(index);
    if (found != m_preparedPages.end() && found->second->todayArticle() == article)
        return;
    std::shared_ptr<ZAVOKnowLedgeDailyViewCell> cell;
    if (!m_sparePages.empty()) {
        cell = std::move(m_sparePages.back());
        m_sparePages.pop_back();
        // A spare does not come through the list's queue, so it is reset here by hand before it is
        // filled again.
        cell->prepareForReuse();
    } else {
        cell = std::static_pointer_cast<ZAVOKnowLedgeDailyViewCell>(
            pages->dequeueReusableCell(ZAVOKnowLedgeDailyViewCell::kReuseIdentifier, item(index)));
    }
    if (!cell)
        return;
    // The list does not place this cell yet, so it gets the size of a page here; the drawing below
    // needs it.
    cell->setFrame({ { 0, 0 }, pages->bounds().size });
    setDailyViewCell(*cell, item(index));
    cell->setLastMensesDate(m_lastMensesDateText);
    cell->setDailyIndex(index, static_cast<int16_t>(narrowed(getToadyStatusWithIndex(index))), article);
    // Drawn once off screen: its texts are laid out and its pictures kept
    // at the sizes they show, so its first frame on screen only paints.
    ui::snapshotView(*cell);
    // Waiting off the list, it is nobody's to reuse.
    cell->setReuseIdentifier({});
    m_preparedPages[index] = cell;
}

void ZAVOKnowLedgeViewController::trimPreparedPages()
{
    // A page let go of is kept to be filled again rather than taken apart
    // now, which may be inside a frame.
    std::erase_if(m_preparedPages, [this](const auto& entry) {
        // With day 5 selected, the pages for 4 to 6 stay.
        if (std::abs(entry.first - m_selectedIndex) <= 1)
            return false;
        // The page is handed to the spares before the entry is erased. Once the spares are full,
        // it is released with its entry.
        if (m_sparePages.size() < kSparePages)
            m_sparePages.push_back(entry.second);
        return true;
    });
}

void ZAVOKnowLedgeViewController::didEndDisplayingCell(ui::CollectionView& cv, ui::CollectionViewCell& cell,
    const ui::IndexPath& ip)
{
    if (&cv != m_dailyContentScrollView.get())
        return;
    // A page leaving for a day beside the shown one is kept as it is, with
    // its article, for when the row comes back to it.
    auto* page = dynamic_cast<ZAVOKnowLedgeDailyViewCell*>(&cell);
    const int64_t day = ip.item();
    // The page must still show this row's day with the very article in the cache. Otherwise it is
    // left to the list for reuse, since keeping it would bring back outdated content.
    if (!page || page->dailyIndex() != day || std::abs(day - m_selectedIndex) > 1 || !hasArticle(day)
        || page->todayArticle() != cachedArticle(day))
        return;
    trimPreparedPages();
    // The identifier is taken away as the page leaves and given back in cellForItemAtIndexPath(),
    // so a page held in m_preparedPages is not also given out for another day.
    page->setReuseIdentifier({});
    m_preparedPages[day] = std::static_pointer_cast<ZAVOKnowLedgeDailyViewCell>(page->shared_from_this());
}

// --- the two collection views ----------------------------------------------------------------

int64_t ZAVOKnowLedgeViewController::numberOfItemsInSection(ui::CollectionView&, int64_t) { return m_days; }

std::optional<ui::Size> ZAVOKnowLedgeViewController::sizeForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    // A page is as large as the list at this moment, so offsets stay whole multiples of the width.
    if (&cv == m_dailyContentScrollView.get())
        return cv.bounds().size;
    // A day of another year carries its year and needs more room.
    return ui::Size { isStripRowOtherYear(indexPath.item()) ? kOtherYearDayWidth : 70.0, 25 };
}

// Tells whether a row's day lies outside the current year. The list may ask for every row's size,
// so the rows of this year are found once and kept as a run from first up to, but not including,
// end; a query then takes two comparisons.
bool ZAVOKnowLedgeViewController::isStripRowOtherYear(int64_t row) const
{
    const auto zone = platform::TimeZone::defaultZone();
    const Date now = Date::now();
    auto& rows = m_stripYearRows;
    // The run holds for one strip start, length, zone and calendar year; a change in any of them
    // has it worked out anew.
    if (!rows || rows->stripStart != m_stripStart || rows->days != m_days || rows->zone != zone.identifier()
        || now < rows->from || !(now < rows->until)) {
        platform::Calendar calendar(zone);
        platform::DateComponents january;
        january.year = calendar.components(now, platform::Calendar::Year).year.value_or(1970);
        january.month = 1;
        january.day = 1;
        StripYearRows made { m_stripStart, m_days, zone.identifier(), calendar.dateFromComponents(january), Date { 0 }, 0, 0 };
        // The same components, one year on, give the first moment after this year, which is the
        // open end of the range.
        ++*january.year;
        made.until = calendar.dateFromComponents(january);
        // The strip's days only grow along it: the year's rows are one run.
        auto firstRowFrom = [this](Date bound) {
            // A binary search for the first row on or after the bound. The search starts with high
            // at m_days, so a bound later than the whole strip gives m_days, one past the last
            // row.
            int64_t low = 0, high = std::max<int64_t>(m_days, 0);
            while (low < high) {
                const int64_t mid = low + (high - low) / 2;
                if (stripDay(mid) < bound)
                    low = mid + 1;
                else
                    high = mid;
            }
            return low;
        };
        made.first = firstRowFrom(made.from);
        made.end = firstRowFrom(made.until);
        rows = std::move(made);
        m_stripTexts.clear();
    }
    // For a strip of 10 days starting on 30 December of last year, first is 2 and end is 10: rows
    // 0 and 1 are of another year and row 2, 1 January, is not.
    return row < rows->first || row >= rows->end;
}

// Makes a row's date text once and keeps it. The reference points into m_stripTexts and is good
// until the texts are next cleared, so use it at once or copy it.
const std::string& ZAVOKnowLedgeViewController::stripRowText(int64_t row) const
{
    // First: it starts the texts anew when the strip, the zone or the year
    // changed.
    const bool otherYear = isStripRowOtherYear(row);
    auto found = m_stripTexts.find(row);
    if (found != m_stripTexts.end())
        return found->second;
    // When the store of texts is full it is emptied as a whole; the rows in use are simply made
    // again.
    if (m_stripTexts.size() >= kKeptStripTexts)
        m_stripTexts.clear();
    // The two formatters are made with the first text and then kept, so scrolling does not set up
    // new ones for each cell.
    if (!m_stripFormats)
        m_stripFormats.emplace(StripFormats { platform::DateFormatter(kDayPattern), platform::DateFormatter(kOtherYearDayPattern) });
    const auto& format = otherYear ? m_stripFormats->otherYear : m_stripFormats->thisYear;
    return m_stripTexts.emplace(row, format.stringFromDate(stripDay(row))).first->second;
}

platform::Date ZAVOKnowLedgeViewController::stripDay(int64_t row) const
{
    const auto zone = platform::TimeZone::defaultZone();
    // Row 0 is m_stripStart itself. Calendar days are added, not hours, so a change of the clocks
    // does not shift the later dates. The clamp fits the row into the int the calendar takes.
    return platform::Calendar(zone).dateByAddingDays(m_stripStart, static_cast<int>(std::clamp<int64_t>(row, INT32_MIN, INT32_MAX)));
}

bool ZAVOKnowLedgeViewController::isOtherYear(platform::Date day)
{
    platform::Calendar calendar(platform::TimeZone::defaultZone());
    // Works out both years on each call, which suits a single date; the strip's rows use the kept
    // run of isStripRowOtherYear().
    return calendar.components(day).year != calendar.components(platform::Date::now()).year;
}

std::string ZAVOKnowLedgeViewController::stripDayText(platform::Date day)
{
    // As the app's other date texts: the year only when it is not this one.
    const auto zone = platform::TimeZone::defaultZone();
    // 5 March gives "3月5日" when it is in the current year, and "20年3月5日" for 2020 seen from a
    // later year.
    return platform::DateFormatter(isOtherYear(day) ? kOtherYearDayPattern : kDayPattern, zone).stringFromDate(day);
}

void ZAVOKnowLedgeViewController::refreshDayButtons(int64_t index)
{
    // The ends of the strip: the arrow that leads nowhere is off, and shows it.
    auto show = [](const std::shared_ptr<ui::Button>& button, bool enabled) {
        if (!button)
            return;
        button->setEnabled(enabled);
        button->setAlpha(enabled ? 1.0 : 0.3);
    };
    show(m_preDayButton, m_days > 0 && index > 0);
    // On a strip of a single day both arrows are off, as index 0 is its first and its last.
    show(m_nextDayButton, m_days > 0 && index < m_days - 1);
}

std::shared_ptr<ui::CollectionViewCell> ZAVOKnowLedgeViewController::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    const int64_t row = indexPath.item();
    if (&cv == m_dailyContentScrollView.get()) {
        // A deleted article is passed on as none, so the page does not show it.
        const auto article = hasArticle(row) ? cachedArticle(row) : nullptr;
        auto prepared = m_preparedPages.find(row);
        if (prepared != m_preparedPages.end()) {
            auto cell = prepared->second;
            // Taken out of the map whether or not it fits: from here on it belongs to the list or
            // to the spares.
            m_preparedPages.erase(prepared);
            // Handed out as it is when it still shows this row with the cached article, which
            // spares laying it out during a swipe. Otherwise it becomes a spare and a page from
            // the queue is filled below.
            if (article && cell->todayArticle() == article && cell->dailyIndex() == row) {
                cell->setReuseIdentifier(ZAVOKnowLedgeDailyViewCell::kReuseIdentifier);
                return cell;
            }
            if (m_sparePages.size() < kSparePages)
                m_sparePages.push_back(std::move(cell));
        }
        auto cell = std::static_pointer_cast<ZAVOKnowLedgeDailyViewCell>(
            cv.dequeueReusableCell(ZAVOKnowLedgeDailyViewCell::kReuseIdentifier, indexPath));
        setDailyViewCell(*cell, indexPath);
        cell->setLastMensesDate(m_lastMensesDateText);
        // A page taken over from another day shows this day's status at once
        // (and its article when it is at hand) rather than the other day's.
        cell->setDailyIndex(row, static_cast<int16_t>(narrowed(getToadyStatusWithIndex(row))), article);
        return cell;
    }

    auto cell = std::static_pointer_cast<ZAVOKnowLedgeDateCell>(cv.dequeueReusableCell(ZAVOKnowLedgeDateCell::kReuseIdentifier, indexPath));
    cell->setIndex(row);
    cell->setDateString(stripRowText(row));
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    // The cell keeps this block, so the block holds the cell weakly; a strong pointer would make
    // the cell own itself.
    std::weak_ptr<ZAVOKnowLedgeDateCell> weakCell = cell;
    cell->setCellActionBlock([weak, weakCell] {
        auto self = weak.lock();
        auto tapped = weakCell.lock();
        // The index is read from the cell at the time of the tap, so a cell reused for another day
        // leads to the day it shows now.
        if (self && tapped && tapped->index() != self->m_selectedIndex)
            self->changeVisibleDayToIndex(tapped->index());
    });
    cell->refresh();
    // Also covers a day selected while its cell was out of sight, when selectStripCell() found
    // nothing to mark.
    if (row == m_selectedIndex) {
        if (auto old = m_selectedCell.lock(); old && old != cell)
            old->setIsSelected(false);
        cell->setIsSelected(true);
        m_selectedCell = cell;
    } else if (m_selectedCell.lock() == cell) {
        // The selected day's cell now shows another day.
        m_selectedCell.reset();
    }
    return cell;
}

// Connects a page's taps. Each page passes through here before it is filled, both those made for
// the list and those prepared off screen.
void ZAVOKnowLedgeViewController::setDailyViewCell(ZAVOKnowLedgeDailyViewCell& cell, const ui::IndexPath&)
{
    std::weak_ptr<ZAVOKnowLedgeViewController> weak =
        std::static_pointer_cast<ZAVOKnowLedgeViewController>(shared_from_this());
    std::weak_ptr<ZAVOKnowLedgeDailyViewCell> weakCell =
        std::static_pointer_cast<ZAVOKnowLedgeDailyViewCell>(cell.shared_from_this());
    cell.setArticleBlock([weak, weakCell](const std::shared_ptr<Article>& article) {
        // Checked at the tap, because the store may have been emptied since the page was filled.
        if (article && !article->isDeleted()) {
            ZAVOViewControllerTransManage::sharedInstance().goToArticleDetailViewController(article);
            return;
        }
        // A card without its article opens nothing: the day is asked again.
        auto self = weak.lock();
        auto tapped = weakCell.lock();
        if (self && tapped && self->m_dailyContentScrollView) {
            HUDZAVOAddition::showLoading();
            // The page's day is read now, not when the block was set, as the page may have been
            // given another day. Asking with fill set makes the reply end the loading form shown
            // above.
            self->fetch(tapped->dailyIndex(), true, tapped->dailyIndex());
        }
    });
    cell.setMoreArticleBlock([] { ZAVOViewControllerTransManage::sharedInstance().goToKnowledgeCatalogViewController(); });
    cell.setTipsBlock([](const std::shared_ptr<ArticleKey>& key) {
        ZAVOViewControllerTransManage::sharedInstance().gotoTipsListViewControllerWithTipsGroup(
            platform::Json { { "name", key->name() }, { "keyId", key->keyId() } });
    });
}
