/*
 * Turns a typed, pasted or chosen text into a list of goods in three steps: the link service reads
 * the text, a link it returns is followed through its redirects, and the goods search is asked
 * with the link and keyword found. Replies bring paging data and errors; the rows themselves reach
 * the table from the store through the fetched results controller. Sorting, filtering and
 * refreshing repeat the last step with the link and keyword kept in members. m_lookup ties replies
 * to the search that asked for them, so a new search has to pass through beginLookup() first.
 */
#include "home/goods/ZAVOCateItemSearchViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "home/goods/ZAVOHotwordTableView.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "home/goods/ZAVOSearchResultCell.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TransferLimits.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Pasteboard.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/search/HotWordsDTO.h"
#include "service/shop/CateItem.h"

using platform::Json;
using platform::store::ChangeType;
using platform::store::key;

namespace {

// beginLookup() cancels the client of this request type, so it must stay the type the goods search
// runs on.
constexpr int kSearchRequestType = 6;
constexpr const char* kDefaultUserAgent = "Mozilla/5.0 (iPhone; CPU iPhone OS 8_3 like Mac OS X) AppleWebKit/600.1.4 "
                                          "(KHTML, like Gecko) Version/8.0 Mobile/12F70 Safari/600.1.4";

// A text under `name` of the link service's result; anything else is absent.
std::optional<std::string> textValue(const Json& result, const char* name)
{
    // Checked before find(), so that a result that is a list or a plain value counts as having no
    // such text.
    if (!result.is_object())
        return std::nullopt;
    auto it = result.find(name);
    if (it == result.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// The agent sent with the link requests; an empty configured value counts as missing and gives way
// to the default.
std::string userAgent()
{
    auto configured = platform::Configuration::shared().optionalString(ZAVOCateItemSearchViewController::kUserAgentKey);
    return configured && !configured->empty() ? *configured : kDefaultUserAgent;
}

// An empty pasteboard counts as none, so callers do not overwrite the field with an empty text.
std::optional<std::string> pastedText()
{
    const auto& text = ui::Pasteboard::general().string();
    return text && !text->empty() ? text : std::nullopt;
}

// The store counts sections and rows unsigned, the table signed; the change callbacks below pass
// their paths through here.
ui::IndexPath tableRow(const platform::store::IndexPath& path) { return { int64_t(path.section), int64_t(path.row) }; }

} // namespace

ZAVOCateItemSearchViewController::ZAVOCateItemSearchViewController()
{
    // The link chain's own client: every status comes back as it is (the
    // page follows 3xx itself) and no body is decoded.
    m_linkClient = std::make_shared<platform::net::HttpClient>("");
    platform::net::HttpResponseSerializer serializer(platform::net::HttpResponseSerializer::Kind::Data);
    serializer.setAcceptableStatusCodes(100, 599);
    m_linkClient->setResponseSerializer(serializer);
}

ZAVOCateItemSearchViewController::~ZAVOCateItemSearchViewController()
{
    // The member is tested instead of calling fetchedResultsController(), which would build a
    // controller here and need shared_from_this(), no longer usable in a destructor.
    if (m_fetchedResultsController)
        m_fetchedResultsController->setDelegate({});
    m_linkClient->cancelAllOperations();
}

// Call this before the view loads: viewDidLoad() moves the keyword into the field and then drops
// it. An empty keyword leaves the page without one.
void ZAVOCateItemSearchViewController::initKeyword(const std::string& keyword)
{
    if (!keyword.empty())
        m_searchString = keyword;
}

// For closures that outlive the call: they must not keep a closed page alive. The page has to be
// owned by a shared_ptr already, so this cannot be used in the constructor.
ZAVOCateItemSearchViewController::Weak ZAVOCateItemSearchViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOCateItemSearchViewController>(shared_from_this());
}

// Gives the page to a callback if it still exists and no newer lookup has begun. A reply that
// captured lookup 3 gets null once m_lookup is 4, and the callback then leaves the page alone.
std::shared_ptr<ZAVOCateItemSearchViewController> ZAVOCateItemSearchViewController::current(const Weak& weak, uint64_t lookup)
{
    auto self = weak.lock();
    return self && self->m_lookup == lookup ? self : nullptr;
}

// Ends what the previous lookup had under way and returns the number that the new one's callbacks
// have to capture. Code that reads m_lookup without calling this joins the current lookup instead
// of replacing it.
uint64_t ZAVOCateItemSearchViewController::beginLookup()
{
    // Only this page searches on the goods-search client; its replies would
    // replace the stored results before any callback could refuse them.
    ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(kSearchRequestType)->cancelAllOperations();
    m_linkClient->cancelAllOperations();
    hideLoadFailure();
    // The new number also turns away callbacks that were not cancelled above, such as a late reply
    // with hot words.
    return ++m_lookup;
}

// Recognised by its tag, so a footer put there for another purpose is neither removed nor taken
// for the notice.
bool ZAVOCateItemSearchViewController::foundNothingShown()
{
    auto footer = tableView()->tableFooterView();
    return footer && footer->tag() == ZAVOListSupport::kNoContentTag;
}

void ZAVOCateItemSearchViewController::hideFoundNothing()
{
    if (foundNothingShown())
        tableView()->setTableFooterView(nullptr);
}

// Brings the notice in line with the list: rows remove it, an empty list gets it once, and a
// second call does not build another.
void ZAVOCateItemSearchViewController::showFoundNothing()
{
    if (hasResults())
        hideFoundNothing();
    else if (!foundNothingShown())
        tableView()->setTableFooterView(ZAVOListSupport::makeNoContentImageView(*tableView(), kNoResultText));
}

// Reports the error in both cases, but covers the table with the failure view only when there are
// no rows to keep. With rows listed, the retry in again is dropped.
void ZAVOCateItemSearchViewController::searchFailed(const platform::Error& error, std::function<void()> again)
{
    errorBlock()(error);
    if (hasResults())
        return;
    // Not "nothing found": the search could not be made.
    hideFoundNothing();
    showLoadFailure(error, std::move(again), tableView()->frame());
}

// A result is usable when "value" or "key" is a text, even an empty one. {"value": "shoes"} is
// enough; {"value": 5} alone gives nothing, and the caller then reports that nothing was found.
std::optional<ZAVOCateItemSearchViewController::LinkServiceResult> ZAVOCateItemSearchViewController::readLinkServiceResult(
    const std::optional<Json>& result)
{
    if (!result)
        return std::nullopt;
    LinkServiceResult read { textValue(*result, "value"), textValue(*result, "key") };
    if (!read.keyword && !read.link)
        return std::nullopt;
    return read;
}

// Both the service's link and every redirect target pass through here, so the chain stays on web
// addresses. The result is the address as Url writes it, which may differ from the text given.
std::optional<std::string> ZAVOCateItemSearchViewController::requestableLink(const std::string& link)
{
    platform::Url url(link);
    return url.isWebAddress() ? std::optional<std::string>(url.absoluteString()) : std::nullopt;
}

// A Location header may be relative, so it is joined to the address that answered before it is
// checked. A missing or empty header, or a target outside the web, gives nothing and ends the
// chain.
std::optional<std::string> ZAVOCateItemSearchViewController::redirectTarget(const std::string& answered,
    const std::optional<std::string>& location)
{
    if (!location || location->empty())
        return std::nullopt;
    return requestableLink(platform::joinUrl(answered, *location));
}

// --- views -------------------------------------------------------------------

double ZAVOCateItemSearchViewController::contentTop() const { return kContentTop; }

// Built on first use, then kept. It needs a page owned by a shared_ptr, as the table gets weak
// references to it as data source and delegate.
const std::shared_ptr<ui::TableView>& ZAVOCateItemSearchViewController::tableView()
{
    if (!m_tableView) {
        double top = contentTop();
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, view()->width(), view()->height() - top },
            ui::TableViewStyle::Plain);
        m_tableView->setBackgroundColor(ui::Color::white(240 / 255.0));
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        m_tableView->registerCell(ZAVOSearchResultCell::kReuseIdentifier, [] { return std::make_shared<ZAVOSearchResultCell>(); });
        auto self = std::static_pointer_cast<ZAVOCateItemSearchViewController>(shared_from_this());
        m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
        // The page owns the table and the table owns these handlers; a strong reference in them
        // would close a ring and keep the page alive for good.
        Weak weak = self;
        ZAVOListSupport::attachPullToRefresh(*m_tableView, [] { return std::string(); }, [weak] {
            if (auto page = weak.lock())
                page->refresh();
        });
        // Null when the table has no pull-to-refresh band, so the titles are set only if one was
        // attached.
        if (auto* band = UIScrollViewDropspin::pullToRefreshView(*m_tableView)) {
            band->setTitle("释放加载更多", DropspinView::kStateStopped);
            band->setTitle("加载中", DropspinView::kStateLoading);
        }
        ui::InfiniteScrollingView::add(*m_tableView, [weak] {
            if (auto page = weak.lock()) {
                page->configLoadMoreLabelForInfiniteScrollingView();
                page->retrieveMore();
            }
        });
        // m_tableView is set by now, which the label setup checks; called before the assignment it
        // would do nothing.
        configLoadMoreLabelForInfiniteScrollingView();
    }
    return m_tableView;
}

