#pragma once
// ZAVOOrderListTableView: the current user's Taobao orders of one kind
// (order type 1 awaiting the rebate, 3 rebate paid, 4 not paid on Taobao),
// highest `seqId` first, from the store and kept up to date from the
// service page by page ("curPage"; the rebated list asks "sendStatus" 1 on
// every page). Orders cached for another account stay hidden.
//
// A tap on an order with goods (a `tbItemId`, an `itemType` of 1 or more):
// an unpaid order opens the configuration's "订单管理" page (nothing, logged,
// when that is no web address); any other opens the goods on Taobao through
// a temporary goods item that no list shows, deleted on whatever outcome
// the trade kit reports, a closed page included.
//
// A type outside those three makes a list that sends nothing.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOOrderListTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "CateItemOrderCache";
    static constexpr const char* kWebTitle = "订单管理";
    static constexpr int32_t kRebatedSendStatus = 1;

    ZAVOOrderListTableView(ui::Rect frame, int16_t orderType);

    static bool isOrderType(int64_t type);

    int16_t orderType() const { return m_orderType; }
    void setOrderType(int16_t type) { m_orderType = type; }

    // The loading HUD while nothing is stored yet, then the first page.
    void refreshTableView();
    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOOrderListTableView"; }

private:
    int16_t m_orderType;
};
