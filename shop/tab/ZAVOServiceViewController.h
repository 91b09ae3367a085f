#pragma once
// ZAVOServiceViewController: the shop tab "值得买". One scrolling page:
// the banners of view type 9, four entry tiles, the recommended-shop card
// stack and a segment bar of the top categories over a pager of their
// commodity lists (built on demand), with the floating cart button.
//
// What an earlier visit stored (banners, shops, categories and the shown
// category's goods) shows at once when the page first loads; every
// appearance reloads the three sources at once (the loading HUD the
// first time only; not on the way back from a Taobao page, which sets
// "goto_sub_controller"); each source fills its own section as it answers,
// and the pull indicator and the HUD are told to stop at every answer. A pull, an
// appearance or a network change starts the three again: a source that
// still hangs is asked anew and its late answer is dropped, so one
// unanswered source never holds the page or later refreshes. An empty
// banner, shop or category list removes its section; a failed source keeps
// what its section showed and says so, and a round that failed leaving
// only the tiles shows the failure with "点击重试" under them. When the
// categories failed and the bar shows stored ones, the shown category's
// list without stored goods tells the failure with "点击重试" in its place.
// The page scrolls until the segment bar reaches the top; the shown list
// scrolls from there and hands the scrolling back at its own top.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Error.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommodityType;
class RecommendShop;
class ViewPicture;
class ZAVOCommodityListTableView;
class ZAVOImageCycleScrollView;
class ZAVORecommodShopView;
class ZAVOToolsActionSmallViewLayout;
class ZAVOTopSegementView;

class ZAVOServiceViewController : public ZAVOBaseViewController,
                                  public virtual ZAVOViewControllerProtocol,
                                  public ui::ScrollViewDelegate {
public:
    static constexpr double kModuleHeight = 90;
    static constexpr double kSegementHeight = 35;
    static constexpr int32_t kBannerViewType = 9;

    ZAVOServiceViewController();
    ~ZAVOServiceViewController() override;

    void refresh() override;
    void refreshViewPicture();
    void refreshRecommendShop();
    void refreshCommodityType();
    void appendSubViews();
    void ZAVOlayoutSubViews();
    void appendTableViewAtIndex(size_t index);

    const std::shared_ptr<ui::ScrollView>& containerScrollView();
    const std::shared_ptr<ui::ScrollView>& commodityScrollView();
    const std::shared_ptr<ui::View>& moduleView();
    const std::shared_ptr<ZAVOImageCycleScrollView>& cycleImageCycleScrollView() const { return m_cycle; }
    const std::shared_ptr<ZAVORecommodShopView>& recommendShopView() const { return m_recommendShopView; }
    const std::shared_ptr<ZAVOTopSegementView>& segementView() const { return m_segementView; }
    // The lists built, under "table_%lu" with the category's index.
    const std::map<std::string, std::shared_ptr<ZAVOCommodityListTableView>>& tableDic() const { return m_tableDic; }
    std::shared_ptr<ZAVOCommodityListTableView> tableAtIndex(size_t index) const;
    size_t currIndex() const { return m_currIndex; }
    bool isRefreshing() const { return m_refreshing; }

    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOServiceViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::weak_ptr<ZAVOServiceViewController> weakSelf();
    void showBanners(std::optional<std::vector<std::shared_ptr<ViewPicture>>> pictures);
    void recommoendShopRequestEnd();
    void commodityTypeRequestEnd();
    // The sections from what is given or stored, without ending a source.
    void fillBanners(std::optional<std::vector<std::shared_ptr<ViewPicture>>> pictures);
    void fillShops();
    void fillCategories();
    void showStored();
    // Puts the sections that have something on the page, drops the empty
    // ones whose source answered, and lays them out.
    void placeSections();
    static bool sameCategories(const std::vector<std::shared_ptr<CommodityType>>& a,
        const std::vector<std::shared_ptr<CommodityType>>& b);
    void selectCategory(size_t index);
    bool tablesMayScroll() const;
    static std::string tableKey(size_t index) { return "table_" + std::to_string(index); }

    std::shared_ptr<ui::ScrollView> m_containerScrollView;
    std::shared_ptr<ui::ScrollView> m_commodityScrollView;
    std::shared_ptr<ui::View> m_moduleView;
    std::unique_ptr<ZAVOToolsActionSmallViewLayout> m_moduleViewLayout;
    std::shared_ptr<ZAVOImageCycleScrollView> m_cycle;
    std::shared_ptr<ZAVORecommodShopView> m_recommendShopView;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::map<std::string, std::shared_ptr<ZAVOCommodityListTableView>> m_tableDic;
    std::optional<std::vector<std::shared_ptr<ViewPicture>>> m_viewPictureArray;
    std::optional<std::vector<std::shared_ptr<RecommendShop>>> m_recommendShopArray;
    std::optional<std::vector<std::shared_ptr<CommodityType>>> m_commodityTypeArray;
    bool m_isViewPictureRequest = false;
    bool m_isGoodShopRequest = false;
    bool m_isCommodityTypeRequest = false;
    bool m_refreshing = false;
    // How a source of the current round failed.
    std::optional<platform::Error> m_roundError;
    // How the categories failed in the current round (the bar then shows
    // the stored ones).
    std::optional<platform::Error> m_typesError;
    // The refresh the answers belong to; answers of an earlier one are dropped.
    uint64_t m_round = 0;
    // The refresh whose categories built the lists.
    uint64_t m_listsRound = 0;
    size_t m_currIndex = 0;
};
