/*
 * Drives the common life of a paged list: pulling to refresh, loading more, and showing how a page
 * ended. Requests are given the callbacks made near the end, which lead to firstPageCame,
 * nextPageCame or pageFailed; these stop the indicators, update the list's flags and settle the
 * HUD. The indicators belong to the scroll view and are looked up on each call, so the helpers do
 * nothing where none is attached. The remaining functions carry store changes over to table rows,
 * build the empty-list picture and adjust cells and insets while scrolling.
 */
#include "frame/base/ZAVOListSupport.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/client/ZAVOBaseHttpRequest.h"

#include <algorithm>

namespace ZAVOListSupport {

void showFailureMessage(const std::optional<platform::Error>& error) { showFailureMessage(error, kFailureText); }

// The error's own text wins, even for a cancelled request. A cancelled one without text only
// clears the HUD, and a missing error gets `fallback`.
void showFailureMessage(const std::optional<platform::Error>& error, const std::string& fallback)
{
    std::string description = error ? error->localizedDescription() : std::string();
    if (!description.empty())
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, description);
    else if (error && error->code == platform::Error::kCancelled)
        HUDZAVOAddition::dismiss();
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, fallback);
}

void dismissLoading()
{
    auto* hud = ui::HUD::current();
    // Only a loading HUD is taken away; a result message on show keeps its time.
    if (hud && ui::HUD::isVisible() && hud->style() == ui::HUDStyle::Loading)
        HUDZAVOAddition::dismiss();
}

void dismissAfterPageOf(const ui::View& list)
{
    // The delayed block must not keep the list alive. If the list is gone or out of the window
    // when the block runs, the HUD is left alone, as it may by then belong to another page.
    std::weak_ptr<const ui::View> weak = list.weak_from_this();
    platform::DispatchQueue::main().after(kHUDDismissDelay, [weak] {
        auto shown = weak.lock();
        if (shown && shown->window())
            HUDZAVOAddition::dismiss();
    });
}

std::optional<std::string> loadFailureText(const std::optional<platform::Error>& error)
{
    // Here cancellation is tested before the text, unlike in showFailureMessage, so a cancelled
    // load never yields a failure text.
    if (error && error->code == platform::Error::kCancelled)
        return std::nullopt;
    // A transfer that failed (no connection, an error status) is the
    // network's; the service's own refusals say what they are.
    std::string description = error && error->domain != platform::Error::kURLErrorDomain ? error->localizedDescription() : std::string();
    return description.empty() ? std::string(kFailureText) : description;
}

void attachPullToRefresh(ui::ScrollView& scrollView, std::function<std::string()> loadingSubtitle, Block refresh)
{
    // The handler holds the scroll view weakly so that it does not keep the view alive. The
    // pointer is to the ui::View base, hence the cast inside.
    std::weak_ptr<ui::View> weak = scrollView.weak_from_this();
    UIScrollViewDropspin::addPullToRefreshWithActionHandler(scrollView,
        [weak, loadingSubtitle = std::move(loadingSubtitle), refresh = std::move(refresh)] {
            if (auto sv = std::dynamic_pointer_cast<ui::ScrollView>(weak.lock())) {
                // The subtitle is asked for at each pull, so it can change between refreshes; a
                // missing function gives an empty one.
                if (DropspinView* band = UIScrollViewDropspin::pullToRefreshView(*sv))
                    band->setSubtitle(loadingSubtitle ? loadingSubtitle() : std::string(), DropspinView::kStateLoading);
            }
            // Runs even when the scroll view is gone, so `refresh` must guard whatever it uses.
            if (refresh)
                refresh();
        });
}

std::shared_ptr<ui::Label> makeLoadMoreLabel()
{
    auto label = ui::View::make<ui::Label>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), 33 });
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(ui::Color::white(0.4));
    label->setText(kLoadMoreText);
    return label;
}

void configLoadMoreLabel(ui::ScrollView& scrollView)
{
    // The footer must already be attached when this is called, or the label is not set.
    if (auto* footer = ui::InfiniteScrollingView::of(scrollView))
        footer->setCustomView(makeLoadMoreLabel(), ui::InfiniteScrollingState::Triggered);
}

void stopPullToRefresh(ui::ScrollView& scrollView)
{
    if (DropspinView* band = UIScrollViewDropspin::pullToRefreshView(scrollView))
        band->stopAnimating();
}

void stopLoadMore(ui::ScrollView& scrollView)
{
    if (auto* footer = ui::InfiniteScrollingView::of(scrollView))
        footer->stopAnimating();
}

