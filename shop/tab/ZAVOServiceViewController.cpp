/*
 * Builds a shop page in one vertical scroll view from three requests: banners, good shops and
 * categories. refresh() starts a round by raising m_round, clearing the three request flags and
 * sending all three; an answer from an earlier round is dropped. Each answer fills its own data,
 * sets its flag and ends in appendSubViews, which places the sections and, once all flags are set,
 * decides how a failure is told. The first round shows stored data before asking. Below the
 * category bar a paging scroll view holds the goods lists, made as they are needed and kept in
 * m_tableDic.
 */
#include "shop/tab/ZAVOServiceViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "frame/widgets/ZAVOToolsActionSmallView.h"
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/CommodityType.h"
#include "service/shop/RecommendShop.h"
#include "service/system/ViewPicture.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOCommodityListTableView.h"
#include "shop/tab/ZAVORecommodShopView.h"

using namespace platform::store;

namespace {

constexpr int64_t kGoodShops = 1;
constexpr int64_t kHotShops = 2;
constexpr int64_t kNewShops = 3;
// The cart button's width and its margin from the screen's right edge.
constexpr double kShopCarClearance = 50;

template<class View>
void dropView(std::shared_ptr<View>& view)
{
    if (view)
        view->removeFromSuperview();
    view.reset();
}

} // namespace

ZAVOServiceViewController::ZAVOServiceViewController() = default;

ZAVOServiceViewController::~ZAVOServiceViewController()
{
    if (m_cycle)
        m_cycle->stopScrollViewPicture();
}

// For callbacks held by views or requests, which must not keep the controller alive. It needs a
// shared owner, so it cannot be called from the constructor.
std::weak_ptr<ZAVOServiceViewController> ZAVOServiceViewController::weakSelf()
{
    return std::dynamic_pointer_cast<ZAVOServiceViewController>(shared_from_this());
}

void ZAVOServiceViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("值得买");
    if (auto& back = titleView()->leftButton())
        back->setHidden(true);
    view()->addSubview(containerScrollView());
    appendShopCarButton();
}

void ZAVOServiceViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Back from a Taobao page the router opened over the tab: no reload
    // this once. The flag is also set by pages opened elsewhere (a profile
    // from any avatar), so it never keeps a first appearance from loading:
    // the tab would stay empty with nothing to say why.
    bool fromSubController = platform::UserDefaults::standard().boolForKey(ZAVOSystemSettingRead::kGotoSubController);
    // The flag skips the reload only once a first one was asked for. It is cleared below on every
    // appearance, so it holds off one reload at most.
    if (!fromSubController || !isFirstRefreshed()) {
        if (!isFirstRefreshed() && !m_refreshing) {
            HUDZAVOAddition::showLoading();
            setIsFirstRefreshed(true);
        }
        refresh();
    }
    ZAVOSystemSettingRead::setGotoSubController(false);
}

const std::shared_ptr<ui::ScrollView>& ZAVOServiceViewController::containerScrollView()
{
    if (!m_containerScrollView) {
        m_containerScrollView = ui::View::make<ui::ScrollView>(getFullFrameWithoutTitleView());
        m_containerScrollView->setBackgroundColor(ui::Color::clear());
        m_containerScrollView->setShowsHorizontalScrollIndicator(false);
        m_containerScrollView->setShowsVerticalScrollIndicator(true);
        m_containerScrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
        auto weak = weakSelf();
        // The handler lives in a view the controller owns, so a strong pointer in it would keep
        // both alive for good.
        UIScrollViewDropspin::addPullToRefreshWithActionHandler(*m_containerScrollView, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto* band = UIScrollViewDropspin::pullToRefreshView(*self->m_containerScrollView))
                band->setSubtitle(std::string(), DropspinView::kStateLoading);
            self->refresh();
        });
        m_containerScrollView->addSubview(moduleView());
    }
    return m_containerScrollView;
}

