/*
 * Searches questions for a keyword and shows them under a header of hot words. sendSearch passes
 * the keyword to the service; its reply hands back the split words, while the rows come from the
 * store through the fetched results controller that initfetchedResultsController sets up. The
 * words must be in m_keywordsArray and m_cells must be empty before the table refreshes, since
 * rowCell builds a cell from those words and keeps it. After a successful reply a delayed step
 * makes room and scrolls the first row up. Hot words are stored by load() and read back when a
 * list is made.
 */
#include "home/search/ZAVOSearchQuestionResultTableView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"
#include "service/questions/Question.h"
#include "service/search/SearchResult.h"

#include <algorithm>

using platform::store::key;

namespace {

// Lets askButton find the button that checkNoContentView made.
constexpr int64_t kAskButtonTag = 8117;
constexpr const char* kQuestionRowName = "ZAVOQuestionCell";

} // namespace

const std::vector<std::string>& ZAVOSearchQuestionResultTableView::defaultHotWords()
{
    static const std::vector<std::string> words { "湿疹", "黄疸", "剖腹产", "坐月子", "顺产", "断奶", "胎盘", "妈咪爱", "喂奶",
        "奶粉" };
    return words;
}

// The height block is set before the words are laid out, because that first refresh already
// reports the height that replaces kHeaderHeight.
ZAVOSearchQuestionResultTableView::ZAVOSearchQuestionResultTableView(ui::Rect frame)
    : ZAVOSearchResultList(frame)
{
    setSectionTitle(kSectionTitle);
    auto& table = tableview();
    m_headerView = ui::View::make<ZAVOSearchHeaderView>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kHeaderHeight });
    // The header's blocks may run after the list is gone; they look it up through this and give up
    // on null.
    auto weak = weakList();
    m_headerView->setHeaderHeightBlock([weak](int64_t height) {
        auto* self = static_cast<ZAVOSearchQuestionResultTableView*>(weak.get());
        if (!self)
            return;
        self->m_headerView->setHeight(double(height));
        // Set again, so the table lays its header out anew.
        self->tableview()->setTableHeaderView(self->m_headerView);
    });
    m_headerView->setSearchBlock([weak](const std::string& word) {
        auto* self = static_cast<ZAVOSearchQuestionResultTableView*>(weak.get());
        if (!self)
            return;
        // Keeps the list alive through the rest of the block, since searching and the bar may call
        // out to other code.
        auto keep = self->weak_from_this().lock();
        self->searchKeyword(word);
        // The bar shows what was searched, as after typing it.
        if (auto bar = self->searchBar())
            bar->setText(word);
        self->resignSearchBar();
    });
    m_headerView->refreshWithTargetArray(hotKeywordArray());
    table->setTableHeaderView(m_headerView);
    // Made now, not when the table first asks: a reply that came before
    // would otherwise be deleted with the old results.
    ZAVOSearchQuestionResultTableView::initfetchedResultsController();
}

ZAVOSearchQuestionResultTableView::~ZAVOSearchQuestionResultTableView() = default;

// --- hot words ---------------------------------------------------------------

void ZAVOSearchQuestionResultTableView::load()
{
    SearchResult::retrieveSearchKeywordsSuccess(
        [](const platform::Json& result) {
            // Filtered before the test for emptiness, so a reply of [1, 2] counts as empty and
            // leaves the stored words alone.
            auto words = hotWordsFrom(result);
            if (words.empty())
                return;
            auto& defaults = platform::UserDefaults::standard();
            defaults.setObject(kKeywordsSetting, platform::Json(words));
            defaults.synchronize();
        },
        [](const std::optional<platform::Error>&) { });
}

std::vector<std::string> ZAVOSearchQuestionResultTableView::hotWordsFrom(const platform::Json& words)
{
    std::vector<std::string> out;
    if (!words.is_array())
        return out;
    size_t dropped = 0;
    for (const auto& word : words) {
        // Other kinds are skipped before counting, so they use up no place and are not reported as
        // dropped: 70 texts give 60 words and a count of 10.
        if (!word.is_string())
            continue;
        if (out.size() < kMaxHotWords)
            out.push_back(word.get<std::string>());
        else
            ++dropped;
    }
    if (dropped > 0)
        platform::log::warn("hot words: {} past the first {} dropped", dropped, kMaxHotWords);
    return out;
}