void setLoadMoreShowing(ui::ScrollView& scrollView, bool showing)
{
    if (auto* footer = ui::InfiniteScrollingView::of(scrollView))
        footer->setShowing(showing);
}

bool isLoading(const ui::ScrollView& scrollView)
{
    DropspinView* band = UIScrollViewDropspin::pullToRefreshView(scrollView);
    auto* footer = ui::InfiniteScrollingView::of(scrollView);
    return (band && band->isAnimating()) || (footer && footer->isAnimating());
}

void cancelPreviousHttpRequest(ui::ScrollView& scrollView)
{
    // The cancel below goes to the shared client and names no list, so an idle list must return
    // here or it would stop requests that others are waiting for.
    if (!isLoading(scrollView))
        return;
    stopPullToRefresh(scrollView);
    stopLoadMore(scrollView);
    ZAVOBaseHttpRequest::sharedClient().cancelAllHttpRequest();
}

std::shared_ptr<ui::ImageView> makeNoContentImageView(const ui::View& over, const std::string& text)
{
    auto picture = ui::View::make<ui::ImageView>();
    auto image = ui::Image::imageNamed(kNoContentImageName);
    picture->setImage(image);
    picture->setSize(over.size());
    // The centre is in the coordinates of the superview of `over`, so the picture belongs in that
    // same superview.
    picture->setCenter(over.center());
    picture->setTag(kNoContentTag);
    picture->setContentMode(ui::ContentMode::Center);
    if (!text.empty()) {
        double imageHeight = image ? image->size().height : 0;
        // The image is drawn in the middle, so the line starts 8 points under its lower edge: in a
        // picture 400 high with an image 100 high, at 200 + 50 + 8 = 258. Without an image it
        // starts at 208.
        auto line = ui::View::make<ui::Label>(ui::Rect { 0, picture->height() / 2 + imageHeight / 2 + 8, picture->width(), 20 });
        line->setText(text);
        line->setFont(ui::Font::systemFontOfSize(14));
        line->setTextColor(ui::Color::white(0.6));
        line->setTextAlignment(ui::TextAlignment::Center);
        line->setBackgroundColor(ui::Color::clear());
        line->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
        picture->addSubview(line);
    }
    return picture;
}

std::string noContentText(const ui::View& picture)
{
    // Finds the line that makeNoContentImageView added, by type; the first label counts, and a
    // picture made without text gives an empty string.
    for (auto& view : picture.subviews())
        if (auto line = std::dynamic_pointer_cast<ui::Label>(view))
            return line->text();
    return {};
}

void animateAppearingCell(ui::View& cell, const ui::IndexPath& indexPath, const std::vector<ui::IndexPath>& visible,
    ui::Size from)
{
    // The cell's own path is skipped because `visible` may already hold it. With rows 0 to 5
    // visible, row 6 animates; row 2 coming back above rows 3 to 8 does not. As the search starts
    // from row 0 of section 0, that row never animates.
    ui::IndexPath last { 0, 0 };
    for (auto& ip : visible)
        if (ip != indexPath)
            last = std::max(last, ip);
    if (indexPath > last) {
        cell.setTransform(ui::AffineTransform::scale(from.width, from.height));
        ui::View* target = &cell;
        ui::Animator::animate(kAppearDuration, [target] { target->setTransform({}); });
    } else if (!ui::Animator::isAnimating(&cell)) {
        // A reused cell keeps no scale from an animation cut short.
        cell.setTransform({});
    }
}

void keepClearOfBarAtEnd(ui::ScrollView& scrollView, double bottomInset)
{
    double y = scrollView.contentOffset().y;
    // Content 1000 high in a view of 600 ends at offset 400: from there on the inset is set, and
    // between 0 and 400 it is cleared. Content shorter than the view has a negative end, so it
    // gets the inset at offset 0. Above the top neither branch runs and the inset stays.
    double end = scrollView.contentSize().height - scrollView.height();
    if (y >= end && y >= 0)
        scrollView.setContentInset({ 0, 0, bottomInset, 0 });
    else if (y < end && y > 0)
        scrollView.setContentInset({ 0, 0, 0, 0 });
}

void applySectionChange(ui::TableView& table, size_t sectionIndex, platform::store::ChangeType type)
{
    using platform::store::ChangeType;
    // Other change types leave the sections as they are.
    if (type == ChangeType::Insert)
        table.insertSections({ int64_t(sectionIndex) }, ui::TableViewRowAnimation::Fade);
    else if (type == ChangeType::Delete)
        table.deleteSections({ int64_t(sectionIndex) }, ui::TableViewRowAnimation::Fade);
}

