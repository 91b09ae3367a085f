#pragma once
// ZAVOMineOrderListViewController: the user's orders ("我的订单"), two
// sides switched by a bar at the bottom: "淘宝订单" (rebate orders: "待返利",
// "已返利", "未付款") and "服务订单" (service orders: "待付款", "已付款",
// "已使用", "售后"). Each side is a segment bar over a pager with one list
// per tab; a tab's list is made the first time it is chosen or swiped to
// and kept under "TBtable_%d" or "table_%d".
//
// Every appearance makes the first list of each side anew (it loads its
// first page); the new list takes the old one's place on its pager too, so
// a page never stacks lists of one tab. After a payment the router sends
// jumpServeOrderView, which shows the paid service orders.
//
// Main loop only; the segment bars' blocks hold the page weakly.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/router/ZAVOJumpServeOrderViewProtocol.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <map>
#include <memory>
#include <string>

class ZAVOTopSegementView;
class ZAVOBaseViewWithTableView;

class ZAVOMineOrderListViewController : public ZAVOBaseViewController,
                                        public ui::ScrollViewDelegate,
                                        public virtual ZAVOJumpServeOrderViewProtocol {
public:
    static constexpr double kBottomHeight = 44;
    static constexpr double kSegmentHeight = 35;
    static constexpr const char* kTaoBaoTitle = "淘宝订单";
    static constexpr const char* kServeTitle = "服务订单";

    ZAVOMineOrderListViewController();
    ~ZAVOMineOrderListViewController() override;

    bool gotoSubView() const { return m_gotoSubView; }
    void setGotoSubView(bool value) { m_gotoSubView = value; }

    const std::shared_ptr<ZAVOBaseView>& bottomView();
    const std::shared_ptr<ui::Button>& leftButton() const { return m_leftButton; }
    const std::shared_ptr<ui::Button>& rightButton() const { return m_rightButton; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    const std::shared_ptr<ui::View>& tbOrderView();
    const std::shared_ptr<ZAVOTopSegementView>& segementView();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::map<std::string, std::shared_ptr<ZAVOBaseViewWithTableView>>& tableDic() const { return m_tableDic; }
    const std::shared_ptr<ui::View>& serveOrderView();
    const std::shared_ptr<ZAVOTopSegementView>& otherSegementView();
    const std::shared_ptr<ui::ScrollView>& otherScrollView();
    const std::map<std::string, std::shared_ptr<ZAVOBaseViewWithTableView>>& otherTableDic() const { return m_otherTableDic; }

    static std::string taoBaoKey(uint32_t index) { return "TBtable_" + std::to_string(index); }
    static std::string serveKey(uint32_t index) { return "table_" + std::to_string(index); }

    // A new list for the tab (nothing for an index past the side's tabs),
    // in place of any earlier one, loading its first page.
    void appendTaoBaoTableViewAtIndex(uint32_t index);
    void appendServeTableViewAtIndex(uint32_t index);
    // Shows the side of the button ("淘宝订单" or "服务订单").
    void changeSelectedButton(const std::shared_ptr<ui::Button>& button);
    // The service side on "已付款", its list made anew.
    void jumpServeOrderView() override;

    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOMineOrderListViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    struct Side;
    Side taoBaoSide();
    Side serveSide();
    void append(const Side& side, uint32_t index);
    void select(const Side& side, uint32_t index);
    std::shared_ptr<ui::View> container(bool serve);
    std::shared_ptr<ZAVOTopSegementView> makeSegments(bool serve);
    std::shared_ptr<ui::Button> sideButton(const std::string& title, double left);
    void initializeSelectedButton();
    std::weak_ptr<ZAVOMineOrderListViewController> weakSelf();

    bool m_gotoSubView = false;
    std::shared_ptr<ZAVOBaseView> m_bottomView;
    std::shared_ptr<ui::Button> m_leftButton;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::Button> m_selectedButton;
    std::shared_ptr<ui::View> m_tbOrderView;
    std::shared_ptr<ZAVOTopSegementView> m_segementView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::map<std::string, std::shared_ptr<ZAVOBaseViewWithTableView>> m_tableDic;
    std::shared_ptr<ui::View> m_serveOrderView;
    std::shared_ptr<ZAVOTopSegementView> m_otherSegementView;
    std::shared_ptr<ui::ScrollView> m_otherScrollView;
    std::map<std::string, std::shared_ptr<ZAVOBaseViewWithTableView>> m_otherTableDic;
};
