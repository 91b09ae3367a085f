/*
 * Runs a board's page from an empty frame to its post lists and the choices that rebuild them.
 * Loading builds the widgets but keeps them out of reach; the first appearance asks for the
 * board's detail, and its reply goes through setBoard, which fixes the city and date texts, before
 * the first list is made from those texts. Those two strings are the shared state: lists, question
 * checks, the card and the post chooser read them, so a new choice must be stored before lists are
 * rebuilt. Callbacks hold the page weakly and do nothing once it is gone.
 */
#include "community/board/ZAVOBoardTopicListViewController.h"

#include "community/ZAVOBoardInfoView.h"
#include "community/board/ZAVOBoardContext.h"
#include "community/board/ZAVOBoardTopicListTableView.h"
#include "community/board/ZAVOSameAgeListView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/widgets/ZAVOCityPickerView.h"
#include "platform/foundation/Calendar.h"
#include "platform/sdk/MobClick.h"
#include "platform/store/Context.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Board.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

using platform::store::key;
using platform::store::SortDescriptor;

namespace {

constexpr double kArrowSide = 14;
constexpr double kArrowGap = 3;

ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

// Narrows an id for service calls that take 32 bits. An id outside the range becomes 0 instead of
// wrapping to some other board: 4294967301 would otherwise be cut to 5.
int32_t asBoardId(int64_t boardId)
{
    return boardId < INT32_MIN || boardId > INT32_MAX ? 0 : int32_t(boardId);
}

std::shared_ptr<ui::Button> plainButton()
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

} // namespace

ZAVOBoardTopicListViewController::ZAVOBoardTopicListViewController(int64_t boardId)
    : m_boardId(boardId)
{
}

ZAVOBoardTopicListViewController::~ZAVOBoardTopicListViewController() = default;

// Gives callbacks a handle that does not keep the page alive. It relies on shared_from_this, so
// the page must already be owned by a shared_ptr; the constructor could not call it.
std::weak_ptr<ZAVOBoardTopicListViewController> ZAVOBoardTopicListViewController::weakPage()
{
    return std::static_pointer_cast<ZAVOBoardTopicListViewController>(shared_from_this());
}

platform::DateFormatter& ZAVOBoardTopicListViewController::dateFormatter()
{
    if (!m_dateFormatter)
        m_dateFormatter.emplace("yyyy-MM-dd");
    return *m_dateFormatter;
}

std::shared_ptr<ZAVOBoardTopicListTableView> ZAVOBoardTopicListViewController::tableAt(uint32_t index) const
{
    auto it = m_tableDic.find(tableKey(index));
    return it == m_tableDic.end() ? nullptr : it->second;
}

void ZAVOBoardTopicListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    auto& title = titleView();
    if (auto cached = platform::store::Context::defaultContext().findFirst<Board>(key("boardId") == m_boardId))
        title->setTitle(cached->boardName());

    auto behind = UIViewZAVOAddition::ZAVOTitleBehindViewWithStartY(title->bottom());
    behind->setTag(kTitleBehindTag);
    view()->addSubview(behind);

    appendRightButton();

    auto weak = weakPage();
    // The callback drops the index it is given, because switchTopicType reads the selected one
    // from the strip itself.
    m_segementView = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, title->bottom(), view()->width(), behind->height() },
        [weak](uint32_t) {
            if (auto self = weak.lock())
                self->switchTopicType();
        });
    m_segementView->refreshMenusWithTitleArray({ "最新回复", "最新发帖", "精华帖子" });
    view()->addSubview(m_segementView);

    const double top = m_segementView->bottom();
    m_scrollView = ZAVOTopSegementView::makePager({ 0, top, view()->width(), view()->height() - top }, kTabCount);
    // The aliasing shared_ptr points at the delegate base but shares the page's own reference
    // count, so no second owner is created.
    m_scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_scrollView);

    m_addButton = plainButton();
    auto plus = ui::Image::imageNamed("+");
    m_addButton->setImage(plus);
    if (plus)
        m_addButton->setSize(plus->size());
    m_addButton->setBottom(view()->height());
    m_addButton->setCenterX(view()->width() / 2);
    m_addButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                router().PopSendViewWithBoardId(self->m_boardId, self->m_cityString, self->m_dateString, 1, nullptr);
        },
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_addButton);

    m_cityString = ZAVOBoardContext::kDefaultCity;
    m_dateString.clear();
    offerBoard(false);
}