void ZAVOCateItemSearchViewController::configLoadMoreLabelForInfiniteScrollingView()
{
    if (m_tableView)
        ZAVOListSupport::configLoadMoreLabel(*m_tableView);
}

// Switches loading more and pulling to refresh together: both repeat or extend a search, so they
// are hidden while there is none.
void ZAVOCateItemSearchViewController::showResultControls(bool shows)
{
    auto& table = *tableView();
    ZAVOListSupport::setLoadMoreShowing(table, shows);
    UIScrollViewDropspin::setShowsPullToRefresh(table, shows);
}

// The bar with the sort orders and the filter button, built on first use. restSearchResultView()
// puts it into the view and drops it again, so after a drop the next call builds a new one.
const std::shared_ptr<ZAVOSearchCategoryView>& ZAVOCateItemSearchViewController::searchCategoryView()
{
    if (!m_searchCategoryView) {
        m_searchCategoryView = ui::View::make<ZAVOSearchCategoryView>(
            ui::Rect { 0, contentTop(), view()->width(), ZAVOSearchCategoryView::kHeight });
        Weak weak = weakSelf();
        // Makes the handler for one sort order. The pointer itself is captured, which holds for
        // the string literals passed below; a pointer into a temporary string would dangle by the
        // time of the tap.
        auto sort = [weak](const char* order) {
            return [weak, order] {
                auto self = weak.lock();
                if (!self)
                    return;
                // Choosing a sort order replaces the price order from the filter panel but keeps
                // its price range and shop choice. The order is set before the search starts,
                // since searchFirstPage() reads it from the member.
                self->restConditionPrice();
                if (self->m_compconditionView) {
                    self->m_compconditionView->removeFromSuperview();
                    self->m_compconditionView.reset();
                }
                self->m_orderString = order;
                self->retrieveSearchCateItemOfSortString();
            };
        };
        m_searchCategoryView->setSampleSortBlock(sort(""));
        m_searchCategoryView->setCashSortBlock(sort("commissionRate_desc"));
        m_searchCategoryView->setSellSortBlock(sort("commissionNum_desc"));
        m_searchCategoryView->setConditionBlock([weak] {
            if (auto self = weak.lock())
                self->showCompconditionView();
        });
    }
    return m_searchCategoryView;
}