const std::shared_ptr<ui::ScrollView>& ZAVOServiceViewController::commodityScrollView()
{
    if (!m_commodityScrollView) {
        ui::Rect frame = containerScrollView()->bounds();
        // A scroll view's bounds start at its content offset, so the origin is set to zero in case
        // the container has already scrolled. The pager is shorter by the bar's height, so bar and
        // pager together fill the container exactly.
        frame.origin = { 0, 0 };
        frame.size.height -= kSegementHeight;
        m_commodityScrollView = ui::View::make<ui::ScrollView>(frame);
        m_commodityScrollView->setBackgroundColor(ui::Color::clear());
        m_commodityScrollView->setPagingEnabled(true);
        m_commodityScrollView->setScrollsToTop(false);
        m_commodityScrollView->setShowsVerticalScrollIndicator(false);
        m_commodityScrollView->setShowsHorizontalScrollIndicator(true);
        m_commodityScrollView->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    }
    return m_commodityScrollView;
}

const std::shared_ptr<ui::View>& ZAVOServiceViewController::moduleView()
{
    if (!m_moduleView) {
        double width = ui::Screen::main().bounds().width();
        m_moduleView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, kModuleHeight });
        m_moduleView->setBackgroundColor(ui::Color::whiteColor());
        using Info = ZAVOToolsActionSmallViewLayout::Info;
        auto shops = [](int64_t type) {
            return [type] { ZAVOCommodityAction::gotoRecommendShopListViewControllerWithrecommendShopType(type); };
        };
        std::vector<Info> infos {
            { "全部分类", "全部分类", std::nullopt, [] { ZAVOCommodityAction::gotoAllCommodityTypeViewController(); } },
            { "每日折扣", "每日折扣", std::nullopt,
                [] { ZAVOViewControllerTransManage::sharedInstance().gotoEverydayRebate(); } },
            { "热门店铺", "热门活动", std::nullopt, shops(kHotShops) },
            { "新店开张", "新店开张", std::nullopt, shops(kNewShops) },
        };
        m_moduleViewLayout = std::make_unique<ZAVOToolsActionSmallViewLayout>(infos, kModuleHeight);
        for (auto& tile : m_moduleViewLayout->toolsActionSmallViewsArry())
            m_moduleView->addSubview(tile);
    }
    return m_moduleView;
}

// Null until the category's list has been made. It uses find, so asking adds no entry to
// m_tableDic.
std::shared_ptr<ZAVOCommodityListTableView> ZAVOServiceViewController::tableAtIndex(size_t index) const
{
    auto it = m_tableDic.find(tableKey(index));
    return it == m_tableDic.end() ? nullptr : it->second;
}

void ZAVOServiceViewController::refresh()
{
    // The callbacks carry the number they were sent with: after a second refresh() makes it 2, a
    // late answer from round 1 finds 1 != 2 and does nothing.
    ++m_round;
    m_refreshing = true;
    m_roundError.reset();
    m_typesError.reset();
    // placeSections takes an empty section away only when its flag is set, so clearing the flags
    // keeps the page standing until the new answers come.
    m_isViewPictureRequest = m_isGoodShopRequest = m_isCommodityTypeRequest = false;
    // Has to come before the requests, so that stored data cannot replace an answer that arrives
    // at once. Later rounds start from what the page already shows.
    if (m_round == 1)
        showStored();
    refreshViewPicture();
    refreshRecommendShop();
    refreshCommodityType();
}

void ZAVOServiceViewController::refreshViewPicture()
{
    auto weak = weakSelf();
    const uint64_t round = m_round;
    ViewPicture::retrieveViewPictureWithViewType(
        kBannerViewType,
        [weak, round](const std::vector<std::shared_ptr<ViewPicture>>& pictures) {
            if (auto self = weak.lock(); self && self->m_round == round)
                self->showBanners(pictures);
        },
        [weak, round](const platform::Error& error) {
            auto self = weak.lock();
            if (!self || self->m_round != round)
                return;
            self->m_roundError = error;
            self->errorBlock()(error);
            // The banners shown stay.
            self->showBanners(self->m_viewPictureArray);
        });
}

