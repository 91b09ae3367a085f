/*
 * Lists stored TalentDTO rows in a table, highest seqId first, and marks those whose user the
 * signed-in account already follows. The rows come from a fetched results controller, which is set
 * up before the first refresh. A first page that arrives starts the marking, which works from
 * stored follow rows and fetches them only when there are none. Callbacks reach the list through
 * weakSelf, so a reply that comes after the list is gone leaves it alone.
 */
#include "community/ZAVOMasterTableView.h"

#include "community/ZAVOMasterCell.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOFollowAction.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/account/Follows.h"
#include "service/community/Talent.h"
#include "service/community/TalentDTO.h"

using namespace platform::store;

namespace {

Context& context() { return Context::defaultContext(); }

std::vector<std::shared_ptr<Fans>> myFollowRows(int32_t uid)
{
    // Both conditions matter: masterUid picks whose relations these are, and fansType keeps only
    // the rows of people that user follows.
    return context().fetch<Fans>(key("masterUid") == uid && key("fansType") == int16_t(Fans::kFollows));
}

// The talent's `Follows` row, made when missing, set to followed.
void storeFollowed(int32_t uid)
{
    auto row = context().findFirst<Follows>(key("toUid") == uid);
    // Looking before inserting keeps a repeated marking pass from adding a second row for the same
    // toUid.
    if (!row) {
        row = context().insert<Follows>();
        row->setToUid(uid);
    }
    row->setStatus(1);
}

} // namespace

ZAVOMasterTableView::ZAVOMasterTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    registerCellClass<ZAVOMasterCell>(ZAVOMasterCell::kReuseIdentifier);
    tableview()->setRowHeight(ZAVOMasterCell::kRowHeight);
    // This class's own members: the list is whole enough for them here.
    ZAVOMasterTableView::initfetchedResultsController();
    // Asked only after the controller has fetched, so a list with stored talents shows them at
    // once without the loading HUD over them.
    if (!hasData())
        HUDZAVOAddition::showLoading();
    ZAVOMasterTableView::refresh();
}

void ZAVOMasterTableView::initfetchedResultsController()
{
    FetchedResultsController::deleteCacheWithName({});
    // Descending seqId puts the lowest number in the last row, which is where retrieveMore reads
    // its mark.
    auto request = FetchRequest::of<TalentDTO>({}, { SortDescriptor("seqId", false) }, 20);
    request.fetchBatchSize = 20;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), context(), std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOMasterTableView::refresh()
{
    // On success the base class's block runs first, then load-more is switched on whatever the
    // number of rows, and only then are follows marked, because the marking reads the talents back
    // from the store.
    auto done = refreshSuccessBlock();
    auto list = weakSelf();
    TalentDTO::retrieveAllTalentDTOSuccess(
        [done, list] {
            done();
            if (auto* self = static_cast<ZAVOMasterTableView*>(list.get())) {
                self->setHasMore(true);
                self->markFollowedTalents();
            }
        },
        refreshFailureBlock());
}

void ZAVOMasterTableView::retrieveMore()
{
    // The mark stays 0 when there are no rows or the last one has no talent. After a page numbered
    // 500 down to 481 it is 481.
    int64_t mark = 0;
    if (auto controller = fetchedResultsController()) {
        auto rows = controller->fetchedObjects();
        auto last = rows.empty() ? nullptr : std::dynamic_pointer_cast<TalentDTO>(rows.back());
        if (last && last->talent())
            mark = last->talent()->seqId();
    }
    TalentDTO::retrieveMoreTalentDTOWithSeqId(mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

// Matches each follow row to a talent by uid. It returns false when nobody is signed in or either
// set is empty; true means the pass ran and the table was redrawn, even if no uid matched.
bool ZAVOMasterTableView::applyFollowMarks()
{
    auto me = Account::me();
    if (!me)
        return false;
    auto talents = context().fetch<TalentDTO>();
    auto follows = myFollowRows(me->uid());
    if (talents.empty() || follows.empty())
        return false;
    for (const auto& follow : follows) {
        auto followed = follow->toUser();
        if (!followed)
            continue;
        for (const auto& talent : talents) {
            auto user = talent->user();
            if (user && user->uid() == followed->uid()) {
                user->setFollowStatus(1);
                storeFollowed(user->uid());
                // The search ends at the first talent with this uid, so one follow marks at most
                // one row's user.
                break;
            }
        }
    }
    // The marks are written to Account and Follows rows, not to the TalentDTO rows the controller
    // fetches, so the table is redrawn explicitly.
    tableview()->reloadData();
    return true;
}

// A single stored follow row is enough to skip the request. When the request is made and fails,
// the talents stay unmarked and no message appears.
void ZAVOMasterTableView::markFollowedTalents()
{
    auto me = Account::me();
    if (!me || context().fetch<TalentDTO>().empty())
        return;
    if (!myFollowRows(me->uid()).empty()) {
        applyFollowMarks();
        return;
    }
    auto list = weakSelf();
    Fans::retrieveAllNoticedFromMeReceivedWithUid(me->uid(),
        [list] {
            if (auto* self = static_cast<ZAVOMasterTableView*>(list.get()))
                self->applyFollowMarks();
        },
        [](const platform::Error&) {});
}

std::shared_ptr<ui::TableViewCell> ZAVOMasterTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<ZAVOMasterCell>(
        tableView.dequeueReusableCell(ZAVOMasterCell::kReuseIdentifier, indexPath));
    setMasterCell(*cell, indexPath);
    return cell;
}

// Cells are reused, so the follow block is replaced for each row. It holds the cell weakly because
// the cell owns the block, and a strong reference would keep the cell alive through itself.
void ZAVOMasterTableView::setMasterCell(ZAVOMasterCell& cell, const ui::IndexPath& indexPath)
{
    auto dto = std::dynamic_pointer_cast<TalentDTO>(objectAtIndexPath(indexPath));
    cell.setTalentDTO(dto);
    auto list = weakSelf();
    std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
    std::weak_ptr<TalentDTO> weakDto = dto;
    cell.setFollowBlock([list, weakCell, weakDto](int16_t status) {
        auto dto = weakDto.lock();
        auto user = dto ? dto->user() : nullptr;
        // The direction comes from the status the cell passes in, not from a new look at the
        // store: 1 or more means this tap unfollows.
        const bool followed = status >= 1;
        // A list that no longer exists counts as quiet, so late replies show no HUD. The cell is
        // still refreshed on success, since only the messages depend on this.
        auto quiet = [list] {
            auto* self = static_cast<ZAVOMasterTableView*>(list.get());
            return !self || self->viewDissappear();
        };
        // Account's follow and unfollow keep every stored copy of her
        // relation in step (`Follows`, her follow list's rows) before the
        // row hears of it.
        ZAVOFollowAction::perform(user ? user->uid() : 0, followed,
            [quiet, weakCell, message = followed ? "取消关注成功" : "加关注成功"] {
                if (auto cell = std::static_pointer_cast<ZAVOMasterCell>(weakCell.lock()))
                    cell->refresh();
                if (!quiet())
                    HUDZAVOAddition::showResult(ui::HUDStyle::Success, message);
            },
            [quiet, fallback = followed ? "取消关注失败" : "加关注失败"](const platform::Error& error) {
                if (!quiet())
                    ZAVOListSupport::showFailureMessage(error, fallback);
            });
    });
    cell.refresh();
}

void ZAVOMasterTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto dto = std::dynamic_pointer_cast<TalentDTO>(objectAtIndexPath(indexPath));
    if (auto user = dto ? dto->user() : nullptr)
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(user->uid(), false);
}
