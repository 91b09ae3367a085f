#pragma once
// ZAVOCommodityListTableView: the paged list of one category's commodities
// in the order the service sent them, each row with its shop's name. A tap
// opens a local commodity's detail (tag 1) or a Taobao commodity's item
// page (tag 0), then runs `selectBlock`.
//
// Inside a page that scrolls itself, `disableScrollTop` hands the scrolling
// back to that page: the table scrolls only while its content is below its
// top, and the page switches it on again when it has scrolled far enough.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <functional>
#include <string>

class ZAVOCommodityListTableView : public ZAVOBaseViewWithTableView, public virtual ZAVOBaseViewWithTableViewProtocol {
public:
    static constexpr const char* kCacheName = "CommodityCell";

    ZAVOCommodityListTableView(ui::Rect frame, std::string type);

    const std::string& type() const { return m_type; }
    bool disableScrollTop() const { return m_disableScrollTop; }
    // True also switches the table's scrolling off at once.
    void setDisableScrollTop(bool disable);
    const std::function<void()>& selectBlock() const { return m_selectBlock; }
    void setSelectBlock(std::function<void()> block) { m_selectBlock = std::move(block); }

    void refresh() override;
    void retrieveMore() override;
    void initfetchedResultsController() override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    std::string className() const override { return "ZAVOCommodityListTableView"; }

    // What a tap on a commodity's row opens: the detail for tag 1, the
    // Taobao item for tag 0, nothing for any other tag.
    static void openCommodity(const platform::store::ObjectPtr& commodity);

private:
    std::string m_type;
    bool m_disableScrollTop = false;
    std::function<void()> m_selectBlock;
};