const std::shared_ptr<platform::store::FetchedResultsController>& ZAVOCateItemSearchViewController::fetchedResultsController()
{
    if (!m_fetchedResultsController) {
        // Dropped before the controller is made, so that it does not start from sections cached by
        // an earlier page under the same name.
        platform::store::FetchedResultsController::deleteCacheWithName(kCacheName);
        // The same condition as in deleteSearchResults(). Change both together, or the list would
        // show rows that clearing leaves in the store.
        auto request = platform::store::FetchRequest::of<CateItem>(
            key("isSearchResult") == 1 && key("parentCateId") == int64_t(CateItem::kSearchResults),
            { platform::store::SortDescriptor("sortId", true) }, kFirstFetchLimit);
        request.fetchBatchSize = kFirstFetchLimit;
        m_fetchedResultsController = std::make_shared<platform::store::FetchedResultsController>(
            std::move(request), platform::store::Context::defaultContext(), std::string(), kCacheName);
        auto self = std::static_pointer_cast<ZAVOCateItemSearchViewController>(shared_from_this());
        // Set before the fetch, so that no later change to the rows goes by without reaching the
        // table.
        m_fetchedResultsController->setDelegate(std::weak_ptr<platform::store::FetchedResultsControllerDelegate>(self));
        m_fetchedResultsController->performFetch();
    }
    return m_fetchedResultsController;
}

// Tests the rows themselves instead of counting them, so that restSearchResultView(false) called
// right after deleteSearchResults() already finds the list empty.
bool ZAVOCateItemSearchViewController::hasResults()
{
    // Rows deleted in this turn of the loop leave the list only after it.
    for (const auto& section : fetchedResultsController()->sections())
        for (const auto& row : section.objects)
            if (row && !row->isDeleted())
                return true;
    return false;
}

// Removes the rows from the store, not from the table; the table follows through the controller
// callbacks below. Goods stored outside a search do not match the condition and stay.
void ZAVOCateItemSearchViewController::deleteSearchResults()
{
    auto& context = platform::store::Context::defaultContext();
    for (const auto& row : context.fetch<CateItem>(key("isSearchResult") == 1 && key("parentCateId") == int64_t(CateItem::kSearchResults)))
        context.deleteObject(row);
}

// --- life ----------------------------------------------------------------------

void ZAVOCateItemSearchViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // Runs before the search field exists, which is why the observer checks m_textField.
    registerForNotifications();
    view()->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(tableView());
    // Creates m_textField and fills it with pasted text, so it has to come before the keyword is
    // put into the field below.
    appendSearchBar();
    appendShopCarButton();
    // A page always starts empty.
    deleteSearchResults();
    if (m_searchString && !m_searchString->empty()) {
        // The router's keyword wins over pasted text.
        m_textField->setText(*m_searchString);
        // The field holds the keyword from here on; viewWillAppear() reads it back from there to
        // start the search.
        m_searchString.reset();
    }
    m_orderString.clear();
    titleView()->setBackgroundColor(ui::Color::whiteColor());
    titleView()->transBackgroundToClear();
    titleView()->setBackgroundColor(ui::Color::whiteColor());
}

void ZAVOCateItemSearchViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // The flag is put down at the end of this method, so coming back from a page pushed on top
    // keeps the list and starts no new search.
    if (!isViewDidLoad())
        return;
    if (m_textField->hasText()) {
        startSearchFromField();
    } else {
        // With nothing to search for, the page offers hot words, and the controls that need a
        // search are hidden.
        showResultControls(false);
        restSearchResultView(false);
        retrieveKeywords();
    }
    setIsViewDidLoad(false);
}

void ZAVOCateItemSearchViewController::viewWillDisappear(bool animated) { ZAVOBaseViewController::viewWillDisappear(animated); }

// Coming back to the app takes over a text copied meanwhile and searches for it. Without one, a
// text already in the field is searched again.
void ZAVOCateItemSearchViewController::registerForNotifications()
{
    Weak weak = weakSelf();
    m_observer = platform::NotificationCenter::defaultCenter().observe(ui::Application::kWillEnterForegroundNotification,
        [weak](const platform::Notification&) {
            auto self = weak.lock();
            if (!self || !self->m_textField)
                return;
            if (auto pasted = pastedText())
                self->m_textField->setText(*pasted);
            if (self->m_textField->hasText())
                self->startSearchFromField();
        });
}