// The flag is set before appendSubViews, which reads the flags to see whether the round is over.
// showStored calls fillBanners instead, as stored banners are no answer.
void ZAVOServiceViewController::showBanners(std::optional<std::vector<std::shared_ptr<ViewPicture>>> pictures)
{
    fillBanners(std::move(pictures));
    m_isViewPictureRequest = true;
    appendSubViews();
}

// Three cases: banners fill the carousel or build it, an empty list takes it down, and no value at
// all (nothing got yet) leaves things as they are.
void ZAVOServiceViewController::fillBanners(std::optional<std::vector<std::shared_ptr<ViewPicture>>> pictures)
{
    m_viewPictureArray = std::move(pictures);
    if (m_viewPictureArray && !m_viewPictureArray->empty()) {
        auto images = ZAVOImageCycleScrollView::picturesOfViewPictures(*m_viewPictureArray);
        if (m_cycle) {
            m_cycle->setImagesArray(std::move(images));
        } else {
            m_cycle = ui::View::make<ZAVOImageCycleScrollView>(std::move(images));
            auto weak = weakSelf();
            m_cycle->setImageTapBlock([weak](int32_t index) {
                auto self = weak.lock();
                // Checked against the array as it is at the tap, because later rounds replace it
                // while this block stays.
                if (!self || !self->m_viewPictureArray || index < 0 || size_t(index) >= self->m_viewPictureArray->size())
                    return;
                ZAVOViewControllerTransManage::sharedInstance().cycleImageClickWithViewPicture(
                    (*self->m_viewPictureArray)[size_t(index)]);
            });
        }
    } else if (m_viewPictureArray) {
        // No banners: the carousel goes at once.
        if (m_cycle)
            m_cycle->stopScrollViewPicture();
        dropView(m_cycle);
    }
}

void ZAVOServiceViewController::refreshRecommendShop()
{
    auto weak = weakSelf();
    const uint64_t round = m_round;
    RecommendShop::retrieveRecommendShopWithType(
        kGoodShops, 1,
        [weak, round](bool) {
            if (auto self = weak.lock(); self && self->m_round == round)
                self->recommoendShopRequestEnd();
        },
        [weak, round](const platform::Error& error) {
            auto self = weak.lock();
            if (!self || self->m_round != round)
                return;
            self->m_roundError = error;
            self->errorBlock()(error);
            self->recommoendShopRequestEnd();
        });
}

// Runs after success and failure alike: fillShops reads the store, so a failed request still shows
// the shops stored earlier.
void ZAVOServiceViewController::recommoendShopRequestEnd()
{
    fillShops();
    m_isGoodShopRequest = true;
    appendSubViews();
}

void ZAVOServiceViewController::fillShops()
{
    m_recommendShopArray = Context::defaultContext().fetch<RecommendShop>(key("recommendType") == kGoodShops,
        { SortDescriptor("listOrder", true) });
    // An existing stack goes back to its first two shops, even if the user had thrown some away. A
    // view is built even for no shops; placeSections decides whether it is shown.
    if (m_recommendShopView) {
        m_recommendShopView->setRecommodShopArray(*m_recommendShopArray);
    } else {
        m_recommendShopView = ui::View::make<ZAVORecommodShopView>(*m_recommendShopArray);
        m_recommendShopView->setViewTapBlock(
            [] { ZAVOCommodityAction::gotoRecommendShopListViewControllerWithrecommendShopType(kGoodShops); });
    }
}

