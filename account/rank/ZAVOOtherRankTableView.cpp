/*
 * Lists the stored rank rows of one list type and refreshes them from the service. Construction
 * registers the cell and calls pullDate, whose reply reaches the table through the store rather
 * than through the callback. The callbacks hold the list weakly and only settle the loading form,
 * the empty picture and the failure.
 */
#include "account/rank/ZAVOOtherRankTableView.h"

#include "account/rank/ZAVOBaseRankCell.h"
#include "account/rank/ZAVORankRows.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/account/AccountRankRow.h"

using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

ZAVOOtherRankTableView::ZAVOOtherRankTableView(ui::Rect frame, int16_t accountType)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountType(accountType)
{
    tableview()->registerCell(ZAVOBaseRankCell::kReuseIdentifier, [] { return std::make_shared<ZAVOBaseRankCell>(); });
    tableview()->setRowHeight(ZAVOBaseRankCell::kHeight);
    pullDate();
}

void ZAVOOtherRankTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    // The list type keeps the ranks apart in the shared store. Counts of 9, 7 and 9 with reply
    // orders 0, 1 and 2 come out as 0, 2, 1.
    fetchWithRequest(FetchRequest::of<AccountRankRow>(key("listType") == m_accountType,
        { SortDescriptor("count", false), SortDescriptor("replyOrder", true) }));
}

void ZAVOOtherRankTableView::pullDate()
{
    bool cached = !platform::store::Context::defaultContext().fetch<AccountRankRow>(key("listType") == m_accountType).empty();
    // With cached rows the user already has something to read, so the loading form stays away.
    if (!cached)
        ui::HUD::show();
    auto weak = weakSelf();
    Account::retrieveAllGloriousWithType(m_accountType, [weak] {
        // Dismissed before the list is looked up, so the loading form goes even when the list has
        // been released meanwhile.
        HUDZAVOAddition::dismiss();
        if (auto* self = weak.get()) {
            self->dropLoadFailure();
            self->checkNoContentView();
        }
    },
        [weak](const platform::Error& error) {
            // A cancel is not reported as a failure and leaves the list's content as it is.
            if (error.code == platform::Error::kCancelled) {
                HUDZAVOAddition::dismiss();
                return;
            }
            HUDZAVOAddition::showResult(ui::HUDStyle::Error, ZAVORankRows::kFailureText);
            if (auto* self = weak.get()) {
                self->checkNoContentView();
                self->showLoadFailure(error);
            }
        });
}

double ZAVOOtherRankTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ZAVOBaseRankCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ZAVOOtherRankTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOBaseRankCell>(tableView.dequeueReusableCell(ZAVOBaseRankCell::kReuseIdentifier, indexPath));
    auto row = std::dynamic_pointer_cast<AccountRankRow>(objectAtIndexPath(indexPath));
    if (!cell || !row || !row->account())
        return cell;
    auto weak = weakSelf();
    // The rank is the row's position plus one, so users with equal counts still get different
    // numbers. The callback answers true once the list is released or marked as gone.
    ZAVOBaseRankCell::setUp(*cell, row->account(), m_accountType, int32_t(indexPath.row + 1), row->count(), [weak] {
        auto* self = dynamic_cast<ZAVOOtherRankTableView*>(weak.get());
        return !self || self->viewDissappear();
    });
    return cell;
}

void ZAVOOtherRankTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto row = std::dynamic_pointer_cast<AccountRankRow>(objectAtIndexPath(indexPath)))
        ZAVORankRows::openProfile(row->account());
}