// The lookup reads m_searchString and not the field, so the text has to be copied over first.
void ZAVOCateItemSearchViewController::startSearchFromField()
{
    m_searchString = m_textField->text();
    retrieveCateItemDetailUrl();
}

void ZAVOCateItemSearchViewController::appendSearchBar()
{
    auto bar = ui::View::make(titleView()->bounds());
    bar->setBackgroundColor(ui::Color::whiteColor());
    // With a view 320 wide the box is 250 wide, runs from x 10 to 260 and leaves the last 60 to
    // the cancel button.
    auto box = ui::View::make(ui::Rect { 10, (bar->height() - 28) / 2, view()->width() - 70, 28 });
    box->setBackgroundColor(ui::Color::white(235 / 255.0));
    box->setCornerRadius(5);
    auto icon = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kSearchIconImageName));
    icon->setLeft(10);
    icon->setCenterY(box->height() / 2);
    box->addSubview(icon);
    // Starts 5 points after the icon; the 40 taken off the width make room for the icon and the
    // margins.
    m_textField = ui::View::make<ui::TextField>(ui::Rect { icon->right() + 5, 0, box->width() - 40, box->height() });
    m_textField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    m_textField->setKeyboardType(ui::KeyboardType::Default);
    m_textField->setReturnKeyType(ui::ReturnKeyType::Search);
    m_textField->setPlaceholder(kPlaceholder);
    m_textField->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    m_textField->setTextColor(ui::Color::white(102 / 255.0));
    m_textField->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(
        std::static_pointer_cast<ZAVOCateItemSearchViewController>(shared_from_this())));
    box->addSubview(m_textField);
    bar->addSubview(box);

    // Fills the bar from the box's right edge to its end, at full bar height, so the area to tap
    // is larger than the word.
    m_cancelButton = ui::View::make<ui::Button>(ui::Rect { box->right(), 0, bar->width() - box->right(), bar->height() });
    m_cancelButton->setTitle("取消");
    m_cancelButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_cancelButton->setTitleColor(ui::Color::white(153 / 255.0));
    Weak weak = weakSelf();
    m_cancelButton->addAction([weak](ui::Control&) {
        auto self = weak.lock();
        if (!self)
            return;
        // The copied text would start another lookup on the next visit.
        ui::Pasteboard::general().setString("");
        self->endEditing();
        // A page shown without a navigation controller has nothing to pop; the pasteboard and the
        // keyboard are cleared all the same.
        if (auto* nav = self->navigationController())
            nav->popViewController(false);
    }, ui::ControlEvent::TouchUpInside);
    bar->addSubview(m_cancelButton);
    titleView()->addSubview(bar);

    m_textField->becomeFirstResponder();
    // Fills the field without searching; viewWillAppear() starts the lookup once the page is set
    // up.
    if (auto pasted = pastedText())
        m_textField->setText(*pasted);
}

// Lays out the page for results or for none and takes the hot words away in both cases. false is
// not an order to hide the bar: while rows are still listed, the bar and the filter panel stay.
void ZAVOCateItemSearchViewController::restSearchResultView(bool showResults)
{
    if (m_hotwordTableView) {
        m_hotwordTableView->removeFromSuperview();
        m_hotwordTableView.reset();
    }
    double top = contentTop();
    if (!showResults && !hasResults()) {
        if (m_searchCategoryView) {
            m_searchCategoryView->removeFromSuperview();
            m_searchCategoryView.reset();
        }
        if (m_compconditionView) {
            m_compconditionView->removeFromSuperview();
            m_compconditionView.reset();
        }
    } else {
        auto& bar = searchCategoryView();
        // The bar may be in place from an earlier search, so it is added only when it is new.
        if (bar->superview() != view().get())
            view()->addSubview(bar);
        top += bar->height();
    }
    // With a content top of 64, a bar 40 high and a view 600 high, the table starts at 104 and is
    // 496 high; without the bar it starts at 64 and is 536 high.
    tableView()->setFrame({ 0, top, view()->width(), view()->height() - top });
}

// Empties the stored hot words and fetches them anew. A failure is passed over in silence, as the
// page works without them.
void ZAVOCateItemSearchViewController::retrieveKeywords()
{
    platform::store::Context::defaultContext().truncate(HotWordsDTO::entity());
    // Read, not raised: asking for hot words must not end a search, while a search that begins
    // later refuses their reply.
    uint64_t lookup = m_lookup;
    Weak weak = weakSelf();
    HotWordsDTO::retrieveHotWordsSuccess(
        [weak, lookup](const std::vector<HotWordsDTO::Ptr>& words) {
            // A lookup that started meanwhile owns the page.
            auto self = current(weak, lookup);
            if (!self)
                return;
            // Words are shown only over an empty list. A table already there is kept as it is;
            // when rows have come or no words were sent, it is removed.
            if (!self->hasResults() && !words.empty()) {
                if (self->m_hotwordTableView)
                    return;
                // Takes the frame of the goods table and is added after it, so it covers it until
                // restSearchResultView() removes it.
                self->m_hotwordTableView = ui::View::make<ZAVOHotwordTableView>(self->tableView()->frame(), words);
                self->m_hotwordTableView->setHotWordBlock([weak](const std::string& word) {
                    auto page = weak.lock();
                    if (!page)
                        return;
                    // A hot word goes the same way as a typed text, through the link service
                    // first.
                    page->m_searchString = word;
                    page->m_textField->setText(word);
                    page->retrieveCateItemDetailUrl();
                });
                self->view()->addSubview(self->m_hotwordTableView);
            } else if (self->m_hotwordTableView) {
                self->m_hotwordTableView->removeFromSuperview();
                self->m_hotwordTableView.reset();
            }
        },
        [](const platform::Error&) {});
}