// Until the board's detail came the page is no board yet: its tabs, "更多"
// and "+" are not offered (the lists need the board's kind, the card and
// the composer its name).
void ZAVOBoardTopicListViewController::offerBoard(bool offered)
{
    m_segementView->setUserInteractionEnabled(offered);
    m_scrollView->setScrollEnabled(offered);
    m_moreButton->setHidden(!offered);
    m_addButton->setHidden(!offered);
}

void ZAVOBoardTopicListViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    if (m_isFristRefreshed)
        return;
    // Set before the request rather than on its reply, so coming back to the page starts no second
    // load, even after a failure; from then on the retry is what asks again.
    m_isFristRefreshed = true;
    if (m_boardId < 1) {
        // No board to ask about: an empty page, no request.
        setBoard(nullptr);
        offerBoard(true);
        appendTableViewAtIndex(0);
        return;
    }
    HUDZAVOAddition::showLoading();
    loadBoard();
}

// The lists need the board's kind: until the detail came, a failure is
// told in the lists' area, and its "点击重试" asks again.
void ZAVOBoardTopicListViewController::loadBoard()
{
    auto weak = weakPage();
    Board::retrieveDetailWithBoardId(
        asBoardId(m_boardId),
        [weak](const Board::Ptr& board) {
            if (auto self = weak.lock()) {
                // The order matters: setBoard derives the city and date texts that
                // appendTableViewAtIndex hands to the new list. The failure view goes first, as
                // this may be the reply to a retry.
                self->hideLoadFailure();
                self->setBoard(board);
                self->offerBoard(true);
                self->appendTableViewAtIndex(0);
            }
        },
        [weak, errorBlock = errorBlock()](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Runs the common error handling before the failure view is shown; a page that already
            // has a list keeps it and gets no failure view over it.
            errorBlock(error);
            if (!self->m_tableDic.empty())
                return;
            self->showLoadFailure(error, [weak] {
                if (auto page = weak.lock()) {
                    HUDZAVOAddition::showLoading();
                    page->loadBoard();
                }
            }, self->m_scrollView->frame());
        });
}

// Taken from the detail, not from m_boardId, so it is 0 until a board has arrived, and city or
// same-age behaviour stays off.
int64_t ZAVOBoardTopicListViewController::kindOfBoard() const
{
    // A detail that was no board is an ordinary board.
    return m_board ? m_board->boardId() : 0;
}

// Titles are derived first and the arrow is added afterwards. The m_switchButton test keeps a
// repeated call from adding a second pair of buttons to the bar.
void ZAVOBoardTopicListViewController::setBoard(std::shared_ptr<Board> board)
{
    m_board = std::move(board);
    initBoardQuestionData();
    const int64_t kind = kindOfBoard();
    if ((kind != ZAVOBoardContext::kCityBoard && kind != ZAVOBoardContext::kSameAgeBoard) || m_switchButton)
        return;
    auto weak = weakPage();
    auto toggle = [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->switchAction();
    };
    m_switchButton = plainButton();
    m_switchButton->setImage(ui::Image::imageNamed("选择状态箭头"));
    m_switchButton->setFrame({ 0, 0, kArrowSide, kArrowSide });
    m_switchButton->addAction(toggle, ui::ControlEvent::TouchUpInside);
    titleView()->addSubview(m_switchButton);
    m_switchTapButton = plainButton();
    m_switchTapButton->addAction(toggle, ui::ControlEvent::TouchUpInside);
    titleView()->addSubview(m_switchTapButton);
    placeSwitchButton();
}

