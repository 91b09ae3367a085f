/*
 * Shows the user's orders on two sides, switched by two buttons at the bottom, with one side's
 * container visible at a time. Each side has a tab strip above a pager, and its lists are made as
 * tabs are needed and kept in a map of that side. Both sides share the code that adds and selects
 * lists, which gets a Side naming the views, the map and the functions to use. A tapped tab moves
 * the pager through select, while a finished swipe goes back to the strip through followPager.
 * Views are built on first use by their accessors, and viewDidLoad sets the order.
 */
#include "shop/orders/ZAVOMineOrderListViewController.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/core/Screen.h"
#include "shop/orders/ZAVOOrderListTableView.h"
#include "shop/orders/ZAVOServeOrderTableView.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <array>

using Style = ZAVOShopOrderStyle;

namespace {

// A tab's position is its index everywhere: in the strip, on the pager and in the arrays of types
// and statuses below. Reordering the titles alone would put lists under the wrong tabs.
const std::vector<std::string> kTaoBaoTabs { "待返利", "已返利", "未付款" };
const std::vector<std::string> kServeTabs { "待付款", "已付款", "已使用", "售后" };
// One type per Taobao tab, by position: index 1, "已返利", loads type 3. The length has to match the
// tab titles, because append checks the index only against the number of titles before this array
// is read.
constexpr std::array<int16_t, 3> kOrderTypes { 1, 3, 4 };
// One status per service tab in the same way; the last tab, "售后", uses -1.
constexpr std::array<int16_t, 4> kPaymentStatuses { 0, 1, 2, -1 };
const ui::Color kSelectedGrey = ZAVOColor::paleGrey();

} // namespace

// What the two sides differ in.
struct ZAVOMineOrderListViewController::Side {
    // The pointers are borrowed from the controller, which owns the views and the maps. A Side is
    // made for a single call and not kept.
    ZAVOTopSegementView* segments;
    ui::ScrollView* pager;
    std::map<std::string, std::shared_ptr<ZAVOBaseViewWithTableView>>* tables;
    size_t tabCount;
    std::string (*key)(uint32_t);
    // A plain function pointer, so the lambdas given for it cannot capture anything; all they need
    // comes in as the frame and the index.
    std::shared_ptr<ZAVOBaseViewWithTableView> (*make)(ui::Rect frame, uint32_t index);
};

ZAVOMineOrderListViewController::ZAVOMineOrderListViewController() = default;

// The pagers have this controller as their delegate, so it is taken off before the controller
// goes. The members are tested directly: the accessors would build a missing pager and call
// shared_from_this(), which throws during destruction.
ZAVOMineOrderListViewController::~ZAVOMineOrderListViewController()
{
    if (m_scrollView)
        m_scrollView->setDelegate({});
    if (m_otherScrollView)
        m_otherScrollView->setDelegate({});
}

std::weak_ptr<ZAVOMineOrderListViewController> ZAVOMineOrderListViewController::weakSelf()
{
    return std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(shared_from_this());
}

// Asking for a side builds its strip and pager if they do not exist yet, so this must not be
// called while either is being made.
ZAVOMineOrderListViewController::Side ZAVOMineOrderListViewController::taoBaoSide()
{
    return { segementView().get(), scrollView().get(), &m_tableDic, kTaoBaoTabs.size(), &taoBaoKey,
        [](ui::Rect frame, uint32_t index) -> std::shared_ptr<ZAVOBaseViewWithTableView> {
            return ui::View::make<ZAVOOrderListTableView>(frame, kOrderTypes[index]);
        } };
}

ZAVOMineOrderListViewController::Side ZAVOMineOrderListViewController::serveSide()
{
    return { otherSegementView().get(), otherScrollView().get(), &m_otherTableDic, kServeTabs.size(), &serveKey,
        [](ui::Rect frame, uint32_t index) -> std::shared_ptr<ZAVOBaseViewWithTableView> {
            return ui::View::make<ZAVOServeOrderTableView>(frame, kPaymentStatuses[index]);
        } };
}

// The bottom bar has to be built before initializeSelectedButton, which uses the left button
// without a null check. The service side starts hidden to match the left button being the selected
// one.
void ZAVOMineOrderListViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("我的订单");
    serveOrderView()->setHidden(true);
    view()->addSubview(serveOrderView());
    view()->addSubview(tbOrderView());
    view()->addSubview(bottomView());
    segementView()->refreshMenusWithTitleArray(kTaoBaoTabs);
    otherSegementView()->refreshMenusWithTitleArray(kServeTabs);
    initializeSelectedButton();
}

void ZAVOMineOrderListViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // With the flag set, the lists stay as they are. Otherwise each appearance replaces the first
    // list of both sides with a newly loaded one, while lists under the other tabs are kept.
    if (m_gotoSubView)
        return;
    appendTaoBaoTableViewAtIndex(0);
    appendServeTableViewAtIndex(0);
}