void ZAVOServiceViewController::refreshCommodityType()
{
    auto weak = weakSelf();
    const uint64_t round = m_round;
    CommodityType::retrieveCommodityType(
        [weak, round](const std::vector<std::shared_ptr<CommodityType>>&) {
            if (auto self = weak.lock(); self && self->m_round == round)
                self->commodityTypeRequestEnd();
        },
        [weak, round](const platform::Error& error) {
            auto self = weak.lock();
            if (!self || self->m_round != round)
                return;
            // m_roundError keeps the last failure of any source in the round, m_typesError only
            // this one's; appendSubViews uses the second to tell the failure inside the shown
            // list.
            self->m_roundError = error;
            self->m_typesError = error;
            self->errorBlock()(error);
            self->commodityTypeRequestEnd();
        });
}

void ZAVOServiceViewController::commodityTypeRequestEnd()
{
    fillCategories();
    m_isCommodityTypeRequest = true;
    appendSubViews();
}

void ZAVOServiceViewController::fillCategories()
{
    // Kept for the comparison below, as the next line replaces the member. An empty result stays
    // in the member too: placeSections goes by it to remove the bar.
    auto shown = std::move(m_commodityTypeArray);
    m_commodityTypeArray = CommodityType::typesWithParentId(CommodityType::kFullList);
    const auto& types = *m_commodityTypeArray;
    if (types.empty())
        return;
    if (!m_segementView) {
        auto weak = weakSelf();
        m_segementView = ui::View::make<ZAVOTopSegementView>(
            ui::Rect { 0, 0, ui::Screen::main().bounds().width(), kSegementHeight }, [weak](uint32_t index) {
                if (auto self = weak.lock())
                    self->selectCategory(index);
            });
        // The floating cart can stand over the bar's right end: its
        // last title scrolls out from under it.
        auto& strip = m_segementView->scrollView();
        auto inset = strip->contentInset();
        inset.right = kShopCarClearance;
        strip->setContentInset(inset);
    }
    // The stored categories shown at this round's start, answered the same:
    // their lists stay, their own asks of this round already out.
    if (m_listsRound == m_round && shown && sameCategories(*shown, types))
        return;
    // showStored brings this to 1 in round 1, so an equal answer in that round stops above. In
    // round 2 the numbers differ, and even the same categories get new lists, which ask for their
    // goods again.
    m_listsRound = m_round;
    auto& pager = commodityScrollView();
    // Three categories on a pager 375 wide give 1125. The height of 0 keeps the pager from
    // scrolling up and down.
    pager->setContentSize({ pager->width() * double(types.size()), 0 });
    // Every list is built anew; the old ones go with their late answers.
    for (auto& [name, list] : m_tableDic)
        list->removeFromSuperview();
    m_tableDic.clear();
    std::vector<std::string> titles;
    for (const auto& type : types)
        titles.push_back(type->typeName());
    m_segementView->refreshMenusWithTitleArray(titles);
    // Keeps the user's category where it can: index 4 with three categories left becomes 2. The
    // subtraction cannot wrap, because an empty list returned above.
    size_t index = m_currIndex < types.size() ? m_currIndex : types.size() - 1;
    m_segementView->setSelectedIndex(uint32_t(index));
    // selectCategory, the bar's callback, also builds a missing list, so this looks first and
    // makes no second one for the same index.
    if (!tableAtIndex(index))
        appendTableViewAtIndex(index);
    m_currIndex = index;
    pager->setContentOffset({ double(index) * pager->width(), 0 });
}

// Order counts, and lists of different length are unequal. Two missing ids match each other.
bool ZAVOServiceViewController::sameCategories(const std::vector<std::shared_ptr<CommodityType>>& a,
    const std::vector<std::shared_ptr<CommodityType>>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->typeIdOptional() == y->typeIdOptional() && x->typeName() == y->typeName();
    });
}