// Clears the two price order flags and keeps the rest of the filter. Without a filter this stores
// a default one, which is not sent, because searchFirstPage() also asks for m_isFilterSort.
void ZAVOCateItemSearchViewController::restConditionPrice()
{
    ZAVOCompCondition kept = m_condition.value_or(ZAVOCompCondition {});
    kept.fromHeight = false;
    kept.fromLow = false;
    m_condition = kept;
}

void ZAVOCateItemSearchViewController::showCompconditionView()
{
    // Works as a switch: when the panel is open, the call closes it and leaves the filter
    // untouched.
    if (m_compconditionView) {
        m_compconditionView->removeFromSuperview();
        m_compconditionView.reset();
        return;
    }
    // The panel begins right under the bar, so the bar stays free for closing it or choosing a
    // sort order.
    double top = searchCategoryView()->frame().maxY();
    m_compconditionView = ui::View::make<ZAVOCompConditionView>(ui::Rect { 0, top, view()->width(), view()->height() });
    view()->addSubview(m_compconditionView);
    Weak weak = weakSelf();
    m_compconditionView->setConditionBlock([weak](const std::optional<ZAVOCompCondition>& filter) {
        auto self = weak.lock();
        if (!self)
            return;
        // A filter is stored and searched with at once; an empty answer means the filter was
        // reset.
        if (filter) {
            self->m_isFilterSort = true;
            self->m_condition = filter;
            // Without a price order in the filter the current order stays. If both flags are set,
            // fromHeight wins and the order is "price_desc".
            if (filter->fromLow || filter->fromHeight)
                self->m_orderString = filter->fromHeight ? "price_desc" : "price_asc";
            self->retrieveSearchCateItemOfSortString();
        } else {
            // The rows listed stay until the next search.
            self->m_isFilterSort = false;
            self->m_condition.reset();
        }
        // Worked out after the branches above, which set both members it reads. A low price of 50
        // marks the filter button; a filter with both prices 0 and tmall off is searched with but
        // leaves it unmarked.
        bool marked = self->m_isFilterSort && self->m_condition
            && (self->m_condition->heightPrice >= 1 || self->m_condition->lowPrice >= 1 || self->m_condition->tmall);
        if (self->m_searchCategoryView)
            self->m_searchCategoryView->restCompSortStatus(marked);
        if (self->m_compconditionView) {
            self->m_compconditionView->removeFromSuperview();
            self->m_compconditionView.reset();
        }
    });
    // A tap on the dimmed list closes the panel as 筛选 again does.
    m_compconditionView->setDismissBlock([weak] {
        if (auto self = weak.lock(); self && self->m_searchCategoryView)
            self->m_searchCategoryView->closeConditionPanel();
    });
    // Opened with the filter in use, so the panel shows the choices made before; the blocks are
    // set by then.
    m_compconditionView->showCompConditionView(m_condition);
}

// --- lookup --------------------------------------------------------------------

void ZAVOCateItemSearchViewController::retrieveCateItemDetailUrl()
{
    // Start of a full search from m_searchString. The state of the last search is cleared here,
    // and the three steps then follow one another in the callbacks.
    uint64_t lookup = beginLookup();
    restSearchResultView(false);
    m_pageKeywords.reset();
    endEditing();
    tableView()->setTableHeaderView(nullptr);
    // Both limits, on search attempts and on link requests, count per lookup; without the reset a
    // later search would begin with some already used up.
    m_retriveNumber = 0;
    m_reDriectCount = 0;
    // Only a text that was never set ends here; an empty one still goes to the link service.
    if (!m_searchString) {
        showSearchNoResult();
        return;
    }
    HUDZAVOAddition::showLoading();
    Weak weak = weakSelf();
    CateItem::retrieveCateItemUrlWithUrlString(*m_searchString,
        [weak, lookup](const std::optional<Json>& result) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            auto read = readLinkServiceResult(result);
            if (!read) {
                self->showSearchNoResult();
                return;
            }
            self->m_keyword = read->keyword.value_or("");
            // Must be false before the chain starts, because retrieveRedriectUrlString() accepts
            // no answer once a link was found.
            self->m_driectSuccess = false;
            const auto& link = read->link;
            if (!link || link->empty()) {
                // A search by the keyword alone; the loading HUD stays.
                self->retriveCateIteDetailWithUrlString("");
                return;
            }
            // The chain reports either the address that finally answered or nothing. The search
            // uses that address and not the link the service gave.
            self->retrieveRedriectUrlString(*link, [weak, lookup](const std::optional<std::string>& finalLink) {
                auto page = current(weak, lookup);
                if (!page)
                    return;
                HUDZAVOAddition::dismiss();
                if (finalLink && !finalLink->empty())
                    page->retriveCateIteDetailWithUrlString(*finalLink);
                else
                    page->showSearchNoResult();
            });
        },
        [weak, lookup](const platform::Error& error) {
            // The retry holds no lookup number, since it runs later by the user's choice; it
            // begins a new lookup with the text m_searchString has then.
            if (auto self = current(weak, lookup))
                self->searchFailed(error, [weak] {
                    if (auto page = weak.lock())
                        page->retrieveCateItemDetailUrl();
                });
        });
}

