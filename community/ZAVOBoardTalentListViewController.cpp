#include "community/ZAVOBoardTalentListViewController.h"

#include "community/ZAVOTalentTableCell.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/Context.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/community/Board.h"

std::shared_ptr<ZAVOBoardTalentListViewController> ZAVOBoardTalentListViewController::makeWithArguments(
    const ZAVOScreenArguments& arguments)
{
    auto screen = ui::ViewController::make<ZAVOBoardTalentListViewController>();
    auto board = arguments.object<Board>("board");
    if (!board) {
        if (auto id = arguments.integer(ZAVOArgumentKeys::kBoardId); id && *id >= INT32_MIN && *id <= INT32_MAX) {
            board = platform::store::Context::defaultContext().findFirst<Board>(platform::store::key("boardId") == int32_t(*id));
            // A link or a fresh install names a board the store does not
            // hold yet: its details carry the moderators and talents.
            if (!board) {
                screen->m_fetching = true;
                screen->fetchBoard(int32_t(*id));
            }
        }
    }
    screen->setBoard(board);
    return screen;
}

void ZAVOBoardTalentListViewController::fetchBoard(int32_t boardId)
{
    std::weak_ptr<ZAVOBoardTalentListViewController> weak
        = std::static_pointer_cast<ZAVOBoardTalentListViewController>(shared_from_this());
    auto failed = [weak, boardId](const platform::Error& error) {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_fetching = false;
        self->m_fetchFailure = std::make_pair(boardId, error);
        self->showFetchFailure();
    };
    Board::retrieveDetailWithBoardId(boardId,
        [weak, failed](const Board::Ptr& fetched) {
            auto self = weak.lock();
            if (!self)
                return;
            if (!fetched) {
                failed(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode));
                return;
            }
            self->m_fetching = false;
            self->m_fetchFailure.reset();
            ZAVOListSupport::dismissLoading();
            self->hideLoadFailure();
            self->setBoard(fetched);
        },
        failed);
}

// Headings over nothing would look like a board without moderators: the
// page tells the failure and asks again (once it is in place).
void ZAVOBoardTalentListViewController::showFetchFailure()
{
    if (!m_fetchFailure || !isViewLoaded())
        return;
    auto [boardId, error] = *m_fetchFailure;
    std::weak_ptr<ZAVOBoardTalentListViewController> weak
        = std::static_pointer_cast<ZAVOBoardTalentListViewController>(shared_from_this());
    tableView()->setHidden(true);
    firstLoadFailed(error, [weak, boardId] {
        if (auto self = weak.lock()) {
            self->m_fetching = true;
            self->fetchBoard(boardId);
        }
    });
}

// While the board is on its way the page shows its loading form and no
// headings: "版主" and "活跃达人" over nothing would read as a board
// without them.
void ZAVOBoardTalentListViewController::showFetching()
{
    if (!isViewLoaded())
        return;
    tableView()->setHidden(m_fetching || m_fetchFailure.has_value());
    if (m_fetching)
        HUDZAVOAddition::showLoading();
}

void ZAVOBoardTalentListViewController::setBoard(std::shared_ptr<Board> board)
{
    m_board = std::move(board);
    if (!isViewLoaded())
        return;
    fillFromBoard();
    tableView()->setHidden(false);
    tableView()->reloadData();
}

void ZAVOBoardTalentListViewController::fillFromBoard()
{
    platform::store::SortDescriptor byUid("uid", true);
    m_masterUserArray.clear();
    m_talentUserArray.clear();
    if (m_board) {
        m_masterUserArray = Account::getSortedAccountWithSortDescriptor(byUid, m_board->masterList());
        m_talentUserArray = Account::getSortedAccountWithSortDescriptor(byUid, m_board->talentList());
    }
}

const std::shared_ptr<ui::TableView>& ZAVOBoardTalentListViewController::tableView()
{
    if (!m_tableView) {
        m_tableView = ui::View::make<ui::TableView>(getFullFrameWithoutTitleView(), ui::TableViewStyle::Grouped);
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->registerCell(ZAVOTalentTableCell::kReuseIdentifier, [] { return std::make_shared<ZAVOTalentTableCell>(); });
        auto self = std::static_pointer_cast<ZAVOBoardTalentListViewController>(shared_from_this());
        m_tableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
        m_tableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    }
    return m_tableView;
}

void ZAVOBoardTalentListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    fillFromBoard();
    view()->addSubview(tableView());
    showFetching();
    showFetchFailure();
}

std::shared_ptr<Account> ZAVOBoardTalentListViewController::getAccountFromIndexpath(const ui::IndexPath& indexPath) const
{
    const auto& rows = indexPath.section == 0 ? m_masterUserArray : m_talentUserArray;
    return indexPath.row >= 0 && size_t(indexPath.row) < rows.size() ? rows[size_t(indexPath.row)] : nullptr;
}

int64_t ZAVOBoardTalentListViewController::numberOfSectionsInTableView(ui::TableView&) { return 2; }

int64_t ZAVOBoardTalentListViewController::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    return int64_t(section == 0 ? m_masterUserArray.size() : m_talentUserArray.size());
}

std::shared_ptr<ui::TableViewCell> ZAVOBoardTalentListViewController::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<ZAVOTalentTableCell>(
        tableView.dequeueReusableCell(ZAVOTalentTableCell::kReuseIdentifier, indexPath));
    cell->setModel(getAccountFromIndexpath(indexPath));
    cell->refresh();
    return cell;
}

double ZAVOBoardTalentListViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    return ZAVOTalentTableCell::heightForModel(getAccountFromIndexpath(indexPath));
}

double ZAVOBoardTalentListViewController::heightForHeaderInSection(ui::TableView&, int64_t) { return 50; }

double ZAVOBoardTalentListViewController::heightForFooterInSection(ui::TableView&, int64_t) { return 0.01; }

std::shared_ptr<ui::View> ZAVOBoardTalentListViewController::viewForHeaderInSection(ui::TableView& tableView, int64_t section)
{
    auto header = ui::View::make(ui::Rect { 0, 0, tableView.width(), 50 });
    header->setBackgroundColor(ui::Color::clear());
    auto label = ui::View::make<ui::Label>(ui::Rect { 15, 0, tableView.width() - 30, 50 });
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setText(section == 0 ? "版主" : "活跃达人");
    header->addSubview(label);
    return header;
}

void ZAVOBoardTalentListViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto user = getAccountFromIndexpath(indexPath))
        ZAVOViewControllerTransManage::sharedInstance().goToProfileViewControllerWithAccountUid(user->uid(), false);
}