void ZAVOServiceViewController::showStored()
{
    // What an earlier visit stored shows at once, before the three sources
    // answer, so that a slow service leaves no blank page under the tiles;
    // the answers renew it as they come.
    auto banners = Context::defaultContext().fetch<ViewPicture>(key("viewType") == int64_t(kBannerViewType),
        { SortDescriptor("sortBy", true) });
    // An empty fetch is not passed on, as fillBanners would take it for an answer of no banners.
    if (!banners.empty())
        fillBanners(std::move(banners));
    fillShops();
    fillCategories();
    // Not appendSubViews: that would take away the loading form though no source has answered.
    placeSections();
    // A stored category without stored goods: its list's ask is out and
    // the list lies empty meanwhile, so the loading form says so.
    if (auto list = tableAtIndex(m_currIndex); list && !list->hasData())
        HUDZAVOAddition::showLoading();
}

void ZAVOServiceViewController::selectCategory(size_t index)
{
    if (auto list = tableAtIndex(index))
        list->refreshWithShowLoading(false);
    else
        appendTableViewAtIndex(index);
    // Set after the list is made: appendTableViewAtIndex compares its index with the old
    // m_currIndex, and so asks with the loading form for a category newly chosen.
    m_currIndex = index;
    auto& pager = commodityScrollView();
    pager->setContentOffset({ double(index) * pager->width(), 0 }, true);
}

// True once the container has scrolled the bar to its top, give or take a point: with the bar at
// 600, from an offset of 599 on. A list made before that starts with its scrolling off, so that
// the page moves instead. A bar not yet placed has no position to go by, hence the superview test.
bool ZAVOServiceViewController::tablesMayScroll() const
{
    return m_segementView && m_containerScrollView && m_segementView->superview()
        && m_containerScrollView->contentOffset().y >= m_segementView->top() - 1;
}

void ZAVOServiceViewController::appendTableViewAtIndex(size_t index)
{
    if (!m_commodityTypeArray || index >= m_commodityTypeArray->size())
        return;
    auto typeId = (*m_commodityTypeArray)[index]->typeIdOptional();
    if (!typeId || typeId->empty())
        return; // a category without an id has no list
    auto& pager = commodityScrollView();
    auto list = ui::View::make<ZAVOCommodityListTableView>(
        ui::Rect { double(index) * pager->width(), 0, pager->width(), pager->height() }, *typeId);
    list->setScrollToTop(false);
    list->setDisableScrollTop(true);
    list->tableview()->setScrollEnabled(tablesMayScroll());
    pager->addSubview(list);
    m_tableDic[tableKey(index)] = list;
    // Rebuilding the shown category, where the two are equal, asks without the loading form.
    list->refreshWithShowLoading(index != m_currIndex);
}

// Adding needs only data, so stored sections qualify too; removing also needs the source's flag.
void ZAVOServiceViewController::placeSections()
{
    // Each section as its source has answered; the others stay as they are.
    auto& container = containerScrollView();
    bool banners = m_viewPictureArray && !m_viewPictureArray->empty();
    if (banners && m_cycle && !m_cycle->superview())
        container->addSubview(m_cycle);
    if (m_isViewPictureRequest && !banners && m_cycle) {
        m_cycle->stopScrollViewPicture();
        dropView(m_cycle);
    }
    bool categories = m_commodityTypeArray && !m_commodityTypeArray->empty();
    // The bar's superview stands for both, as bar and pager are added together.
    if (categories && m_segementView && !m_segementView->superview()) {
        container->addSubview(m_segementView);
        container->addSubview(commodityScrollView());
    }
    // The bar is dropped and made anew later; the pager only leaves the page and is used again.
    if (m_isCommodityTypeRequest && !categories) {
        dropView(m_segementView);
        for (auto& [name, list] : m_tableDic)
            list->removeFromSuperview();
        m_tableDic.clear();
        if (m_commodityScrollView)
            m_commodityScrollView->removeFromSuperview();
    }
    bool shops = m_recommendShopArray && !m_recommendShopArray->empty();
    if (shops && m_recommendShopView && !m_recommendShopView->superview())
        container->addSubview(m_recommendShopView);
    if (m_isGoodShopRequest && !shops)
        dropView(m_recommendShopView);
    ZAVOlayoutSubViews();
}