void ZAVOCateItemSearchViewController::retrieveRedriectUrlString(const std::string& urlString, DriectBlock driectBlock)
{
    // Follows a link one request at a time and calls itself for each redirect. If the first
    // address answers 302 and its target 200, two requests are counted and driectBlock gets the
    // target. driectBlock is not called when a newer lookup has begun.
    auto address = requestableLink(urlString);
    if (m_reDriectCount >= kMaxLinkRequests || !address) {
        // Past the cap, or a link that would leave the web (a file, an app).
        driectBlock(std::nullopt);
        return;
    }
    ++m_reDriectCount;
    auto request = platform::net::HttpRequest::get(*address);
    request.setHeader("User-Agent", userAgent());
    request.timeoutInterval = kLinkTimeout;
    // Redirects are taken by hand so that each target is checked and counted. The body is dropped
    // because the status and the Location header are all that is read.
    request.followRedirects = false;
    request.discardBody = true;
    Weak weak = weakSelf();
    uint64_t lookup = m_lookup;
    // Keeps urlString because the answer belongs to it: it is the base for a relative Location
    // and, on a 200, the result of the chain.
    auto done = [weak, lookup, urlString, driectBlock](const std::shared_ptr<platform::net::HttpOperation>& operation) {
        auto self = current(weak, lookup);
        if (!self)
            return;
        // 0 means that no answer came; it fits neither branch below and ends the chain without a
        // link.
        long status = operation->error() && operation->statusCode() == 0 ? 0 : operation->statusCode();
        if (status >= 300 && status <= 399 && !self->m_driectSuccess) {
            auto next = redirectTarget(urlString, operation->responseHeader("Location"));
            if (!next) {
                driectBlock(std::nullopt);
                return;
            }
            self->retrieveRedriectUrlString(*next, driectBlock);
        } else if (status == 200 && !self->m_driectSuccess) {
            self->m_driectSuccess = true;
            driectBlock(urlString);
        } else {
            driectBlock(std::nullopt);
        }
    };
    // Success and failure share one handler, as the status decides how to go on.
    auto operation = m_linkClient->operationWithRequest(std::move(request),
        [done](const auto& op, const Json&) { done(op); }, [done](const auto& op, const platform::Error&) { done(op); });
    // Set before enqueue(), as the operation may start as soon as it is queued.
    platform::net::TransferLimits::assign(operation, platform::net::TransferKind::WebPage);
    m_linkClient->enqueue(operation);
}

void ZAVOCateItemSearchViewController::searchFirstPage(std::function<void(const std::optional<std::string>&)> success,
    std::function<void(const platform::Error&)> failure)
{
    // Puts the request together from the members, so callers set link, order and filter first.
    // retrieveMore() builds the same fields itself; a new one has to be added there too, or later
    // pages would belong to another search.
    CateItem::Search search;
    search.urlString = m_urlString;
    search.orderString = m_orderString;
    search.keywords = m_keyword;
    // Both are needed: m_condition can hold a default filter that the user did not apply. An
    // applied filter sends both price bounds, also when they are 0.
    if (m_isFilterSort && m_condition) {
        search.isMall = m_condition->tmall;
        search.startPrice = std::to_string(m_condition->lowPrice);
        search.endPrice = std::to_string(m_condition->heightPrice);
    }
    CateItem::retrieveSearchCateItemWithUrlString(search, std::move(success), std::move(failure));
}

void ZAVOCateItemSearchViewController::retriveCateIteDetailWithUrlString(const std::string& urlString)
{
    // Joins the lookup that the caller began and does not begin one, so its own retries stay valid
    // under the same number. An empty urlString searches by the keyword alone.
    uint64_t lookup = m_lookup;
    m_pageKeywords.reset();
    m_urlString = urlString;
    endEditing();
    ++m_retriveNumber;
    Weak weak = weakSelf();
    searchFirstPage(
        [weak, lookup](const std::optional<std::string>& keywords) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            self->endEditing();
            // The keywords that came with the first page; retrieveMore() sends them in place of
            // m_keyword.
            self->m_pageKeywords = keywords;
            HUDZAVOAddition::dismiss();
            // The next page to ask for, as the first has just come.
            self->m_curPage = 2;
            // true, because the rows may not be in the list yet; with false the sort bar would be
            // left out.
            self->restSearchResultView(true);
            // A new first page (a sort after scrolling far down, too) shows
            // from its top, not at the old list's offset.
            auto& table = *self->tableView();
            table.stopScrolling();
            table.setContentOffset(table.minimumContentOffset());
            self->showResultControls(true);
            self->showFoundNothing();
        },
        [weak, lookup, urlString](const platform::Error& error) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            // Runs before the error is sorted out, so a retry also starts without the controls.
            // The sort bar stays if rows are still listed.
            self->showResultControls(false);
            self->restSearchResultView(false);
            if (error.code == -1) {
                // Code -1 is tried again without a message. With a limit of 3, the first and
                // second failure each start another attempt, and the third reports that nothing
                // was found.
                if (self->m_retriveNumber < kMaxSearchAttempts)
                    self->retriveCateIteDetailWithUrlString(urlString);
                else
                    self->showSearchNoResult();
                return;
            }
            // The retry repeats the goods search with the link already in m_urlString; the link
            // service and the redirects are not asked again.
            self->searchFailed(error, [weak] {
                if (auto page = weak.lock())
                    page->retrieveSearchCateItemOfSortString();
            });
        });
}

