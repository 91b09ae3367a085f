/*
 * Lists the posts found for a keyword out of the local store. A search's reply hands this list
 * only the split words; the rows come from a fetched results controller over the posts of type
 * kSearch. Row cells are made by name and kept by topic, so that the height and the cell of a row
 * come from one view, and they are dropped whenever rows or words change. The pinned posts are
 * counted when the table asks for its number of rows, and the white card behind them is sized from
 * that count, so the count has to run before the cells are asked for.
 */
#include "home/search/ZAVOSearchTopicResultTableView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Screen.h"
#include "service/community/Topic.h"
#include "service/search/SearchResult.h"

using platform::store::key;

ZAVOSearchTopicResultTableView::ZAVOSearchTopicResultTableView(ui::Rect frame)
    : ZAVOSearchResultList(frame)
{
    setSectionTitle(kSectionTitle);
    tableview()->setBackgroundColor(ZAVOColor::paleGrey());
    m_tipsLabel = makeTipsLabel(kTips);
    addSubview(m_tipsLabel);
    // Made now, not when the table first asks: a reply that came before
    // would otherwise be deleted with the old results.
    ZAVOSearchTopicResultTableView::initfetchedResultsController();
}

ZAVOSearchTopicResultTableView::~ZAVOSearchTopicResultTableView() = default;

void ZAVOSearchTopicResultTableView::sendSearch(uint64_t number)
{
    auto weak = weakList();
    SearchResult::retrieveSearchTopicRelustWithKeyword(
        keyword(),
        [weak, number](const std::vector<std::string>& words) {
            // The list may be gone by the time the reply comes, hence the null check; the reply is
            // also dropped when takeSuccess turns its number down.
            auto* self = static_cast<ZAVOSearchTopicResultTableView*>(weak.get());
            if (!self || !self->takeSuccess(number))
                return;
            // Holds the list until the block ends, in case one of the calls below lets go of its
            // last other owner.
            auto keep = self->weak_from_this().lock();
            self->m_tipsLabel->setHidden(true);
            self->m_keywordsArray = words;
            // A plain cell receives the words when it is made, so cells made with the earlier
            // words would go on colouring those.
            self->m_cells.clear();
            self->refreshSuccessBlock()();
            self->setHasMore(true);
            // Made again for the new rows.
            if (self->m_topCellBgView) {
                // Only a pinned row makes or resizes the card. Left in place, it would still show
                // after a search that finds no pinned post.
                self->m_topCellBgView->removeFromSuperview();
                self->m_topCellBgView.reset();
            }
            self->tableview()->reloadData();
        },
        [weak, number](const std::optional<platform::Error>& error) {
            if (auto* self = static_cast<ZAVOSearchTopicResultTableView*>(weak.get()))
                self->takeFailure(number, error);
        });
}

void ZAVOSearchTopicResultTableView::retrieveMore()
{
    SearchResult::retrieveMoreSearchTopicRelustWithKeyword(keyword(), currPage(), currentMoreSuccessBlock(),
        currentMoreFailureBlock());
}

void ZAVOSearchTopicResultTableView::didDismissNoneResultView() { m_tipsLabel->setHidden(false); }

void ZAVOSearchTopicResultTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    auto& context = platform::store::Context::defaultContext();
    // The old results go before the first fetch below, which is why the list starts empty.
    for (auto& stale : context.fetch<Topic>(key("type") == int(Topic::kSearch)))
        context.deleteObject(stale);
    // Both sorts are descending. True comes before false, and seqId orders only within each group:
    // a pinned post with seqId 5 stands above a plain one with 30.
    auto request = platform::store::FetchRequest::of<Topic>(key("type") == int(Topic::kSearch),
        { platform::store::SortDescriptor("isTop", false), platform::store::SortDescriptor("seqId", false) }, 20);
    request.fetchBatchSize = 20;
    auto controller = std::make_shared<platform::store::FetchedResultsController>(std::move(request), context,
        std::string(), SearchResult::kTopicSearchCache);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOSearchTopicResultTableView::checkNoContentView()
{
    showResultState(fetchedCount() > 0, 240, [this] { return makeNoneResultView(size(), 240, true, kNoneResultText); });
}

void ZAVOSearchTopicResultTableView::reloadDataTableView()
{
    m_cells.clear();
    ZAVOSearchResultList::reloadDataTableView();
}

