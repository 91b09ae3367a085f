#pragma once
// ZAVOServeOrderTableView: the user's service orders of one payment status
// (0 unpaid, 1 paid, 2 used, -1 after-sale: a refund under review or
// done), newest first, from the store and kept up to date from the service
// page by page ("curPage"). A first page offers load-more whatever its
// size. A tap opens the order's detail through the router.
//
// A status outside those four makes a list that sends nothing.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <cstdint>

class ZAVOServeOrderTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "ShopOrderCache";

    ZAVOServeOrderTableView(ui::Rect frame, int16_t paymentStatus);

    static bool isPaymentStatus(int64_t status);

    int16_t paymentStatus() const { return m_paymentStatus; }
    void setPaymentStatus(int16_t status) { m_paymentStatus = status; }

    // The loading HUD while nothing is stored yet, then the first page.
    void refreshTableView();
    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOServeOrderTableView"; }

private:
    int16_t m_paymentStatus;
};