void ZAVOCateItemSearchViewController::retrieveSearchCateItemOfSortString()
{
    // Searches again with the link and keyword of the last lookup after the order or the filter
    // has changed. The number returned is not needed, as the method called below reads m_lookup
    // itself.
    beginLookup();
    m_retriveNumber = 0;
    m_curPage = 0;
    HUDZAVOAddition::showLoading();
    retriveCateIteDetailWithUrlString(m_urlString);
}

void ZAVOCateItemSearchViewController::refresh()
{
    // The base page also calls this when the network comes (at launch, too):
    // before anything was looked up there is no search to repeat, and the
    // page goes on showing its hot words.
    if (m_keyword.empty() && m_urlString.empty()) {
        // No request follows that could end the band's loading state, so it is ended here.
        ZAVOListSupport::stopPullToRefresh(*tableView());
        return;
    }
    // Unlike a sort, this shows no loading HUD, tries no failed request again and leaves the
    // scroll position alone.
    uint64_t lookup = beginLookup();
    endEditing();
    m_pageKeywords.reset();
    Weak weak = weakSelf();
    // Stops both indicators, because beginLookup() may have cut off a retrieveMore(); its
    // callbacks are then refused and do not stop their own.
    auto stopIndicators = [](ZAVOCateItemSearchViewController& page) {
        ZAVOListSupport::stopPullToRefresh(*page.tableView());
        ZAVOListSupport::stopLoadMore(*page.tableView());
    };
    searchFirstPage(
        [weak, lookup, stopIndicators](const std::optional<std::string>& keywords) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            self->m_pageKeywords = keywords;
            HUDZAVOAddition::dismiss();
            self->m_curPage = 2;
            stopIndicators(*self);
            self->showResultControls(true);
            HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
            self->restSearchResultView(true);
            self->showFoundNothing();
        },
        [weak, lookup, stopIndicators](const platform::Error& error) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            stopIndicators(*self);
            self->restSearchResultView(false);
            self->searchFailed(error, [weak] {
                if (auto page = weak.lock()) {
                    // The retry does not come from pulling the table, so the HUD shows that
                    // something is loading.
                    HUDZAVOAddition::showLoading();
                    page->refresh();
                }
            });
        });
}

void ZAVOCateItemSearchViewController::retrieveMore()
{
    // Belongs to the lookup whose rows are listed: it reads the number without raising it, and a
    // new search makes its reply void.
    uint64_t lookup = m_lookup;
    CateItem::Search search;
    search.urlString = m_urlString;
    search.orderString = m_orderString;
    search.keywords = m_pageKeywords.value_or("");
    if (m_isFilterSort && m_condition) {
        search.isMall = m_condition->tmall;
        search.startPrice = std::to_string(m_condition->lowPrice);
        search.endPrice = std::to_string(m_condition->heightPrice);
    }
    Weak weak = weakSelf();
    CateItem::retrieveMoreSearchCateItemWithUrlString(search, m_curPage,
        [weak, lookup](bool hasMore) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            // Raised on success alone. If page 2 fails, m_curPage stays 2 and the next scroll to
            // the end asks for page 2 again.
            ++self->m_curPage;
            HUDZAVOAddition::dismissAfterDelay(ZAVOListSupport::kHUDDismissDelay);
            // Hides the loader after the last page, so scrolling to the end asks for nothing more.
            ZAVOListSupport::setLoadMoreShowing(*self->tableView(), hasMore);
            ZAVOListSupport::stopPullToRefresh(*self->tableView());
            ZAVOListSupport::stopLoadMore(*self->tableView());
        },
        [weak, lookup](const platform::Error& error) {
            auto self = current(weak, lookup);
            if (!self)
                return;
            // The rows already listed stay, and the loader remains in place for another try.
            self->errorBlock()(error);
            ZAVOListSupport::stopPullToRefresh(*self->tableView());
            ZAVOListSupport::stopLoadMore(*self->tableView());
        });
}

void ZAVOCateItemSearchViewController::showSearchNoResult()
{
    // The HUD goes before the alert comes up, as the lookup that showed it ends here.
    HUDZAVOAddition::dismiss();
    showRetrieveErrorMessage(kNoResultText);
    // While the field holds text, this focus leaves the page as it is;
    // textFieldShouldBeginEditing() clears the list for an empty field.
    m_textField->becomeFirstResponder();
}

// The single button has no handler, so it does nothing beyond closing the alert.
void ZAVOCateItemSearchViewController::showRetrieveErrorMessage(const std::string& message)
{
    auto alert = ui::AlertController::alertControllerWithTitle(kAlertTitle, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    presentViewController(alert, true);
}

// --- table ---------------------------------------------------------------------

int64_t ZAVOCateItemSearchViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return int64_t(fetchedResultsController()->sections().size());
}

