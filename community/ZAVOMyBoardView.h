#pragma once
// ZAVOMyBoardView: the body of the my-boards page: the banners of view
// type 2 in a carousel at the top (a tap routes its picture) and the
// boards the user follows as a grid of tiles, three to a row, in a box
// 280 wide centred below the carousel (35 below the top without one).
//
// refresh (on every appearance) shows the loading HUD, asks for the
// banners, then for the followed boards. When the followed set was changed
// and not yet uploaded, it is uploaded first and the followed boards are
// asked for only after that succeeded; a failed upload draws the grid from
// the store and shows the error, so the service's old set never comes back
// over the user's change. A failed banner fetch still fetches the boards;
// its error shows once they are drawn. When the boards cannot be had and
// none are stored, the standard failure with "点击重试" takes the grid's
// place; its retry refreshes again.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "platform/ui/lists/ScrollView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ViewPicture;

class ZAVOMyBoardView : public ZAVOBaseView {
public:
    static constexpr int32_t kBannerViewType = 2;
    static constexpr double kGridGap = 35;

    explicit ZAVOMyBoardView(ui::Rect frame);
    ~ZAVOMyBoardView() override;

    void refresh();
    // Lays the followed boards out as the grid (from the store).
    void appendBoardViews();
    void stopScrollViewPicture();
    void autoScrollInfomationview();
    // A new callback each time that fetches the user's boards (uploading a
    // changed set first) and draws the grid; it holds the view weakly.
    std::function<void()> boardRetriecveBlock();

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ZAVOImageCycleScrollView>& imageCycleScrollView() const { return m_imageCycleScrollView; }
    const std::shared_ptr<ui::View>& containsBoardsView() const { return m_containsBoardsView; }
    const std::vector<std::shared_ptr<ViewPicture>>& viewPictureArray() const { return m_viewPictureArray; }
    // Null while the boards came or some are shown.
    const std::shared_ptr<ZAVOLoadFailureView>& loadFailureView() const { return m_loadFailureView; }

    std::string className() const override { return "ZAVOMyBoardView"; }

protected:
    void willMoveToSuperview(ui::View* newSuperview) override;

private:
    void showBanners(const std::vector<std::shared_ptr<ViewPicture>>& pictures);
    void boardsCame(const platform::Error* error);

    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ZAVOImageCycleScrollView> m_imageCycleScrollView;
    std::shared_ptr<ui::View> m_containsBoardsView;
    std::vector<std::shared_ptr<ViewPicture>> m_viewPictureArray;
    // The banners' failure, shown once the boards are drawn.
    std::optional<platform::Error> m_bannerError;
    std::shared_ptr<ZAVOLoadFailureView> m_loadFailureView;
};
