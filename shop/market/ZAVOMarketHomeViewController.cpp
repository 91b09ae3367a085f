/*
 * Builds a page of root categories beside the chosen root's sub-categories, with the store between
 * page and service: a successful request hands over no rows, and the page reads them back with
 * menusWithParent. viewDidLoad fills the column from the store, viewWillAppear asks for the roots,
 * and their answer runs refreshVerticalMenu, which goes on to refreshCurrentMenuCategory for the
 * selected root. A tap in the column enters that last method directly. Callbacks that need the
 * page hold it weakly.
 */
#include "shop/market/ZAVOMarketHomeViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/shop/Menu.h"
#include "shop/market/ZAVOSubMenuView.h"
#include "shop/market/ZAVOVerticalMenuView.h"

using namespace platform::store;

namespace {

// Sorted by ascending sequence, so sequences 3, 1, 2 come back as 1, 2, 3. Parent 0 selects the
// roots.
std::vector<std::shared_ptr<Menu>> menusWithParent(int32_t parentId)
{
    return Context::defaultContext().fetch<Menu>(key("parentId") == int64_t(parentId), { SortDescriptor("sequence", true) });
}

} // namespace

ZAVOMarketHomeViewController::ZAVOMarketHomeViewController() = default;

ZAVOMarketHomeViewController::~ZAVOMarketHomeViewController()
{
    if (m_observing)
        platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::weak_ptr<ZAVOMarketHomeViewController> ZAVOMarketHomeViewController::weakSelf()
{
    // shared_from_this needs a living shared_ptr owner, so this cannot be called from the
    // constructor or the destructor.
    return std::static_pointer_cast<ZAVOMarketHomeViewController>(shared_from_this());
}

void ZAVOMarketHomeViewController::registerForNotifications()
{
    // viewDidLoad runs again after a memory warning has dropped the view; without this guard the
    // three blocks would be registered a second time.
    if (m_observing)
        return;
    m_observing = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto weak = weakSelf();
    // The roots are asked for even when the page is off screen, but the HUD is kept for a visible
    // page that has none to show.
    center.addObserver(this, ui::Application::kWillEnterForegroundNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock())
            self->retrieveAllMenus(self->onScreen() && self->m_menusArray.empty());
    });
    center.addObserver(this, ui::Application::kDidEnterBackgroundNotification, [weak](const platform::Notification&) {
        // Only a mark: refreshCurrentMenuCategory spends it on its next request.
        if (auto self = weak.lock())
            self->m_isEnterBackground = true;
    });
    center.addObserver(this, ui::Application::kDidReceiveMemoryWarningNotification, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (self && self->isViewLoaded() && !self->onScreen()) {
            // The pane getters return whatever their members hold, so the members go with the
            // view. Otherwise the next viewDidLoad would put the old panes into the new view.
            self->m_verticalMenuView.reset();
            self->m_subMenuView.reset();
            self->m_searchBackView.reset();
            self->setView(nullptr);
        }
    });
}

bool ZAVOMarketHomeViewController::onScreen()
{
    // isViewLoaded comes first, so view() is not dereferenced while there is none.
    return isViewLoaded() && view()->window() != nullptr;
}

double ZAVOMarketHomeViewController::panesTop() const
{
    // Both panes and the load failure use this, so they start at the same height.
    return kSearchHeight + kTitleViewTop + kTitleViewHeight;
}

void ZAVOMarketHomeViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    registerForNotifications();
    titleView()->setTitle("精挑细选");
    view()->setBackgroundColor(ZAVOColor::lightGrey());
    // Read before verticalMenuView() makes the column, which is filled from this array.
    m_menusArray = menusWithParent(0);
    appendSearchBar();
    view()->addSubview(verticalMenuView());
    view()->addSubview(subMenuView());
    appendShopCarButton();
}

void ZAVOMarketHomeViewController::appendSearchBar()
{
    double width = titleView()->width();
    m_searchBackView = ui::View::make<ui::View>(ui::Rect { 0, titleView()->bottom(), width, kSearchHeight });
    m_searchBackView->setBackgroundColor(ui::Color::whiteColor());
    auto line = ui::View::make<ui::View>(ui::Rect { 0, kSearchHeight - 0.5, width, 0.5 });
    line->setBackgroundColor(ui::Color::white(230 / 255.0));
    m_searchBackView->addSubview(line);
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // (48 - 28) / 2 leaves 10 above and below the button.
    button->setFrame({ 10, (kSearchHeight - 28) / 2, width - 20, 28 });
    button->setCornerRadius(5);
    button->setBackgroundColor(ui::Color::white(235 / 255.0));
    button->setImage(ui::Image::imageNamed("搜索灰图标"));
    button->setTitle(kSearchPlaceholder);
    button->setTitleColor(ui::Color::white(155 / 255.0));
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
    button->setTitleEdgeInsets({ 0, 5, 0, 0 });
    button->addAction(
        [](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().goTOCateItemSearchViewControllerWithKeyWords(""); },
        ui::ControlEvent::TouchUpInside);
    m_searchBackView->addSubview(button);
    view()->addSubview(m_searchBackView);
}

