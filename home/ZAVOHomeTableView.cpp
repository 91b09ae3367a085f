/*
 * Shows stored Feed rows in a table and asks the service for more of them. A fetched results
 * controller lists the rows isShown accepts, and heights, cells and taps reach a row through
 * feedAt. refresh and retrieveMore share m_maxSeqId, which a successful reply replaces and the
 * next page request sends. setHasMore keeps whether the list has ended, and checkNoContentView
 * turns that and the row count into the footer. A kind accepted by isShown needs a case in
 * measureRowHeight and cellForRowAtIndexPath too, or its row gets height 0 and no cell.
 */
#include "home/ZAVOHomeTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "home/ZAVOHomeAdvCell.h"
#include "home/ZAVOHomeHeadView.h"
#include "home/ZAVOHomeTableCell.h"
#include "home/ZAVOHomeTopicTableCell.h"
#include "home/ZAVOSubjectTableCell.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/community/Subject.h"
#include "service/home/Feed.h"
#include "service/questions/Question.h"

namespace {

constexpr const char* kQuestionCellIdentifier = "homeQuestionCell";
constexpr const char* kQuestionCellName = "ZAVOQuestionCell";

// The cast is unchecked, so the identifier must be one registered in the constructor with this
// very Cell type.
template<class Cell>
std::shared_ptr<Cell> dequeue(ui::TableView& table, const char* identifier, const ui::IndexPath& indexPath)
{
    return std::static_pointer_cast<Cell>(table.dequeueReusableCell(identifier, indexPath));
}

} // namespace

ZAVOHomeTableView::ZAVOHomeTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    auto& table = tableview();
    table->registerCell(ZAVOHomeTableCell::kReuseIdentifier, [] { return std::make_shared<ZAVOHomeTableCell>(); });
    table->registerCell(kQuestionCellIdentifier, [] { return ZAVOListSupport::makeNamedCell(kQuestionCellName); });
    table->registerCell(ZAVOHomeTopicTableCell::kReuseIdentifier, [] { return std::make_shared<ZAVOHomeTopicTableCell>(); });
    table->registerCell(ZAVOSubjectTableCell::kReuseIdentifier, [] { return std::make_shared<ZAVOSubjectTableCell>(); });
    table->registerCell(ZAVOHomeAdvCell::kReuseIdentifier, [] { return std::make_shared<ZAVOHomeAdvCell>(); });
    table->setShowsVerticalScrollIndicator(false);
    // Set before checkNoContentView below, which takes the header's height off the space for the
    // empty page.
    table->setTableHeaderView(headView());
    // Above the header the pull-down uncovers the table's grey: the pink of
    // the header goes on up, so the band is pink from the title bar down.
    const double screenHeight = ui::Screen::main().bounds().height();
    // One screen high and ending at y 0, where the header starts: on a screen 568 high it runs
    // from -568 to 0. Index 0 in insertSubview puts it behind the table's other subviews.
    m_pullBand = ui::View::make<ui::ImageView>(ui::Rect { 0, -screenHeight, frame.width(), screenHeight });
    m_pullBand->setImage(ui::Image::imageNamed(ZAVOHomeHeadView::kBackgroundImageName));
    m_pullBand->setContentMode(ui::ContentMode::ScaleToFill);
    m_pullBand->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
    m_pullBand->setUserInteractionEnabled(false);
    table->insertSubview(m_pullBand, 0);
    checkNoContentView();
}

ZAVOHomeTableView::~ZAVOHomeTableView() = default;

// Serves as the predicate of the list's fetch, so a refused row takes no index path at all. Kinds
// not named here are left out.
bool ZAVOHomeTableView::isShown(const Feed& feed)
{
    switch (feed.feedType()) {
    case Feed::kFollowed:
    case Feed::kLink:
        return true;
    case Feed::kQuestion:
    case Feed::kTopic:
    case Feed::kSubject:
        // Without a reference the row would open nothing.
        return !feed.referId().empty();
    default:
        return false;
    }
}

