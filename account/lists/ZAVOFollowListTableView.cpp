/*
 * Shows the users one user follows, or that user's fans, from stored Fans rows picked by owner,
 * list type and status. refresh and retrieveMore ask for pages, the fetch request decides what is
 * listed and in which order, and setFansCell binds a row to its cell. On the owner's own list the
 * cell also gets a block leading to follow, which sends the change and redraws the cell from the
 * row. The follow type decides which end of the relation is shown: user for fans, toUser
 * otherwise.
 */
#include "account/lists/ZAVOFollowListTableView.h"

#include "account/lists/ZAVOFollowTableCell.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"

using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

namespace {

platform::store::Context& listContext()
{
    return platform::store::Context::defaultContext();
}

} // namespace

ZAVOFollowListTableView::ZAVOFollowListTableView(ui::Rect frame, int32_t uid, uint32_t followType)
    : ZAVOBaseViewWithTableView(frame)
    , m_uid(uid)
    , m_followType(followType)
{
    registerCellClass<ZAVOFollowTableCell>(kReuseIdentifier);
    // Asked for only when no relation is stored at all; the callbacks are null because nothing in
    // this list waits for the answer.
    if (listContext().fetch<Follows>().empty())
        Follows::retrieveAllFollowsSuccess(nullptr, nullptr);
    // Only this list's own rows are forgotten: the message centre's
    // conversations and other users' lists stay.
    for (auto& row : listContext().fetch<Fans>(key("masterUid") == m_uid && key("fansType") == fansType()))
        listContext().deleteObject(row);
}

bool ZAVOFollowListTableView::isFansList() const
{
    return m_followType == ZAVOFollowTableCell::kFansList;
}

bool ZAVOFollowListTableView::isOwnList() const
{
    // The uid must be positive, so that a list without a uid is not taken for one's own when
    // currentUid() is 0 too.
    return m_uid > 0 && currentUid() == m_uid;
}

int16_t ZAVOFollowListTableView::fansType() const
{
    return isFansList() ? int16_t(Fans::kFans) : int16_t(Fans::kFollows);
}

void ZAVOFollowListTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    // Status 0 is listed on the follow list only: a row unfollowed there drops to 0 and has to
    // stay, so that it can be followed again in place.
    auto statuses = isFansList() ? (key("status") == 1 || key("status") == 2)
                                 : (key("status") == 0 || key("status") == 1 || key("status") == 2);
    // The descending seqId order is also what retrieveMore relies on to find its mark in the last
    // row.
    auto request = FetchRequest::of<Fans>(key("masterUid") == m_uid && key("fansType") == fansType() && statuses,
        { SortDescriptor("seqId", false) });
    fetchWithRequest(std::move(request));
}

void ZAVOFollowListTableView::refresh()
{
    // Nothing can be asked for without a uid, but the refresh is still reported as done.
    if (m_uid < 1) {
        refreshSuccessBlock()();
        return;
    }
    auto weak = weakSelf();
    auto success = refreshSuccessBlock();
    // The reply may come after the list is gone, hence the weak reference. The flag is set after
    // the success block, so true is the value that stands after a successful refresh.
    auto done = [weak, success] {
        success();
        if (auto* self = weak.get())
            self->setHasMore(true);
    };
    if (isFansList())
        Fans::retrieveAllNoticedToMeReceivedWithUid(m_uid, done, refreshFailureBlock());
    else
        Fans::retrieveAllNoticedFromMeReceivedWithUid(m_uid, done, refreshFailureBlock());
}

void ZAVOFollowListTableView::retrieveMore()
{
    if (m_uid < 1) {
        retrieveMoreSuccessBlock()(false);
        return;
    }
    // The last row has the smallest seqId: with rows 9, 7 and 3 the mark is 3. With nothing listed
    // it stays 0.
    int64_t mark = 0;
    auto results = fetchedResultsController();
    if (results && !results->fetchedObjects().empty())
        if (auto last = std::dynamic_pointer_cast<Fans>(results->fetchedObjects().back()))
            mark = last->seqId();
    if (isFansList())
        Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(mark, m_uid, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
    else
        Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(mark, m_uid, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

std::shared_ptr<ui::TableViewCell> ZAVOFollowListTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOFollowTableCell>(tableView.dequeueReusableCell(kReuseIdentifier, indexPath));
    if (!cell)
        return nullptr;
    setFansCell(*cell, indexPath);
    return cell;
}

void ZAVOFollowListTableView::setFansCell(ZAVOFollowTableCell& cell, const ui::IndexPath& indexPath)
{
    auto row = std::dynamic_pointer_cast<Fans>(objectAtIndexPath(indexPath));
    cell.setModel(row ? (isFansList() ? row->user() : row->toUser()) : nullptr);
    int32_t status = row ? row->status() : 0;
    if (row && isOwnList()) {
        cell.setFollowType(m_followType);
        cell.setStatus(status);
        auto weak = weakSelf();
        // The cell keeps the block, so a strong reference to the cell inside it would keep the
        // cell alive for good.
        std::weak_ptr<ZAVOFollowTableCell> weakCell = std::static_pointer_cast<ZAVOFollowTableCell>(cell.shared_from_this());
        // The status is captured as the button shows it now, so a tap acts on what the user saw. A
        // changed row needs its cell bound again before the next tap.
        cell.setFollowBlock([weak, row, status, weakCell] {
            if (auto* self = dynamic_cast<ZAVOFollowListTableView*>(weak.get()))
                self->follow(row, status, weakCell);
        });
    } else {
        // Cells are reused, so a block left from an earlier row is cleared.
        cell.setFollowBlock(nullptr);
    }
    cell.refresh();
}

void ZAVOFollowListTableView::follow(const std::shared_ptr<Fans>& row, int32_t status,
    const std::weak_ptr<ZAVOFollowTableCell>& weakCell)
{
    auto account = isFansList() ? row->user() : row->toUser();
    if (!account || row->isDeleted())
        return;
    // Follow when the owner does not follow that user now (as the row
    // shows it).
    bool follow = isFansList() ? status == 1 : status == 0;
    // The follow wrote the new relation to the row (Account's follow keeps
    // her rows in step, whichever page follows): the row redraws from it.
    auto done = [row, account, weakCell, message = follow ? "加关注成功" : "取消关注成功"] {
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, message);
        // By the time the reply comes the cell may show another user or the row may be deleted; in
        // both cases the redraw is skipped.
        if (auto cell = weakCell.lock(); cell && cell->model() == account && !row->isDeleted()) {
            cell->setStatus(row->status());
            cell->refresh();
        }
    };
    auto failed = [message = follow ? "未能加关注" : "未能取消关注"](const platform::Error&) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, message);
    };
    // This comes before the HUD: a second tap during a running request ends here, without showing
    // a HUD that no callback of its own would replace.
    if (ZAVOFollowAction::isBusy(account->uid()))
        return;
    ui::HUD::show();
    // The second argument is the reverse of follow: a fan at status 2 gives follow false, so true
    // is passed and the relation is deleted.
    ZAVOFollowAction::perform(account->uid(), !follow, std::move(done), std::move(failed));
}

void ZAVOFollowListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto row = std::dynamic_pointer_cast<Fans>(objectAtIndexPath(indexPath));
    if (!row)
        return;
    auto account = isFansList() ? row->user() : row->toUser();
    if (account && account->uid() > 0)
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(account->uid(), false);
}
