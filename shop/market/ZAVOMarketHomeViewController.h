#pragma once
// ZAVOMarketHomeViewController: "精挑细选", the entry to the market's goods:
// a search strip, the column of root categories and the grid of the
// selected root's sub-categories, from the store at once and refreshed from
// the market service. Tiles and the strip open the goods search (a tile
// with its name). Cached sub-categories are fetched again only after the
// app came back from the background; the roots on the first appearance and
// on every return to the foreground. A memory warning while the page is
// off screen drops its view (and tiles); the next appearance rebuilds it.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>
#include <vector>

class Menu;
class ZAVOSubMenuView;
class ZAVOVerticalMenuView;

class ZAVOMarketHomeViewController : public ZAVOBaseViewController {
public:
    static constexpr double kSearchHeight = 48;
    static constexpr const char* kSearchPlaceholder = "输入淘宝商品标题或关键字";

    ZAVOMarketHomeViewController();
    ~ZAVOMarketHomeViewController() override;

    const std::shared_ptr<ui::View>& searchBackView() const { return m_searchBackView; }
    const std::shared_ptr<ZAVOVerticalMenuView>& verticalMenuView();
    const std::shared_ptr<ZAVOSubMenuView>& subMenuView();
    const std::vector<std::shared_ptr<Menu>>& menusArray() const { return m_menusArray; }
    bool isEnterBackground() const { return m_isEnterBackground; }

    void refreshVerticalMenu();
    void refreshCurrentMenuCategory(const std::shared_ptr<Menu>& root);

    std::string className() const override { return "ZAVOMarketHomeViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void registerForNotifications();
    void appendSearchBar();
    void retrieveAllMenus(bool showHud);
    double panesTop() const;
    bool onScreen();
    std::weak_ptr<ZAVOMarketHomeViewController> weakSelf();

    std::shared_ptr<ui::View> m_searchBackView;
    std::shared_ptr<ZAVOVerticalMenuView> m_verticalMenuView;
    std::shared_ptr<ZAVOSubMenuView> m_subMenuView;
    std::vector<std::shared_ptr<Menu>> m_menusArray;
    bool m_isEnterBackground = false;
    bool m_observing = false;
};