// Made on first call and kept, so the table, refresh and refreshHeadInfo work on the same header.
const std::shared_ptr<ZAVOHomeTableViewHeadView>& ZAVOHomeTableView::headView()
{
    if (!m_headView) {
        m_headView = ui::View::make<ZAVOHomeTableViewHeadView>();
        m_headView->setGotoKnowLedgeBlock([] { ZAVOViewControllerTransManage::sharedInstance().goToKnowledgeViewController(); });
    }
    return m_headView;
}

void ZAVOHomeTableView::refreshHeadInfo() { headView()->layOut(); }

void ZAVOHomeTableView::initfetchedResultsController()
{
    using namespace platform::store;
    FetchedResultsController::deleteCacheWithName(kCacheName);
    auto request = FetchRequest::of<Feed>(Predicate::of<Feed>([](const Feed& feed) { return isShown(feed); }),
        { SortDescriptor("seqId", true) }, kFetchLimit);
    request.fetchBatchSize = kFetchLimit;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(), std::string(), kCacheName);
    // Changes made while no list watched the rows were not heard of.
    m_rowHeights.clear();
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOHomeTableView::refresh()
{
    // The day card asks again with the feed: a fetch that failed (a first
    // launch past the time-out) is not left without its line.
    headView()->askAgain();
    // Takes away only the picture and leaves the grey footer in place while the request runs.
    // checkNoContentView puts the picture back if there are still no rows.
    if (m_nocontentView)
        if (ui::View* picture = m_nocontentView->viewWithTag(kNoContentPictureTag))
            picture->removeFromSuperview();
    // The reply can come after the view is gone, so the blocks hold a weak reference and look it
    // up when they run.
    ZAVOWeakRef<ZAVOBaseViewWithTableView> weak = weakSelf();
    auto success = refreshSuccessWithHasMoreBlock();
    Feed::retrieveAllFeedWithsuccess(
        [weak, success](bool hasMore, int64_t seqId) {
            auto* self = static_cast<ZAVOHomeTableView*>(weak.get());
            // Stored before success runs, so that anything success sets off already sees the new
            // value.
            if (self)
                self->m_maxSeqId = seqId;
            success(hasMore);
            // The reference is looked up a second time because success runs other code, which may
            // have ended the view's life.
            if (self = static_cast<ZAVOHomeTableView*>(weak.get()); self && self->m_feedLoadedBlock)
                self->m_feedLoadedBlock();
        },
        [failure = refreshFailureBlock()](const platform::Error& error) { failure(error); });
}

// Asks for the next page with the base's page number and the last reply's seqId. A failure leaves
// m_maxSeqId alone, so another try sends the same value.
void ZAVOHomeTableView::retrieveMore()
{
    ZAVOWeakRef<ZAVOBaseViewWithTableView> weak = weakSelf();
    auto success = retrieveMoreSuccessBlock();
    Feed::retrieveAllMoreFeedWithcurPage(currPage(), m_maxSeqId,
        [weak, success](bool hasMore, int64_t seqId) {
            if (auto* self = static_cast<ZAVOHomeTableView*>(weak.get()))
                self->m_maxSeqId = seqId;
            success(hasMore);
        },
        [failure = retrieveMoreFailureBlock()](const platform::Error& error) { failure(error); });
}

void ZAVOHomeTableView::setHasMore(bool hasMore)
{
    // Set before the base is called, so a footer check made during that call reads the new state.
    // The footer itself is chosen in checkNoContentView.
    m_endReached = !hasMore;
    ZAVOBaseViewWithTableView::setHasMore(hasMore);
}

// Runs the content-shown block at the first call only. The flag is set even when there is no block
// yet, so a block set later is not called; contentShown tells a late caller that the load has
// ended.
void ZAVOHomeTableView::commonAction()
{
    ZAVOBaseViewWithTableView::commonAction();
    if (m_contentShown)
        return;
    // Set before the block runs, so a call back into commonAction from the block does not run it
    // twice.
    m_contentShown = true;
    // The block is copied first, so it may replace m_contentShownBlock while it runs without
    // destroying itself.
    if (auto block = m_contentShownBlock)
        block();
}