const std::shared_ptr<ZAVOVerticalMenuView>& ZAVOMarketHomeViewController::verticalMenuView()
{
    if (!m_verticalMenuView) {
        double top = panesTop();
        auto weak = weakSelf();
        m_verticalMenuView = ui::View::make<ZAVOVerticalMenuView>(
            ui::Rect { 0, top, ZAVOVerticalMenuView::kWidth, view()->height() - top },
            [weak](const ObjectPtr& menu) {
                if (auto self = weak.lock())
                    self->refreshCurrentMenuCategory(std::dynamic_pointer_cast<Menu>(menu));
            });
        m_verticalMenuView->refreshWithMenuArray({ m_menusArray.begin(), m_menusArray.end() });
    }
    return m_verticalMenuView;
}

const std::shared_ptr<ZAVOSubMenuView>& ZAVOMarketHomeViewController::subMenuView()
{
    if (!m_subMenuView) {
        double top = panesTop();
        double left = ZAVOVerticalMenuView::kWidth;
        m_subMenuView = ui::View::make<ZAVOSubMenuView>(
            ui::Rect { left, top, view()->width() - left, view()->height() - top }, [](const std::shared_ptr<Menu>& menu) {
                if (menu)
                    ZAVOViewControllerTransManage::sharedInstance().goTOCateItemSearchViewControllerWithKeyWords(menu->name());
            });
    }
    return m_subMenuView;
}

void ZAVOMarketHomeViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    bool justLoaded = isViewDidLoad();
    setIsViewDidLoad(false);
    // A freshly loaded view asks for the roots even when some are stored. A later appearance asks
    // only while there are none, for example after a failed first request.
    if (!justLoaded && !m_menusArray.empty())
        return;
    retrieveAllMenus(m_menusArray.empty());
}

void ZAVOMarketHomeViewController::retrieveAllMenus(bool showHud)
{
    if (showHud)
        HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    Menu::retrieveAllMenuSuccess(
        [weak] {
            // Dismissed before the refresh, which may put up a HUD of its own for the tiles, and
            // outside the page check, so the HUD goes even if the page is gone.
            HUDZAVOAddition::dismiss();
            if (auto self = weak.lock()) {
                self->hideLoadFailure();
                self->refreshVerticalMenu();
            }
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // The store is read again on failure too, so the test for an empty array below sees
            // what is really there.
            self->refreshVerticalMenu();
            self->errorBlock()(error);
            // Without categories there is nothing to pick from: the failure
            // takes their place below the search bar, and its retry asks again.
            if (self->m_menusArray.empty() && self->isViewLoaded()) {
                const double top = self->panesTop();
                self->showLoadFailure(error, [weak] {
                    if (auto again = weak.lock())
                        again->retrieveAllMenus(true);
                }, ui::Rect { 0, top, self->view()->width(), self->view()->height() - top });
            }
        });
}

void ZAVOMarketHomeViewController::refreshVerticalMenu()
{
    // An answer can arrive after a memory warning has dropped the view, and making the panes needs
    // its size.
    if (!isViewLoaded())
        return;
    m_menusArray = menusWithParent(0);
    auto& column = verticalMenuView();
    column->refreshWithMenuArray({ m_menusArray.begin(), m_menusArray.end() });
    if (m_menusArray.empty()) {
        // No roots: nothing to pick sub-categories from either.
        subMenuView()->refreshWithSubMenuArray({});
        return;
    }
    // Filling the column does not call its select block, so the tiles of the selected root are
    // brought up here.
    if (column->currentSelectedIndex() < m_menusArray.size())
        refreshCurrentMenuCategory(m_menusArray[column->currentSelectedIndex()]);
}

void ZAVOMarketHomeViewController::refreshCurrentMenuCategory(const std::shared_ptr<Menu>& root)
{
    if (!root || !isViewLoaded())
        return;
    int32_t parent = root->cateId();
    auto cached = menusWithParent(parent);
    // Shown even when empty, which clears the tiles of the root picked before while the request
    // runs.
    subMenuView()->refreshWithSubMenuArray(cached);
    // With two stored tiles and no mark nothing is sent. With the mark set they stay on show while
    // a request runs without a HUD. With none stored the request is sent either way.
    if (!cached.empty() && !m_isEnterBackground)
        return;
    // Spent by the first root refreshed, so one return from the background refetches one root's
    // tiles; other stored roots are served from the store.
    m_isEnterBackground = false;
    if (cached.empty() && onScreen())
        HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    Menu::retrieveSubMenuWithParentId(
        parent,
        [weak, parent] {
            HUDZAVOAddition::dismiss();
            auto self = weak.lock();
            if (self && self->isViewLoaded())
                self->subMenuView()->refreshWithSubMenuArray(menusWithParent(parent));
        },
        [weak](const platform::Error& error) {
            if (auto self = weak.lock())
                self->errorBlock()(error);
        });
}