// Works out both texts whatever the kind, since the card and the chooser receive both; the kind
// then picks which one supplies the title. On board 17 with status 3, a birthday of 5 March 2015
// gives date "2015-03-05" and title "15年3月宝宝圈".
void ZAVOBoardTopicListViewController::initBoardQuestionData()
{
    const int64_t kind = kindOfBoard();
    auto me = Account::me();
    auto city = ZAVOBoardContext::cityFromAccountCity(me ? me->cityOptional() : std::nullopt);
    m_cityString = city.cityString;

    std::optional<int64_t> days;
    if (auto lastMenses = ZAVOLifeStageSettings::lastMensesDate())
        days = platform::Calendar::current().daysBetween(*lastMenses, NSDateZAVOAdditions::today());
    auto stage = ZAVOBoardContext::stageOf(kind, ZAVOLifeStageSettings::statusType(), days,
        me ? me->babyBirthday() : std::nullopt);
    m_dateString = stage.dateString;

    std::string title;
    if (kind == ZAVOBoardContext::kCityBoard)
        title = city.title;
    else if (kind == ZAVOBoardContext::kSameAgeBoard)
        title = stage.title;
    // Without a stage title (no baby birthday yet) the board keeps its own
    // name rather than an empty bar.
    if (title.empty() && m_board)
        title = m_board->boardName();
    showTitle(title);
}

void ZAVOBoardTopicListViewController::showTitle(const std::string& title)
{
    m_titleString = title;
    titleView()->setTitle(title);
    placeSwitchButton();
}

// The tap button covers text and arrow together. With text from x 100 to 160 the arrow sits from
// 163 to 177, and the tap button is 60 + 14 + 5 = 79 wide, ending at 179.
void ZAVOBoardTopicListViewController::placeSwitchButton()
{
    if (!m_switchButton)
        return;
    const ui::Rect text = titleView()->titleFrame();
    m_switchButton->setLeft(text.maxX() + kArrowGap);
    m_switchButton->setCenterY(titleView()->height() / 2);
    m_switchTapButton->setFrame({ text.minX(), 0, text.width() + kArrowSide + 5, text.height() });
    m_switchTapButton->setCenterY(titleView()->height() / 2);
}

void ZAVOBoardTopicListViewController::appendRightButton()
{
    auto& title = titleView();
    m_moreButton = title->rightButton();
    m_moreButton->removeAllActions();
    m_moreButton->setImage(ui::Image::imageNamed("更多"));
    m_moreButton->setTitle("");
    m_moreButton->setFrame({ 0, 0, 40, 40 });
    m_moreButton->setRight(view()->width() - 5);
    m_moreButton->setCenterY(title->height() / 2);
    auto weak = weakPage();
    m_moreButton->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->moreTapped();
        },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOBoardTopicListViewController::moreTapped()
{
    if (!m_boardInfoView) {
        m_boardInfoView = ui::View::make<ZAVOBoardInfoView>(m_boardId);
        // The card stores this block, so a strong pointer to itself would keep it alive for good.
        std::weak_ptr<ZAVOBoardInfoView> card = m_boardInfoView;
        m_boardInfoView->setViewTapBlock([card] {
            if (auto shown = card.lock())
                shown->disMiss();
        });
        m_boardInfoView->setGotoMessageBlock([] { router().goToMainMessageViewController(); });
        auto weak = weakPage();
        // City and date are read when the row is tapped, so a card made before a choice still
        // passes the new values.
        m_boardInfoView->setGotoBoardAskBlock([weak] {
            if (auto self = weak.lock())
                router().gotoBoardQuestionViewControllerWithBoardId(self->m_boardId, self->m_cityString,
                    self->m_dateString);
        });
        m_boardInfoView->setGotoMaserBlock([](int64_t uid) { router().goToProfileViewControllerWithAccountUid(uid, false); });
    }
    // Runs on each opening, as the card is kept. The card must exist first, because a reply that
    // finds none is dropped.
    refreshNewBoardQuestion();
    view()->addSubview(m_boardInfoView);
}