std::vector<std::string> ZAVOSearchQuestionResultTableView::hotKeywordArray()
{
    // The stored value goes through the same filter as a reply, so a bare text or an object yields
    // no words and the defaults step in.
    auto words = hotWordsFrom(platform::UserDefaults::standard().objectForKey(kKeywordsSetting));
    return words.empty() ? defaultHotWords() : words;
}

// --- search ------------------------------------------------------------------

void ZAVOSearchQuestionResultTableView::sendSearch(uint64_t number)
{
    auto weak = weakList();
    // The number names this search: when takeSuccess refuses it, the reply changes neither the
    // words nor the cells.
    SearchResult::retrieveSearchRelustWithKeyword(
        keyword(), SearchResult::kQuestionResults,
        [weak, number](const std::vector<std::string>& words) {
            auto* self = static_cast<ZAVOSearchQuestionResultTableView*>(weak.get());
            if (!self || !self->takeSuccess(number))
                return;
            auto keep = self->weak_from_this().lock();
            // The words and the emptied cells come before the refresh, which makes rows through
            // rowCell; that would otherwise use the last search's words or return its cells.
            self->m_keywordsArray = words;
            self->m_cells.clear();
            self->refreshSuccessBlock()();
            self->scrollToFirstResult();
        },
        [weak, number](const std::optional<platform::Error>& error) {
            if (auto* self = static_cast<ZAVOSearchQuestionResultTableView*>(weak.get()))
                self->takeFailure(number, error);
        });
}

void ZAVOSearchQuestionResultTableView::scrollToFirstResult()
{
    platform::DispatchQueue::main().after(kScrollDelay, [weak = weakList()] {
        auto* self = static_cast<ZAVOSearchQuestionResultTableView*>(weak.get());
        if (!self)
            return;
        // Read when the delay ends, not when it starts, so the rows counted are those of that
        // moment.
        auto frc = self->fetchedResultsController();
        const bool found = frc && !frc->sections().empty() && frc->sections().front().numberOfObjects() > 0;
        // Called without results too, to take back the room an earlier search was given.
        self->makeRoomForFirstResult(found);
        if (found)
            self->tableview()->scrollToRowAtIndexPath({ 0, 0 }, ui::TableViewScrollPosition::Top, true);
    });
}

void ZAVOSearchQuestionResultTableView::makeRoomForFirstResult(bool found)
{
    // A few results are shorter than the list: the first could not rise to
    // the top and would stay under the hot words. Room under the last row
    // makes up the difference, so the results of any search show clear of
    // them; a search with enough rows needs none.
    auto& table = *tableview();
    ui::EdgeInsets inset = table.contentInset();
    // The last room comes off first; otherwise each search would add to it. The floor at 0 covers
    // an inset that has become smaller than that room.
    inset.bottom = std::max(0.0, inset.bottom - m_roomForFirstResult);
    m_roomForFirstResult = 0;
    if (found) {
        // Brings the row positions and the content size up to date before they are measured.
        table.layoutIfNeeded();
        const double pinned = heightForHeaderInSection(table, 0);
        // The first value is the offset that puts the first row just under the pinned section
        // title, the second the furthest offset the content allows. With the row at 300, a title
        // of 30, no insets, content 500 and a list 504 high, they are 270 and -4, so 274 is added:
        // 500 + 274 - 504 = 270.
        const double wanted = table.rectForRowAtIndexPath({ 0, 0 }).minY() - inset.top - pinned;
        const double most = table.contentSize().height + inset.bottom - table.bounds().height();
        m_roomForFirstResult = std::max(0.0, wanted - most);
        inset.bottom += m_roomForFirstResult;
    }
    table.setContentInset(inset);
}

void ZAVOSearchQuestionResultTableView::retrieveMore()
{
    SearchResult::retrieveMoreSearchRelustWithKeyword(keyword(), currPage(), SearchResult::kQuestionResults,
        currentMoreSuccessBlock(), currentMoreFailureBlock());
}

