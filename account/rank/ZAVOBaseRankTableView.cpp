/*
 * Fills one table with one of three account lists, chosen by the type given at construction.
 * Counting the rows starts the request; the reply is stored and the table reloaded, which counts
 * the rows again, this time from the stored list. Success and failure both end in the
 * empty-picture check, and a retry clears the asked flag and takes the same path again. Cells and
 * taps read the stored list directly, so they never start a request.
 */
#include "account/rank/ZAVOBaseRankTableView.h"

#include "account/rank/ZAVOBaseRankCell.h"
#include "account/rank/ZAVORankRows.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"

ZAVOBaseRankTableView::ZAVOBaseRankTableView(ui::Rect frame, int16_t accountType)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountType(accountType)
{
    // Shown before any request exists; the success handler, the failure handler or the
    // unknown-type branch below takes it down.
    ui::HUD::show();
    tableview()->registerCell(ZAVOBaseRankCell::kReuseIdentifier, [] { return std::make_shared<ZAVOBaseRankCell>(); });
    tableview()->setRowHeight(ZAVOBaseRankCell::kHeight);
}

const std::vector<std::shared_ptr<Account>>& ZAVOBaseRankTableView::accounts()
{
    // One request for the table's life: an empty reply is not asked again.
    if (m_accounts.empty() && !m_asked) {
        // Set before the request goes out, because the reload after an empty reply counts the rows
        // again and would otherwise ask without end.
        m_asked = true;
        auto weak = weakSelf();
        auto success = [weak](const std::vector<Account::Ptr>& accounts) {
            // Dismissed before the check for the table, so the indicator goes away even when the
            // table was destroyed while the request ran.
            HUDZAVOAddition::dismiss();
            auto* self = dynamic_cast<ZAVOBaseRankTableView*>(weak.get());
            if (!self)
                return;
            // The list must be in place before the reload, which reads its size through
            // accounts().
            self->m_accounts = accounts;
            self->dropLoadFailure();
            self->tableview()->reloadData();
            self->checkNoContentView();
        };
        auto failure = noContentViewBlock();
        switch (m_accountType) {
        case 11:
            Account::retrieveTotalRankListSuccess(success, failure);
            break;
        case 10:
            Account::retrieveYestdaylRankListSuccess(success, failure);
            break;
        case 9:
            Account::retrieveConsellerListSuccess(success, failure);
            break;
        default:
            // No request is made for other types, so no handler would ever take the indicator
            // down.
            HUDZAVOAddition::dismiss();
            break;
        }
    }
    return m_accounts;
}

std::function<void(const platform::Error&)> ZAVOBaseRankTableView::noContentViewBlock()
{
    auto weak = weakSelf();
    return [weak](const platform::Error& error) {
        // A cancel leaves rows and empty picture as they are, and the asked flag stays set until a
        // retry.
        if (error.isCancelled() || error.code == platform::Error::kCancelled) {
            HUDZAVOAddition::dismiss();
            return;
        }
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, ZAVORankRows::kFailureText);
        if (auto* self = weak.get()) {
            self->checkNoContentView();
            self->showLoadFailure(error);
        }
    };
}

void ZAVOBaseRankTableView::retryFirstPage()
{
    HUDZAVOAddition::showLoading();
    // Without this reset accounts() would return the empty list and send nothing. It also asks
    // only while the list is empty.
    m_asked = false;
    accounts();
}

void ZAVOBaseRankTableView::checkNoContentView()
{
    ZAVORankRows::showEmptyPicture(*this, m_accounts.empty());
}

int64_t ZAVOBaseRankTableView::numberOfSectionsInTableView(ui::TableView&)
{
    return 1;
}

int64_t ZAVOBaseRankTableView::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return static_cast<int64_t>(accounts().size());
}

double ZAVOBaseRankTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ZAVOBaseRankCell::kHeight;
}

std::shared_ptr<ui::TableViewCell> ZAVOBaseRankTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOBaseRankCell>(tableView.dequeueReusableCell(ZAVOBaseRankCell::kReuseIdentifier, indexPath));
    // A row outside the stored list gets the dequeued cell back without new content.
    if (!cell || indexPath.row < 0 || size_t(indexPath.row) >= m_accounts.size())
        return cell;
    auto weak = weakSelf();
    // Rows count from 0 and places from 1, so row 0 is set up as place 1.
    ZAVOBaseRankCell::setUp(*cell, m_accounts[size_t(indexPath.row)], m_accountType, int32_t(indexPath.row + 1), std::nullopt,
        [weak] {
            auto* self = dynamic_cast<ZAVOBaseRankTableView*>(weak.get());
            // A table that no longer exists counts as muted, so a late follow result stays silent.
            return !self || self->viewDissappear();
        });
    return cell;
}

void ZAVOBaseRankTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_accounts.size())
        ZAVORankRows::openProfile(m_accounts[size_t(indexPath.row)]);
}
