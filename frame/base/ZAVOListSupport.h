#pragma once
// What the base table screen, the base list and the base grid share: the
// standard failure message, the load-more label, the empty-list picture,
// attaching pull-to-refresh and load-more with their standard actions, the
// cancel of running loads and the appearing-row animation; and what the
// paged lists of every area share: the paging mark of the next page and the
// page callbacks of the lists that hand the entity class their own instead
// of the base list's.
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/foundation/Error.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/Predicate.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/InfiniteScrollingView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class Label;
class ScrollView;
class TableView;
class View;
} // namespace ui

class ZAVOBaseTableCell;
class ZAVOBaseViewWithTableView;

namespace ZAVOListSupport {

inline constexpr int64_t kNoContentTag = 1234;
inline constexpr const char* kNoContentImageName = "任何地方空白页面";
inline constexpr const char* kLoadMoreText = "上拉加载更多";
inline constexpr const char* kFailureText = "网络不给力";
// The HUD goes this long after a page came.
inline constexpr double kHUDDismissDelay = 0.5;
inline constexpr double kAppearDuration = 0.4;

using Block = std::function<void()>;
using HasMoreBlock = std::function<void(bool hasMore)>;
using FailureBlock = std::function<void(const std::optional<platform::Error>& error)>;

// The error's description in the HUD's error form when it has one; a
// cancelled request (-999) without one only dismisses the HUD; anything
// else, a missing error included, shows "网络不给力".
void showFailureMessage(const std::optional<platform::Error>& error);
// The same with an action's own text in place of "网络不给力".
void showFailureMessage(const std::optional<platform::Error>& error, const std::string& fallback);

// Takes the HUD away when it shows the loading form; a message keeps its
// time (a page whose loads end one by one says a failure once and lets it
// be read).
void dismissLoading();
// What a list whose page came does with the HUD: kHUDDismissDelay later it
// goes, unless the list is then out of sight (its page covered by another
// or on another tab): the loading form on screen is the shown page's.
void dismissAfterPageOf(const ui::View& list);

// What a failed load says where its content would be: nothing for a
// cancelled request, "网络不给力" for a transfer that failed, else the
// service's description of its refusal ("网络不给力" without one).
std::optional<std::string> loadFailureText(const std::optional<platform::Error>& error);

// Pull-to-refresh whose action sets the band's loading subtitle to
// `loadingSubtitle()` and then runs `refresh`.
void attachPullToRefresh(ui::ScrollView& scrollView, std::function<std::string()> loadingSubtitle, Block refresh);
// Pull-to-refresh and load-more as the object's hooks allow: `lookup`
// gives the screen or list while it lives (null after), and the actions
// send its refresh and retrieveMore; `configLoadMoreLabel` runs once
// load-more is attached.
template<class Lookup>
void attachHookControls(ui::ScrollView& scrollView, Lookup lookup, std::function<std::string()> loadingSubtitle,
    const Block& configLoadMoreLabel)
{
    auto* object = lookup();
    if (dynamic_cast<ZAVOViewControllerProtocol*>(object)) {
        attachPullToRefresh(scrollView, std::move(loadingSubtitle), [lookup] {
            if (auto* hook = dynamic_cast<ZAVOViewControllerProtocol*>(lookup()))
                hook->refresh();
        });
    }
    if (dynamic_cast<ZAVORetrieveMoreProtocol*>(object)) {
        ui::InfiniteScrollingView::add(scrollView, [lookup] {
            if (auto* hook = dynamic_cast<ZAVORetrieveMoreProtocol*>(lookup()))
                hook->retrieveMore();
        });
        if (configLoadMoreLabel)
            configLoadMoreLabel();
    }
}

// The label "上拉加载更多" (screen width by 33, centred, system 14, grey
// 0.4, clear), the load-more footer's view for its triggered state; nothing
// when the scroll view has no footer.
void configLoadMoreLabel(ui::ScrollView& scrollView);
std::shared_ptr<ui::Label> makeLoadMoreLabel();

// Each does nothing when the scroll view lacks the band or the footer.
void stopPullToRefresh(ui::ScrollView& scrollView);
void stopLoadMore(ui::ScrollView& scrollView);
void setLoadMoreShowing(ui::ScrollView& scrollView, bool showing);
bool isLoading(const ui::ScrollView& scrollView);
// A detail page's list under a floating bar: scrolled to its end (offset
// not negative) it gets `bottomInset` at the foot so the last row clears
// the bar; scrolled back above the end (offset positive) none.
void keepClearOfBarAtEnd(ui::ScrollView& scrollView, double bottomInset);

// When the band or the footer is animating: stops both and cancels every
// request of the request-type-1 client. Otherwise nothing.
void cancelPreviousHttpRequest(ui::ScrollView& scrollView);

// A new empty-list picture with the size and centre of `over`, tag 1234,
// drawn at its own size in the middle; with a text ("暂无商品"), that line
// under the picture, so that an empty list says what it lacks.
std::shared_ptr<ui::ImageView> makeNoContentImageView(const ui::View& over, const std::string& text = {});
// The line under the picture ("" without one).
std::string noContentText(const ui::View& picture);

// A cell shown after the last of the other visible ones (by section, then
// row) starts scaled by `from` and grows to full size over 0.4 s; others
// show at full size at once.
void animateAppearingCell(ui::View& cell, const ui::IndexPath& indexPath, const std::vector<ui::IndexPath>& visible,
    ui::Size from);

// A table that follows a fetched-results list in place, between the
// table's beginUpdates and endUpdates: a section inserted or deleted (fade),
// a row inserted (automatic), deleted (fade), moved (deleted and inserted)
// or reloaded.
void applySectionChange(ui::TableView& table, size_t sectionIndex, platform::store::ChangeType type);
void applyObjectChange(ui::TableView& table, std::optional<platform::store::IndexPath> indexPath,
    platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath);

// A row cell another area registered by name in the screen registry (made
// without arguments: no model yet); null, logged, when the name is not
// registered or makes no row cell.
std::shared_ptr<ZAVOBaseTableCell> makeNamedCell(const std::string& viewName);

// Rows the service has numbered: a seqId that is there and not 0 (a row
// made on this device keeps 0 until the service accepted it, and must not
// show as posted).
platform::store::Predicate sentByTheService();
// The seqId of the list's last row, 0 when it has none (or the row has no
// seqId): the next page's "maxSeqId".
int64_t lastSeqId(ZAVOBaseViewWithTableView& list);

// The paged lists' own callbacks (the base list's counting, dates and
// empty picture are not theirs):
// a first page came: both indicators stop, load-more shows, the HUD goes
// after 0.5 s;
void firstPageCame(ZAVOBaseViewWithTableView& list);
// a next page came: the HUD goes after 0.5 s, load-more shows exactly when
// more pages exist, both indicators stop;
void nextPageCame(ZAVOBaseViewWithTableView& list, bool hasMore);
// a page failed: the standard message, both indicators stop, and after a
// first page the empty-list picture where there are no rows.
void pageFailed(ZAVOBaseViewWithTableView& list, const std::optional<platform::Error>& error, bool firstPage);

// The same, as callbacks for the entity classes that hold the list weakly;
// `then` runs after a first page came, while the list lives.
using ListRef = ZAVOWeakRef<ZAVOBaseViewWithTableView>;
std::function<void()> firstPageCallback(ListRef list, std::function<void(ZAVOBaseViewWithTableView&)> then = {});
std::function<void(bool hasMore)> nextPageCallback(ListRef list);
std::function<void(const platform::Error& error)> pageFailedCallback(ListRef list, bool firstPage);

} // namespace ZAVOListSupport