void applyObjectChange(ui::TableView& table, std::optional<platform::store::IndexPath> indexPath,
    platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath)
{
    using platform::store::ChangeType;
    // The store and the table have separate index path types, so each path is converted before
    // use.
    auto row = [](const platform::store::IndexPath& ip) { return ui::IndexPath { int64_t(ip.section), int64_t(ip.row) }; };
    switch (type) {
    case ChangeType::Insert:
        if (newIndexPath)
            table.insertRows({ row(*newIndexPath) }, ui::TableViewRowAnimation::Automatic);
        break;
    case ChangeType::Delete:
        if (indexPath)
            table.deleteRows({ row(*indexPath) }, ui::TableViewRowAnimation::Fade);
        break;
    case ChangeType::Move:
        // A move needs both paths; with one missing, the table is left unchanged rather than half
        // updated.
        if (indexPath && newIndexPath) {
            table.deleteRows({ row(*indexPath) }, ui::TableViewRowAnimation::Automatic);
            table.insertRows({ row(*newIndexPath) }, ui::TableViewRowAnimation::Automatic);
        }
        break;
    case ChangeType::Update:
        if (indexPath)
            table.reloadRows({ row(*indexPath) }, ui::TableViewRowAnimation::Automatic);
        break;
    }
}

using platform::store::key;

std::shared_ptr<ZAVOBaseTableCell> makeNamedCell(const std::string& viewName)
{
    auto view = ZAVOScreenRegistry::shared().makeView(viewName);
    auto cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(view);
    // An unmade view returns null without this log; the error is for a view that was made but has
    // the wrong type.
    if (view && !cell)
        platform::log::error("{} is no row cell", viewName);
    return cell;
}

platform::store::Predicate sentByTheService()
{
    // A row that never got a number from the service has none at all.
    return key("seqId") != 0 && key("seqId") != nullptr;
}

// Takes the number from the last fetched row, so the result depends on the controller's sort
// order. No controller, no rows, or a value that is not an int64_t gives 0.
int64_t lastSeqId(ZAVOBaseViewWithTableView& list)
{
    auto controller = list.fetchedResultsController();
    if (!controller)
        return 0;
    auto rows = controller->fetchedObjects();
    if (rows.empty() || !rows.back())
        return 0;
    // By name: the lists page questions, answers and articles alike.
    auto seqId = rows.back()->valueForKey("seqId");
    auto* number = std::get_if<int64_t>(&seqId);
    return number ? *number : 0;
}

namespace {

// Either indicator may have started the request, so both are stopped.
void stopPageIndicators(ZAVOBaseViewWithTableView& list)
{
    auto& table = *list.tableview();
    stopPullToRefresh(table);
    stopLoadMore(table);
}

} // namespace

void firstPageCame(ZAVOBaseViewWithTableView& list)
{
    list.dropLoadFailure();
    stopPageIndicators(list);
    // A first page assumes that more follows; nextPageCame later sets the real answer.
    list.setHasMore(true);
    dismissAfterPageOf(list);
}

void nextPageCame(ZAVOBaseViewWithTableView& list, bool hasMore)
{
    dismissAfterPageOf(list);
    list.setHasMore(hasMore);
    stopPageIndicators(list);
}

void pageFailed(ZAVOBaseViewWithTableView& list, const std::optional<platform::Error>& error, bool firstPage)
{
    showFailureMessage(error);
    stopPageIndicators(list);
    // A failed later page gives only the message and leaves the list's has-more flag as it was.
    // Only a first page also checks for the empty picture and shows the failure in the page.
    if (firstPage) {
        list.checkNoContentView();
        list.showLoadFailure(error);
    }
}

std::function<void()> firstPageCallback(ListRef list, std::function<void(ZAVOBaseViewWithTableView&)> then)
{
    return [list, then = std::move(then)] {
        auto* self = list.get();
        if (!self)
            return;
        // Holds the list until the lambda ends, since `then` still needs it after firstPageCame
        // and either call could release its last owner.
        auto keep = self->weak_from_this().lock();
        firstPageCame(*self);
        if (then)
            then(*self);
    };
}

std::function<void(bool hasMore)> nextPageCallback(ListRef list)
{
    return [list](bool hasMore) {
        // A reply that arrives after the list has gone is dropped.
        if (auto* self = list.get())
            nextPageCame(*self, hasMore);
    };
}

std::function<void(const platform::Error& error)> pageFailedCallback(ListRef list, bool firstPage)
{
    return [list, firstPage](const platform::Error& error) {
        if (auto* self = list.get())
            pageFailed(*self, error, firstPage);
    };
}

} // namespace ZAVOListSupport
