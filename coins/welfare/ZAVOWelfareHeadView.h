#pragma once
// ZAVOWelfareHeadView: the header of the welfare page: the welfare banners
// in a carousel across the top (only while there are banners), and under
// it four tiles: the check-in at the left (0.4 of the width, 200 high), the
// gold missions at the right top (0.6 W x 70), and below that the free
// trials and the new-user gift side by side, with half-point gaps between
// them that show the list's grey as thin lines. The header is the
// carousel's height plus 200.
//
// Taps: a banner goes to the router's banner dispatch with that banner; the
// free-trial tile opens the trial list; the new-user-gift tile asks the
// service for the gift page's address (one request at a time) and opens it
// when it is a web address, else reports a bad reply through errorBlock.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"

#include <memory>
#include <vector>

class ViewPicture;
class ZAVOFreeUse;
class ZAVOGoldMissionView;
class ZAVOImageCycleScrollView;
class ZAVOSignView;

class ZAVOWelfareHeadView : public ZAVOBaseView {
public:
    static constexpr double kTilesHeight = 200;

    ZAVOWelfareHeadView();
    ~ZAVOWelfareHeadView() override;

    const std::vector<std::shared_ptr<ViewPicture>>& viewPictureArray() const { return m_viewPictureArray; }
    // Sets the banners and makes, refills or drops the carousel.
    void setViewPictureArray(std::vector<std::shared_ptr<ViewPicture>> pictures);
    // Places the tiles under the carousel and sets the header's height.
    void ZAVOlayoutSubViews();

    const std::shared_ptr<ZAVOImageCycleScrollView>& imgCycleScrollView() const { return m_imgCycleScrollView; }
    const std::shared_ptr<ZAVOSignView>& signView();
    const std::shared_ptr<ZAVOGoldMissionView>& goldMissionView();
    const std::shared_ptr<ZAVOFreeUse>& freeUseView();
    const std::shared_ptr<ZAVOFreeUse>& greenHandGiftView();

    bool isFetchingGiftAddress() const { return m_fetchingGiftAddress; }

    std::string className() const override { return "ZAVOWelfareHeadView"; }

private:
    void openNewUserGift();

    ZAVOWeakRef<ZAVOWelfareHeadView>::Token m_token = ZAVOWeakRef<ZAVOWelfareHeadView>::makeToken();
    std::vector<std::shared_ptr<ViewPicture>> m_viewPictureArray;
    std::shared_ptr<ZAVOImageCycleScrollView> m_imgCycleScrollView;
    std::shared_ptr<ZAVOSignView> m_signView;
    std::shared_ptr<ZAVOGoldMissionView> m_goldMissionView;
    std::shared_ptr<ZAVOFreeUse> m_freeUseView;
    std::shared_ptr<ZAVOFreeUse> m_greenHandGiftView;
    bool m_fetchingGiftAddress = false;
};