void ZAVOSearchTopicResultTableView::controllerWillChangeContent(platform::store::FetchedResultsController& controller)
{
    // The map's keys are bare topic addresses and its cells show the topic as it was when they
    // were made, so neither may outlast a change of the rows.
    m_cells.clear();
    ZAVOSearchResultList::controllerWillChangeContent(controller);
}

// --- table -------------------------------------------------------------------

std::shared_ptr<Topic> ZAVOSearchTopicResultTableView::topicAt(const ui::IndexPath& indexPath)
{
    return std::dynamic_pointer_cast<Topic>(objectAtIndexPath(indexPath));
}

// Returns null for a null topic or when the registry makes no table cell under the name; callers
// have to handle both.
std::shared_ptr<ui::TableViewCell> ZAVOSearchTopicResultTableView::rowCell(const std::shared_ptr<Topic>& topic)
{
    if (!topic)
        return nullptr;
    if (auto found = m_cells.find(topic.get()); found != m_cells.end())
        return found->second;
    ZAVOScreenArguments arguments;
    arguments.set(ZAVOArgumentKeys::kTopic, platform::store::ObjectPtr(topic));
    if (!topic->isTop())
        arguments.setAny(ZAVOArgumentKeys::kKeywordsArray, m_keywordsArray);
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(
        ZAVOScreenRegistry::shared().makeView(topic->isTop() ? kTopTopicCell : kTopicCell, arguments));
    // A cell that could not be made is not remembered, so the next request for the row tries
    // again.
    if (cell)
        m_cells[topic.get()] = cell;
    return cell;
}

int64_t ZAVOSearchTopicResultTableView::numberOfRowsInSection(ui::TableView& tableView, int64_t section)
{
    const int64_t rows = ZAVOSearchResultList::numberOfRowsInSection(tableView, section);
    // Counted afresh on each call by looking at every row, so pinned posts that come with a later
    // page are included.
    m_topCount = 0;
    for (int64_t row = 0; row < rows; ++row)
        if (auto topic = topicAt({ section, row }); topic && topic->isTop())
            ++m_topCount;
    return rows;
}

std::shared_ptr<ui::TableViewCell> ZAVOSearchTopicResultTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto topic = topicAt(indexPath);
    auto cell = rowCell(topic);
    if (!cell) {
        // A row always gets a cell, an empty one when its cell is not built.
        cell = std::make_shared<ui::TableViewCell>();
        cell->setBackgroundColor(ui::Color::clear());
        return cell;
    }
    // The topic can't be null here: rowCell gives no cell for a null topic, and that case has
    // returned above.
    if (topic->isTop()) {
        if (!m_topCellBgView) {
            m_topCellBgView = ui::View::make(ui::Rect { 5, 35, ui::Screen::main().bounds().width() - 10, 25 });
            m_topCellBgView->setBackgroundColor(ui::Color::whiteColor());
            tableView.insertSubview(m_topCellBgView, 0);
        }
        // Set for each pinned row and not just when the card is made, so that the card follows the
        // count: 3 pinned posts give 35 * 3 - 10 = 95, one gives 25.
        m_topCellBgView->setHeight(kTopRowHeight * double(m_topCount) - 10);
    }
    return cell;
}

void ZAVOSearchTopicResultTableView::willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
    const ui::IndexPath& indexPath)
{
    ZAVOSearchResultList::willDisplayCell(tableView, cell, indexPath);
    // The table puts each row it shows beneath its other views; the card
    // goes back beneath them all.
    if (m_topCellBgView && m_topCellBgView->superview() == &tableView)
        tableView.sendSubviewToBack(m_topCellBgView.get());
}

double ZAVOSearchTopicResultTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // Asking for the height builds the row's cell, which cellForRowAtIndexPath then hands out. A
    // row whose cell can't be made is 0 high.
    auto cell = rowCell(topicAt(indexPath));
    return cell ? cell->height() : 0;
}

void ZAVOSearchTopicResultTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto topic = topicAt(indexPath);
    // A post without an id, or with an empty one, opens nothing.
    auto topicId = topic ? topic->topicIdOptional() : std::nullopt;
    if (!topicId || topicId->empty())
        return;
    ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(*topicId, Topic::kSearch);
}