// Runs after each of the three answers, so the loading form and the pull band go with the first
// one. What follows the m_refreshing test waits for the last.
void ZAVOServiceViewController::appendSubViews()
{
    placeSections();
    auto& container = containerScrollView();
    // A failure's message stays to be read.
    ZAVOListSupport::dismissLoading();
    if (auto* band = UIScrollViewDropspin::pullToRefreshView(*container))
        band->stopAnimating();
    m_refreshing = !(m_isViewPictureRequest && m_isGoodShopRequest && m_isCommodityTypeRequest);
    if (m_refreshing)
        return;
    // A round that failed and left nothing but the tiles is told under them.
    bool onlyTiles = !(m_cycle && m_cycle->superview()) && !(m_recommendShopView && m_recommendShopView->superview())
        && !(m_segementView && m_segementView->superview());
    if (m_roundError && onlyTiles) {
        // Measured after placeSections has laid the page out. The failure view fills the rest of
        // the container; max keeps its height from going negative on a short one.
        const double top = moduleView()->bottom();
        auto weak = weakSelf();
        showLoadFailure(
            m_roundError,
            [weak] {
                if (auto self = weak.lock()) {
                    HUDZAVOAddition::showLoading();
                    self->refresh();
                }
            },
            ui::Rect { 0, top, container->width(), std::max(0.0, container->height() - top) }, container.get());
    } else {
        hideLoadFailure();
        // What shows stays. The failed source said why (errorBlock); only a
        // failure without words is said here, so a round tells it once.
        if (m_roundError && m_roundError->localizedDescription().empty())
            if (auto text = ZAVOListSupport::loadFailureText(m_roundError))
                showResult(ui::HUDStyle::Error, *text);
        // The categories could not be got and the shown one's goods are not
        // stored either: its list, whose own ask goes to the same silent
        // service, tells the failure with "点击重试" where the goods would
        // stand rather than lie empty until that ask gives up.
        if (m_typesError && m_segementView && m_segementView->superview())
            if (auto list = tableAtIndex(m_currIndex); list && !list->hasData())
                list->showLoadFailure(m_typesError);
    }
}

// Stacks the placed sections from the top down and leaves no gap for those without a superview.
// The content ends with the pager, which makes the furthest offset the bar's top: with the bar at
// 600, 40 high, in a container of 500, the pager takes 460, the content is 1100 and 1100 - 500 =
// 600. That is the point tablesMayScroll waits for.
void ZAVOServiceViewController::ZAVOlayoutSubViews()
{
    double y = 0;
    if (m_cycle && m_cycle->superview()) {
        m_cycle->setTop(0);
        y = m_cycle->bottom();
    }
    moduleView()->setTop(y);
    y = m_moduleView->bottom();
    if (m_recommendShopView && m_recommendShopView->superview()) {
        m_recommendShopView->setTop(y + 0.5);
        y = m_recommendShopView->bottom();
    }
    if (m_segementView && m_segementView->superview()) {
        m_segementView->setTop(y + 0.5);
        commodityScrollView()->setTop(m_segementView->bottom());
        y = m_commodityScrollView->bottom();
    }
    containerScrollView()->setContentSize({ ui::Screen::main().bounds().width(), y });
}

// The controller is the delegate of the pager too, so its calls are turned away by address. A list
// made while the bar was lower has scrolling off; it is switched on here when the bar reaches the
// top.
void ZAVOServiceViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView != m_containerScrollView.get() || !m_segementView)
        return;
    if (tablesMayScroll())
        if (auto list = tableAtIndex(m_segementView->currentSelectedIndex()))
            list->tableview()->setScrollEnabled(true);
}

// Here only the pager counts: when a swipe between pages has come to rest the bar is told, with
// the number of categories.
void ZAVOServiceViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != m_commodityScrollView.get() || !m_segementView || !m_commodityTypeArray)
        return;
    m_segementView->followPager(scrollView, uint32_t(m_commodityTypeArray->size()));
}