void ZAVOBoardTopicListViewController::switchTopicType()
{
    const uint32_t index = std::min(m_segementView->currentSelectedIndex(), kTabCount - 1);
    platform::sdk::MobClick::event("changeTopicType", std::to_string(index));
    auto list = tableAt(index);
    if (list)
        list->refreshWithShowLoading(true);
    else
        appendTableViewAtIndex(index);
    // Turned off on all lists first and then on for the shown one, so the flag ends up on for a
    // single list.
    for (auto& [name, each] : m_tableDic)
        each->setScrollToTop(false);
    if (auto shown = tableAt(index))
        shown->setScrollToTop(true);
    m_scrollView->setContentOffset({ index * m_scrollView->width(), 0 }, false);
}

// Meant for a tab without a list: the map entry is replaced, but an earlier list's view would stay
// in the scroll view.
void ZAVOBoardTopicListViewController::appendTableViewAtIndex(uint32_t index)
{
    if (index >= kTabCount)
        return;
    const double width = m_scrollView->width();
    // The filter is fixed here with the current city and date, which is why a new choice makes new
    // lists instead of refreshing these.
    auto list = ui::View::make<ZAVOBoardTopicListTableView>(ui::Rect { index * width, 0, width, m_scrollView->height() },
        m_boardId, index, std::map<std::string, std::string> { { "city", m_cityString }, { "date", m_dateString } });
    m_scrollView->addSubview(list);
    m_tableDic[tableKey(index)] = list;
    list->refreshWithShowLoading(true);
}

void ZAVOBoardTopicListViewController::changeStatueRefresh()
{
    // Walks a copy, since removing a view changes the collection it came from.
    for (auto& subview : std::vector(m_scrollView->subviews()))
        subview->removeFromSuperview();
    // Must be empty before switchTopicType, which would otherwise find the old list and refresh it
    // with its old filter.
    m_tableDic.clear();
    switchTopicType();
}

void ZAVOBoardTopicListViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView == m_scrollView.get())
        m_segementView->followPager(scrollView, kTabCount);
}

void ZAVOBoardTopicListViewController::switchAction()
{
    const int64_t kind = kindOfBoard();
    // m_switchView doubles as the open flag. Closing leaves it set here; the dismiss block given
    // below clears it.
    if (m_switchView) {
        if (auto picker = std::dynamic_pointer_cast<ZAVOCityPickerView>(m_switchView))
            picker->dismiss();
        else if (auto circles = std::dynamic_pointer_cast<ZAVOSameAgeListView>(m_switchView))
            circles->dismissView();
        return;
    }
    auto weak = weakPage();
    const ui::Rect frame = getFullFrameWithoutTitleView();
    // Closing drops the chooser it was given to, not a later one.
    auto dropper = [weak](const std::weak_ptr<ui::View>& chooser) {
        return [weak, chooser] {
            auto self = weak.lock();
            auto shown = chooser.lock();
            if (!self || !shown)
                return;
            shown->removeFromSuperview();
            if (self->m_switchView == shown)
                self->m_switchView.reset();
        };
    };
    if (kind == ZAVOBoardContext::kCityBoard) {
        auto picker = ui::View::make<ZAVOCityPickerView>(frame);
        // The wheels open at the city the list shows.
        picker->selectPlace(m_cityString);
        m_switchView = picker;
        view()->addSubview(picker);
        picker->setDismissBlock(dropper(picker));
        picker->setCitySelectedBlock([weak](const std::string& city) {
            if (auto self = weak.lock())
                self->citySelected(city);
        });
    } else if (kind == ZAVOBoardContext::kSameAgeBoard) {
        auto circles = ui::View::make<ZAVOSameAgeListView>(frame);
        m_switchView = circles;
        view()->addSubview(circles);
        circles->setDismissBlock(dropper(circles));
        circles->setSameAgeBlock(
            [weak](const std::string& circle, int64_t section) {
                if (auto self = weak.lock())
                    self->sameAgeSelected(circle, section);
            },
            m_dateString);
    }
}