void ZAVOSearchQuestionResultTableView::initfetchedResultsController()
{
    auto& context = platform::store::Context::defaultContext();
    // Removes the questions of earlier searches before the first fetch, so that fetch finds none
    // of them.
    for (auto& stale : context.fetch<Question>(key("type") == int(Question::kSearch)))
        context.deleteObject(stale);
    auto request = platform::store::FetchRequest::of<Question>(key("type") == int(Question::kSearch),
        { platform::store::SortDescriptor("searchIndex", true) }, 20);
    request.fetchBatchSize = 20;
    auto controller = std::make_shared<platform::store::FetchedResultsController>(std::move(request), context,
        std::string(), SearchResult::kQuestionSearchCache);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOSearchQuestionResultTableView::checkNoContentView()
{
    showResultState(fetchedCount() > 0, 244, [this] {
        auto view = makeNoneResultView(size(), 244, true, kNoneResultText);
        // Read before the button is added, while the last subview is still the one the button goes
        // under.
        const double labelBottom = view->subviews().back()->bottom();
        auto ask = ui::View::make<ui::Button>(ui::Rect { 0, labelBottom + 35, 100, 35 });
        ask->setTag(kAskButtonTag);
        ask->setTitle(kAskTitle);
        ask->setTitleColor(ui::Color::whiteColor());
        ask->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
        ask->setBackgroundColor(ui::Color::rgb(87, 199, 108));
        // Half the height, 17.5, rounds the ends fully; whole-number division would give 17.
        ask->setCornerRadius(35 / 2.0);
        ask->setCenterX(view->width() / 2);
        ask->addAction(
            [](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().goToAskGuideViewControllerWithQuestionInfo(std::nullopt); },
            ui::ControlEvent::TouchUpInside);
        view->addSubview(ask);
        return view;
    });
}

ui::Button* ZAVOSearchQuestionResultTableView::askButton() const
{
    return noneResultView() ? dynamic_cast<ui::Button*>(noneResultView()->viewWithTag(kAskButtonTag)) : nullptr;
}

// --- table -------------------------------------------------------------------

std::shared_ptr<Question> ZAVOSearchQuestionResultTableView::questionAt(const ui::IndexPath& indexPath)
{
    return std::dynamic_pointer_cast<Question>(objectAtIndexPath(indexPath));
}

// Height and cell are both asked for per row, so the cell is made once and kept under the
// question's address. The result is null without a question or when the registry gives no table
// cell; that failure is not stored, so the next call tries again.
std::shared_ptr<ui::TableViewCell> ZAVOSearchQuestionResultTableView::rowCell(const std::shared_ptr<Question>& question)
{
    if (!question)
        return nullptr;
    if (auto found = m_cells.find(question.get()); found != m_cells.end())
        return found->second;
    ZAVOScreenArguments arguments;
    arguments.set(ZAVOArgumentKeys::kQuestion, platform::store::ObjectPtr(question));
    arguments.setAny(ZAVOArgumentKeys::kKeywordsArray, m_keywordsArray);
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(ZAVOScreenRegistry::shared().makeView(kQuestionRowName, arguments));
    if (cell)
        m_cells[question.get()] = cell;
    return cell;
}

std::shared_ptr<ui::TableViewCell> ZAVOSearchQuestionResultTableView::cellForRowAtIndexPath(ui::TableView&,
    const ui::IndexPath& indexPath)
{
    return rowCell(questionAt(indexPath));
}

double ZAVOSearchQuestionResultTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto cell = rowCell(questionAt(indexPath));
    // The row is as high as its real cell, so asking for heights already makes the cells; a row
    // without one takes no space.
    return cell ? cell->height() : 0;
}

void ZAVOSearchQuestionResultTableView::reloadDataTableView()
{
    m_cells.clear();
    ZAVOSearchResultList::reloadDataTableView();
}

void ZAVOSearchQuestionResultTableView::controllerWillChangeContent(platform::store::FetchedResultsController& controller)
{
    // The keys are bare pointers that keep no question alive, so the entries go before the store's
    // objects change.
    m_cells.clear();
    ZAVOSearchResultList::controllerWillChangeContent(controller);
}

void ZAVOSearchQuestionResultTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto question = questionAt(indexPath);
    auto questionId = question ? question->questionIdOptional() : std::nullopt;
    // A question without an id, or with an empty one, has no page to open, and the tap does
    // nothing.
    if (!questionId || questionId->empty())
        return;
    ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId(*questionId,
        Question::kSearch);
}