// Takes the table's width at first use and is then reused as it is.
const std::shared_ptr<ui::Label>& ZAVOHomeTableView::endFooter()
{
    if (!m_endFooter) {
        m_endFooter = ui::View::make<ui::Label>(ui::Rect { 0, 0, tableview()->width(), kEndFooterHeight });
        m_endFooter->setText(kEndText);
        m_endFooter->setFont(ui::Font::systemFontOfSize(14));
        m_endFooter->setTextColor(ui::Color::white(0.6));
        m_endFooter->setTextAlignment(ui::TextAlignment::Center);
        m_endFooter->setBackgroundColor(ui::Color::clear());
    }
    return m_endFooter;
}

// Chooses the footer from the row count: with rows, the end text or nothing; without rows, the
// empty page. It can be called repeatedly, since the page is kept and its picture is added only
// when absent. Without a controller the count stays 0, so the empty page shows.
void ZAVOHomeTableView::checkNoContentView()
{
    size_t count = 0;
    if (auto frc = fetchedResultsController())
        for (auto& section : frc->sections())
            count += section.numberOfObjects();
    auto& table = tableview();
    if (count > 0) {
        // The empty page outlives this branch, so its picture is removed here and made anew if the
        // list empties again.
        if (m_nocontentView)
            if (ui::View* picture = m_nocontentView->viewWithTag(kNoContentPictureTag))
                picture->removeFromSuperview();
        table->setTableFooterView(m_endReached ? std::static_pointer_cast<ui::View>(endFooter()) : nullptr);
        return;
    }
    if (!m_nocontentView) {
        // The page fills what the header leaves: a table 600 high with a header of 160 gives a
        // page 440 high.
        const double top = table->tableHeaderView() ? table->tableHeaderView()->height() : 0;
        m_nocontentView = ui::View::make<ui::View>(ui::Rect { 0, top, table->width(), table->height() - top });
        m_nocontentView->setBackgroundColor(ZAVOColor::paleGrey());
        m_nocontentView->setOpaque(true);
    }
    if (!m_nocontentView->viewWithTag(kNoContentPictureTag)) {
        auto picture = ui::View::make<ui::ImageView>(ui::Image::imageNamed("任何地方空白页面"));
        picture->setTag(kNoContentPictureTag);
        picture->setContentMode(ui::ContentMode::Center);
        // Half of the space left over on both axes: a picture 100 wide on a page of 320 starts at
        // 110.
        picture->setOrigin({ (m_nocontentView->width() - picture->width()) * 0.5,
            (m_nocontentView->height() - picture->height()) * 0.5 });
        m_nocontentView->addSubview(picture);
    }
    table->setTableFooterView(m_nocontentView);
}

// Gives null when there is no object at the path or it is not a Feed; the callers here check for
// that.
std::shared_ptr<Feed> ZAVOHomeTableView::feedAt(const ui::IndexPath& indexPath)
{
    return std::dynamic_pointer_cast<Feed>(objectAtIndexPath(indexPath));
}

double ZAVOHomeTableView::heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto feed = feedAt(indexPath);
    if (!feed)
        return 0;
    const double width = tableView.width();
    // The key is a bare address, which a new row may take over once the old one is destroyed.
    // Locking the weak pointer and comparing it with the feed catches that. A kept height also
    // counts only for its own width: one measured at 320 is not used at 375, and the new one
    // replaces it.
    auto kept = m_rowHeights.find(feed.get());
    if (kept != m_rowHeights.end() && kept->second.width == width && kept->second.row.lock() == feed)
        return kept->second.height;
    const double height = measureRowHeight(feed);
    // A question row measured before its cell could be made (0) is measured again.
    if (height > 0 || feed->feedType() != Feed::kQuestion)
        m_rowHeights[feed.get()] = KeptHeight { feed, width, height };
    return height;
}

