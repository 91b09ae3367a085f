#pragma once
// ZAVOVenderShopTableView: one vendor's goods in the order the service
// sent them, under the vendor summary (the view "ZAVOVendorAbstractView",
// made by name once, as the table header). Rows carry no shop name: they
// all belong to this vendor. A tap opens a local commodity's detail (tag 1)
// or a Taobao commodity's item page (tag 0).
//
// Without goods the footer is a grey panel filling the table below the
// summary with the picture "任何地方空白页面" in its middle; it follows the
// list's frame. Near the end of the list the bottom inset becomes 49, so
// the last rows clear the bar at the bottom of the screen.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <memory>
#include <string>

class Vendor;

class ZAVOVenderShopTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "CommodityCache";
    static constexpr const char* kEmptyImageName = "任何地方空白页面";
    static constexpr double kBottomBar = 49;
    static constexpr int kEmptyImageTag = 1;

    // The vendor's goods by its id when only the id is known (the summary
    // then shows the stored vendor of that id, if any).
    ZAVOVenderShopTableView(std::shared_ptr<Vendor> vendor, std::string vendorId = {});

    const std::shared_ptr<Vendor>& vendor() const { return m_vendor; }
    const std::string& vendorId() const { return m_vendorId; }
    // Made on first read from the vendor (null when nobody builds the view).
    const std::shared_ptr<ui::View>& headView();
    // A list known only by its vendor id (a link, a notification) fetches
    // the vendor and puts its summary at the top; nothing when there is no
    // id or the vendor is known.
    void fetchVendor();
    const std::shared_ptr<ui::View>& nocontentView() const { return m_nocontentView; }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    void checkNoContentView() override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void setBoardCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath);

    std::string className() const override { return "ZAVOVenderShopTableView"; }

protected:
    void layoutSubviews() override;

private:
    void sizeNoContentView();

    std::shared_ptr<Vendor> m_vendor;
    std::string m_vendorId;
    std::shared_ptr<ui::View> m_headView;
    bool m_headViewMade = false;
    std::shared_ptr<ui::View> m_nocontentView;
};