std::shared_ptr<ui::View> ZAVOMineOrderListViewController::container(bool serve)
{
    ui::Rect screen = ui::Screen::main().bounds();
    double top = titleView() ? titleView()->bottom() : 64;
    // The 64 taken off is the title bar's height, so with the title view ending at 64 the
    // container stops exactly where the bottom bar begins.
    auto made = ui::View::make<ui::View>(ui::Rect { 0, top, screen.width(), screen.height() - 64 - kBottomHeight });
    made->addSubview(serve ? otherSegementView() : segementView());
    made->addSubview(serve ? otherScrollView() : scrollView());
    return made;
}

const std::shared_ptr<ui::View>& ZAVOMineOrderListViewController::tbOrderView()
{
    if (!m_tbOrderView)
        m_tbOrderView = container(false);
    return m_tbOrderView;
}

const std::shared_ptr<ui::View>& ZAVOMineOrderListViewController::serveOrderView()
{
    if (!m_serveOrderView)
        m_serveOrderView = container(true);
    return m_serveOrderView;
}

std::shared_ptr<ZAVOTopSegementView> ZAVOMineOrderListViewController::makeSegments(bool serve)
{
    // The strip belongs to the controller and holds this callback, so a strong pointer would keep
    // both alive for good. weak_from_this().lock() gives null where shared_from_this() would
    // throw.
    std::weak_ptr<ZAVOMineOrderListViewController> weak
        = std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(weak_from_this().lock());
    auto made = ui::View::make<ZAVOTopSegementView>(ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kSegmentHeight },
        [weak, serve](uint32_t index) {
            // The side is asked for at the tap and not when the strip is made: taoBaoSide() calls
            // segementView(), which would start making another strip while the member is still
            // empty.
            if (auto self = weak.lock())
                self->select(serve ? self->serveSide() : self->taoBaoSide(), index);
        });
    if (serve)
        made->setItemPadding(30);
    return made;
}

const std::shared_ptr<ZAVOTopSegementView>& ZAVOMineOrderListViewController::segementView()
{
    if (!m_segementView)
        m_segementView = makeSegments(false);
    return m_segementView;
}

const std::shared_ptr<ZAVOTopSegementView>& ZAVOMineOrderListViewController::otherSegementView()
{
    if (!m_otherSegementView)
        m_otherSegementView = makeSegments(true);
    return m_otherSegementView;
}

namespace {

// The height leaves out the title bar, the strip and the bottom bar, so the pager fills its
// container below the strip. Both sides get pagers of the same size and differ only in the number
// of pages.
std::shared_ptr<ui::ScrollView> makeSidePager(uint32_t pageCount, const std::shared_ptr<ui::ScrollViewDelegate>& delegate)
{
    ui::Rect screen = ui::Screen::main().bounds();
    auto pager = ZAVOTopSegementView::makePager(
        { 0, ZAVOMineOrderListViewController::kSegmentHeight, screen.width(),
            screen.height() - 64 - ZAVOMineOrderListViewController::kSegmentHeight - ZAVOMineOrderListViewController::kBottomHeight },
        pageCount);
    pager->setDelegate(delegate);
    return pager;
}

} // namespace