double ZAVOHomeTableView::measureRowHeight(const std::shared_ptr<Feed>& feed)
{
    switch (feed->feedType()) {
    case Feed::kFollowed:
        return ZAVOHomeTableCell::heightForModel(nullptr);
    case Feed::kQuestion:
        // One cell is made for measuring and kept. If it cannot be made the height is 0, which the
        // caller does not keep, so the next request tries again.
        if (!m_questionMeasure)
            m_questionMeasure = ZAVOListSupport::makeNamedCell(kQuestionCellName);
        return m_questionMeasure ? m_questionMeasure->rowHeightForModel(feed->FeedConvertToQuestion()) : 0;
    case Feed::kTopic:
        return ZAVOHomeTopicTableCell::heightForModel(feed);
    case Feed::kSubject:
        return ZAVOSubjectTableCell::heightForModel(nullptr);
    case Feed::kLink:
        return ZAVOHomeAdvCell::heightForModel(nullptr);
    default:
        return 0;
    }
}

// A reused cell still holds another row's data, so each case sets the content or model first and
// then calls refresh to show it.
std::shared_ptr<ui::TableViewCell> ZAVOHomeTableView::cellForRowAtIndexPath(ui::TableView& table,
    const ui::IndexPath& indexPath)
{
    auto feed = feedAt(indexPath);
    if (!feed)
        return nullptr;
    switch (feed->feedType()) {
    case Feed::kFollowed: {
        auto cell = dequeue<ZAVOHomeTableCell>(table, ZAVOHomeTableCell::kReuseIdentifier, indexPath);
        cell->setContent(feed->content());
        cell->refresh();
        return cell;
    }
    case Feed::kQuestion: {
        // This cell is made by name, so its type is checked here, unlike the cells whose exact
        // class the constructor registers.
        auto cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(table.dequeueReusableCell(kQuestionCellIdentifier, indexPath));
        if (!cell)
            return nullptr;
        cell->setModel(feed->FeedConvertToQuestion());
        cell->refresh();
        return cell;
    }
    case Feed::kTopic: {
        auto cell = dequeue<ZAVOHomeTopicTableCell>(table, ZAVOHomeTopicTableCell::kReuseIdentifier, indexPath);
        cell->setModel(feed);
        cell->refresh();
        return cell;
    }
    case Feed::kSubject: {
        auto cell = dequeue<ZAVOSubjectTableCell>(table, ZAVOSubjectTableCell::kReuseIdentifier, indexPath);
        cell->setModel(feed->FeedConvertToSubject());
        cell->refresh();
        return cell;
    }
    case Feed::kLink: {
        auto cell = dequeue<ZAVOHomeAdvCell>(table, ZAVOHomeAdvCell::kReuseIdentifier, indexPath);
        cell->setModel(feed);
        cell->refresh();
        return cell;
    }
    default:
        return nullptr;
    }
}

// A tap does nothing when the path has no feed or no block is set.
void ZAVOHomeTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto feed = feedAt(indexPath);
    if (feed && m_cellSelectBlock)
        m_cellSelectBlock(feed);
}

// Erasing does no harm for a row that has no kept height, as with a new one; its height is
// measured when next asked for.
void ZAVOHomeTableView::controllerDidChangeObject(platform::store::FetchedResultsController& controller,
    const platform::store::ObjectPtr& object, std::optional<platform::store::IndexPath> indexPath,
    platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath)
{
    // Before the table hears of it: an updated row is measured again.
    m_rowHeights.erase(object.get());
    ZAVOBaseViewWithTableView::controllerDidChangeObject(controller, object, indexPath, type, newIndexPath);
}

void ZAVOHomeTableView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    ZAVOBaseViewWithTableView::scrollViewDidScroll(scrollView);
    // The base has already had the event; the inset below concerns the table alone.
    if (&scrollView != tableview().get())
        return;
    const double y = scrollView.contentOffset().y;
    // The offset at which the last content meets the table's bottom edge: content 1000 high in a
    // table of 500 gives 500. It is negative when the content is shorter than the table.
    const double end = scrollView.contentSize().height - scrollView.height();
    // With an end of 500, offset 500 sets the bottom inset to 49 and offset 300 sets it back to 0.
    // A negative offset, as in a pull-down, matches neither branch, so the insets stay as they are
    // during the pull. Content shorter than the table gets the 49 from offset 0 on.
    if (y >= end && y >= 0)
        scrollView.setContentInset({ 0, 0, kTabBarInset, 0 });
    else if (y < end && y > 0)
        scrollView.setContentInset({ 0, 0, 0, 0 });
}