int64_t ZAVOCateItemSearchViewController::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    const auto& sections = fetchedResultsController()->sections();
    // A section outside the list counts as empty instead of reading past the sections' end.
    return section >= 0 && size_t(section) < sections.size() ? int64_t(sections[size_t(section)].numberOfObjects()) : 0;
}

std::shared_ptr<ui::TableViewCell> ZAVOCateItemSearchViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // The cast holds because ZAVOSearchResultCell is the class registered under this identifier in
    // tableView().
    auto cell = std::static_pointer_cast<ZAVOSearchResultCell>(
        tableView.dequeueReusableCell(ZAVOSearchResultCell::kReuseIdentifier, indexPath));
    setSearchResultCell(*cell, indexPath);
    return cell;
}

void ZAVOCateItemSearchViewController::setSearchResultCell(ZAVOSearchResultCell& cell, const ui::IndexPath& indexPath)
{
    cell.setCateItem(fetchedResultsController()->objectAt<CateItem>({ size_t(indexPath.section), size_t(indexPath.row) }));
    cell.refresh();
}

double ZAVOCateItemSearchViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    // The rows share one height, so the item is not looked up; a height that depends on the item
    // would need it passed here.
    return ZAVOSearchResultCell::heightForCateItem(nullptr);
}

void ZAVOCateItemSearchViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto item = fetchedResultsController()->objectAt<CateItem>({ size_t(indexPath.section), size_t(indexPath.row) });
    // A row without an item ignores the tap. Otherwise the manager takes over with the login check
    // and the detail page.
    if (item)
        ZAVOViewControllerTransManage::sharedInstance().checkAccountLoginForTaobaoTAEDetail(item, {}, {});
}

void ZAVOCateItemSearchViewController::controllerWillChangeContent(platform::store::FetchedResultsController&)
{
    // Opens the batch that controllerDidChangeContent() closes; the section and row changes in
    // between are applied together.
    tableView()->beginUpdates();
}

void ZAVOCateItemSearchViewController::controllerDidChangeSection(platform::store::FetchedResultsController&,
    const platform::store::SectionInfo&, size_t sectionIndex, ChangeType type)
{
    // Other kinds of change need nothing here, since the rows report theirs one by one.
    if (type == ChangeType::Insert)
        tableView()->insertSections({ int64_t(sectionIndex) }, ui::TableViewRowAnimation::None);
    else if (type == ChangeType::Delete)
        tableView()->deleteSections({ int64_t(sectionIndex) }, ui::TableViewRowAnimation::None);
}

void ZAVOCateItemSearchViewController::controllerDidChangeObject(platform::store::FetchedResultsController&,
    const platform::store::ObjectPtr&, std::optional<platform::store::IndexPath> indexPath, ChangeType type,
    std::optional<platform::store::IndexPath> newIndexPath)
{
    auto& table = tableView();
    constexpr auto none = ui::TableViewRowAnimation::None;
    // A move is a delete at the old place and an insert at the new one: from row 3 to row 0 it
    // deletes 3 and inserts 0. A change that lacks its path is skipped.
    if ((type == ChangeType::Delete || type == ChangeType::Move) && indexPath)
        table->deleteRows({ tableRow(*indexPath) }, none);
    if ((type == ChangeType::Insert || type == ChangeType::Move) && newIndexPath)
        table->insertRows({ tableRow(*newIndexPath) }, none);
    if (type == ChangeType::Update && indexPath)
        table->reloadRows({ tableRow(*indexPath) }, none);
}

void ZAVOCateItemSearchViewController::controllerDidChangeContent(platform::store::FetchedResultsController&)
{
    // Closes the batch before the footer is touched, so the table has its new rows by then.
    tableView()->endUpdates();
    // The goods of a search reach the list after its reply was handled:
    // "nothing found" left from an empty search goes as they come.
    if (hasResults())
        hideFoundNothing();
}

// --- search field ----------------------------------------------------------------

bool ZAVOCateItemSearchViewController::textFieldShouldBeginEditing(ui::TextField& field)
{
    // The focus the page takes while it is built is no tap into the field.
    if (field.window() && !field.hasText()) {
        // A tap into the empty field goes back to the hot words. The rows are deleted first;
        // otherwise restSearchResultView(false) would still find some and keep the sort bar.
        deleteSearchResults();
        restSearchResultView(false);
        retrieveKeywords();
    }
    return true;
}

bool ZAVOCateItemSearchViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::Range, const std::string& replacement)
{
    // A line break is taken as the search key: it starts the search, and false keeps it out of the
    // text.
    if (replacement != "\n")
        return true;
    endEditing();
    m_searchString = field.text();
    retrieveCateItemDetailUrl();
    return false;
}

bool ZAVOCateItemSearchViewController::textFieldShouldReturn(ui::TextField& field)
{
    // Taken from the field passed in, so the search uses the text as it stands when the key is
    // pressed.
    m_searchString = field.text();
    retrieveCateItemDetailUrl();
    return true;
}

bool ZAVOCateItemSearchViewController::textFieldShouldClear(ui::TextField&)
{
    // Clearing the field has the same effect as tapping into an empty one, in the same order. The
    // field is emptied after this returns true, so its text cannot be relied on to be gone here.
    deleteSearchResults();
    restSearchResultView(false);
    retrieveKeywords();
    return true;
}