// The new city is stored first because question check and lists both follow from it. "浙江省-宁波市-鄞州区"
// becomes "浙江省-宁波市" with the title "宁波市".
void ZAVOBoardTopicListViewController::citySelected(const std::string& city)
{
    auto chosen = ZAVOBoardContext::cityFromAccountCity(city);
    m_cityString = chosen.cityString;
    showTitle(chosen.title);
    refreshNewBoardQuestion();
    if (auto picker = std::dynamic_pointer_cast<ZAVOCityPickerView>(m_switchView))
        picker->dismiss();
    changeStatueRefresh();
}

// Section 0 is the preparing circle and ignores the row's text. Otherwise the text is turned into
// a date: "15年8月预产期圈" in section 1 gives "2015-08-01". Text that yields no date leaves an empty
// date string.
void ZAVOBoardTopicListViewController::sameAgeSelected(const std::string& circle, int64_t section)
{
    if (section == 0) {
        showTitle(ZAVOBoardContext::kPreparingTitle);
        m_dateString = ZAVOBoardContext::kPreparingDate;
    } else {
        showTitle(circle);
        m_dateString = ZAVOBoardContext::dateStringOfCircle(circle, section).value_or(std::string());
    }
    refreshNewBoardQuestion();
    if (auto circles = std::dynamic_pointer_cast<ZAVOSameAgeListView>(m_switchView))
        circles->dismissView();
    changeStatueRefresh();
}

std::shared_ptr<Question> ZAVOBoardTopicListViewController::localQuestion()
{
    // Rows come sorted by seqId, so the last is the one with the highest number.
    auto rows = platform::store::Context::defaultContext().fetch<Question>(
        ZAVOBoardContext::questionPredicate(m_boardId, m_cityString, m_dateString), { SortDescriptor("seqId", true) });
    return rows.empty() ? nullptr : rows.back();
}

// City and birthday are sent only for the board kind that filters by them and stay empty
// elsewhere.
void ZAVOBoardTopicListViewController::refreshNewBoardQuestion()
{
    const int64_t kind = kindOfBoard();
    const std::string city = kind == ZAVOBoardContext::kCityBoard ? m_cityString : std::string();
    const std::string birthday = kind == ZAVOBoardContext::kSameAgeBoard ? m_dateString : std::string();
    auto local = localQuestion();
    // Read before the request goes out and carried into both callbacks, so the reply is compared
    // with what was cached when it was asked.
    std::optional<int64_t> localSeqId = local ? std::optional(local->seqId()) : std::nullopt;
    auto weak = weakPage();
    Topic::retrieveBoardQuestMaxSeqIdWithBoardId(
        asBoardId(kind), city, birthday,
        [weak, localSeqId](int64_t newest) {
            auto self = weak.lock();
            if (!self || !self->m_boardInfoView)
                return;
            // With 100 cached, 101 lights the dot and 100 does not; with nothing cached, 5 lights
            // it and 0 does not.
            self->m_boardInfoView->showAskBage(localSeqId ? *localSeqId < newest : newest != 0);
        },
        [weak, localSeqId](const platform::Error&) {
            auto self = weak.lock();
            // Nothing cached and no answer means no sign of questions. With a cached one the dot
            // keeps its last state.
            if (self && self->m_boardInfoView && !localSeqId)
                self->m_boardInfoView->showAskBage(false);
        });
}