const std::shared_ptr<ui::ScrollView>& ZAVOMineOrderListViewController::scrollView()
{
    // The first call needs the controller to be owned by a shared_ptr already, since
    // shared_from_this() throws otherwise; it therefore cannot be made from the constructor.
    if (!m_scrollView)
        m_scrollView = makeSidePager(uint32_t(kTaoBaoTabs.size()), std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    return m_scrollView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOMineOrderListViewController::otherScrollView()
{
    if (!m_otherScrollView)
        m_otherScrollView = makeSidePager(uint32_t(kServeTabs.size()), std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    return m_otherScrollView;
}

std::shared_ptr<ui::Button> ZAVOMineOrderListViewController::sideButton(const std::string& title, double left)
{
    double width = ui::Screen::main().bounds().width();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({ left, 0, width / 2, kBottomHeight });
    button->setTitle(title);
    button->titleLabel()->setFont(Style::font(16));
    button->setTitleColor(Style::violet());
    button->setTitleColor(ZAVOColor::red(), ui::ControlState::Selected);
    button->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<ZAVOMineOrderListViewController> weak
        = std::dynamic_pointer_cast<ZAVOMineOrderListViewController>(weak_from_this().lock());
    // The action is stored in the button itself, so holding the button strongly there would be a
    // cycle. The shared pointer is needed because changeSelectedButton compares and keeps one.
    std::weak_ptr<ui::Button> weakButton = button;
    button->addAction(
        [weak, weakButton](ui::Control&) {
            auto self = weak.lock();
            auto tapped = weakButton.lock();
            if (self && tapped)
                self->changeSelectedButton(tapped);
        },
        ui::ControlEvent::TouchUpInside);
    return button;
}

// Besides the bar this makes the left and right buttons, which are null until the first call.
const std::shared_ptr<ZAVOBaseView>& ZAVOMineOrderListViewController::bottomView()
{
    if (m_bottomView)
        return m_bottomView;
    ui::Rect screen = ui::Screen::main().bounds();
    m_bottomView = ui::View::make<ZAVOBaseView>(ui::Rect { 0, screen.height() - kBottomHeight, screen.width(), kBottomHeight });
    m_bottomView->setBackgroundColor(ui::Color::whiteColor());
    m_leftButton = sideButton(kTaoBaoTitle, 0);
    m_rightButton = sideButton(kServeTitle, screen.width() / 2);
    m_bottomView->addSubview(m_leftButton);
    m_bottomView->addSubview(m_rightButton);
    // The line is added last, since the buttons fill the bar and their white backgrounds would
    // cover it.
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setFrame({ 0, 0, screen.width(), 0.5 });
    m_bottomView->addSubview(line);
    return m_bottomView;
}

// Sets only the highlight; which side is visible was already decided in viewDidLoad.
void ZAVOMineOrderListViewController::initializeSelectedButton()
{
    m_selectedButton = m_leftButton;
    m_leftButton->setSelected(true);
    m_leftButton->setBackgroundColor(kSelectedGrey);
}

void ZAVOMineOrderListViewController::changeSelectedButton(const std::shared_ptr<ui::Button>& button)
{
    if (!button)
        return;
    // Tapping the selected button again skips the recolouring, but the visibility below is still
    // applied, with the same result.
    if (button != m_selectedButton) {
        if (m_selectedButton) {
            m_selectedButton->setSelected(false);
            m_selectedButton->setBackgroundColor(ui::Color::whiteColor());
        }
        button->setSelected(true);
        button->setBackgroundColor(kSelectedGrey);
        m_selectedButton = button;
    }
    // The side is told by the button's title, so the buttons have to be made with these same
    // constants; a button with another title would be highlighted without switching the side.
    auto title = button->titleForState(ui::ControlState::Normal).value_or("");
    if (title == kTaoBaoTitle) {
        tbOrderView()->setHidden(false);
        serveOrderView()->setHidden(true);
    } else if (title == kServeTitle) {
        tbOrderView()->setHidden(true);
        serveOrderView()->setHidden(false);
    }
}

// Makes a new list for the tab, puts it on its page and loads it, even if the tab has a list
// already. An index past the last tab is ignored, which also protects the array lookups in make.
void ZAVOMineOrderListViewController::append(const Side& side, uint32_t index)
{
    if (index >= side.tabCount)
        return;
    // Pages lie side by side: with a pager 375 wide, tab 2 starts at x = 750.
    ui::Rect frame { index * side.pager->width(), 0, side.pager->width(), side.pager->height() };
    auto list = side.make(frame, index);
    // The new list takes the old one's place: one list per tab on the pager.
    auto& slot = (*side.tables)[side.key(index)];
    // For a tab without a list yet, the map lookup has just created an empty slot, so there is
    // nothing to remove.
    if (slot)
        slot->removeFromSuperview();
    side.pager->addSubview(list);
    if (auto orders = std::dynamic_pointer_cast<ZAVOOrderListTableView>(list))
        orders->refreshTableView();
    else if (auto serve = std::dynamic_pointer_cast<ZAVOServeOrderTableView>(list))
        serve->refreshTableView();
    slot = list;
}

void ZAVOMineOrderListViewController::appendTaoBaoTableViewAtIndex(uint32_t index)
{
    append(taoBaoSide(), index);
}

void ZAVOMineOrderListViewController::appendServeTableViewAtIndex(uint32_t index)
{
    append(serveSide(), index);
}

// Shows a tab by reusing its list as it stands, and makes and loads one only if there is none.
// Coming back to a tab therefore does not reload it.
void ZAVOMineOrderListViewController::select(const Side& side, uint32_t index)
{
    // Switched off for the whole side first, so that the list selected before does not keep the
    // setting beside the new one.
    for (auto& [key, list] : *side.tables)
        if (list)
            list->setScrollToTop(false);
    auto it = side.tables->find(side.key(index));
    if (it != side.tables->end() && it->second)
        it->second->setScrollToTop(true);
    else
        append(side, index);
    // The offset follows the same index times width rule as the frames in append, so the page
    // lands exactly on the list.
    side.pager->setContentOffset({ index * side.pager->width(), 0 }, false);
}

// One delegate serves both pagers, so they are told apart by address. The members are compared
// rather than the accessors' results, so that a scroll never builds the other side's pager.
void ZAVOMineOrderListViewController::scrollViewDidEndDecelerating(ui::ScrollView& pager)
{
    if (m_scrollView && &pager == m_scrollView.get())
        segementView()->followPager(pager, uint32_t(kTaoBaoTabs.size()));
    else if (m_otherScrollView && &pager == m_otherScrollView.get())
        otherSegementView()->followPager(pager, uint32_t(kServeTabs.size()));
}

// Opens the service side at "已付款", index 1. It is meant for after viewDidLoad: before that the
// right button is null and changeSelectedButton returns without switching sides.
void ZAVOMineOrderListViewController::jumpServeOrderView()
{
    changeSelectedButton(m_rightButton);
    // append is used rather than select so that the list is loaded anew even if the tab was opened
    // before.
    appendServeTableViewAtIndex(1);
    otherSegementView()->setSelectedIndex(1);
    // One pager width is the offset of page 1; the page is set without animation.
    otherScrollView()->setContentOffset({ otherScrollView()->width(), 0 }, false);
}
