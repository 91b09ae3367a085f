#pragma once
// ZAVOHotActivityTableView: the welfare page's list: the header with the
// banners and tiles, then the hot activities (stored pictures of view type
// 3 in the service's order), one page, no load-more. A refresh asks for the
// banners (view type 7) and the activities at once; a failed banner fetch
// is silent (no carousel), a failed activity fetch is the list's standard
// failure and the stored rows stay. A row tap goes to the router's banner
// dispatch.
#include "frame/base/ZAVOBaseViewWithTableView.h"

#include <memory>

class ZAVOWelfareHeadView;

class ZAVOHotActivityTableView : public ZAVOBaseViewWithTableView,
                                 public virtual ZAVOViewControllerProtocol,
                                 public virtual ZAVOFetchedResultsProtocol {
public:
    static constexpr const char* kCacheName = "ViewPictureCache";
    static constexpr int32_t kBannerViewType = 7;
    static constexpr int32_t kActivityViewType = 3;

    explicit ZAVOHotActivityTableView(ui::Rect frame = {});

    const std::shared_ptr<ZAVOWelfareHeadView>& headView() const { return m_headView; }

    void refresh() override;
    void initfetchedResultsController() override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOHotActivityTableView"; }

private:
    void showBanners(std::vector<std::shared_ptr<class ViewPicture>> banners);

    std::shared_ptr<ZAVOWelfareHeadView> m_headView;
};
