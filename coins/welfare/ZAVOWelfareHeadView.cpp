/*
 * Builds the welfare page's header from tiles made on first read and a carousel held while there
 * are banners. setViewPictureArray changes the carousel and then calls ZAVOlayoutSubViews, which
 * places the tiles from the carousel's bottom edge and resizes the header. Taps leave through the
 * screen registry or the router, and the gift tile first fetches its address. Callbacks that need
 * the header reach it through a weak reference.
 */
#include "coins/welfare/ZAVOWelfareHeadView.h"

#include "coins/market/ZAVOGoldMissionView.h"
#include "coins/welfare/ZAVOFreeUse.h"
#include "coins/welfare/ZAVOSignView.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "platform/foundation/Url.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/TryItem.h"
#include "service/support/ZAVOEntityListImport.h"
#include "service/system/ViewPicture.h"

ZAVOWelfareHeadView::ZAVOWelfareHeadView()
    : ZAVOBaseView()
{
    setBackgroundColor(ui::Color::clear());
    double width = ui::Screen::main().bounds().width();
    // The width comes from the screen, as the header has no superview yet.
    setFrame({ 0, 0, width, kTilesHeight });
    addSubview(signView());
    addSubview(goldMissionView());
    addSubview(freeUseView());
    addSubview(greenHandGiftView());
    ZAVOlayoutSubViews();
}

// Dropping the header's pointer may not end the carousel, since imgCycleScrollView() lets others
// hold it, so its paging is stopped by hand.
ZAVOWelfareHeadView::~ZAVOWelfareHeadView()
{
    if (m_imgCycleScrollView)
        m_imgCycleScrollView->stopScrollViewPicture();
}

const std::shared_ptr<ZAVOSignView>& ZAVOWelfareHeadView::signView()
{
    if (!m_signView)
        m_signView = ui::View::make<ZAVOSignView>();
    return m_signView;
}

const std::shared_ptr<ZAVOGoldMissionView>& ZAVOWelfareHeadView::goldMissionView()
{
    if (!m_goldMissionView)
        m_goldMissionView = ui::View::make<ZAVOGoldMissionView>("金币任务", "获得更多金币猛戳这里!");
    return m_goldMissionView;
}

const std::shared_ptr<ZAVOFreeUse>& ZAVOWelfareHeadView::freeUseView()
{
    if (!m_freeUseView) {
        m_freeUseView = ui::View::make<ZAVOFreeUse>("免费试用", "大牌新品免费试用", "freeUse", ZAVOFreeUse::kFreeTrial);
        // This block captures nothing, so it needs no weak reference, unlike the gift tile's
        // block.
        m_freeUseView->setViewTapBlock([] { ZAVOScreenRegistry::shared().perform("ZAVOTryItemAction.gotoFreeUseList"); });
    }
    return m_freeUseView;
}

const std::shared_ptr<ZAVOFreeUse>& ZAVOWelfareHeadView::greenHandGiftView()
{
    if (!m_greenHandGiftView) {
        m_greenHandGiftView = ui::View::make<ZAVOFreeUse>("新手礼包", "100%得奖", "greenHandGift", ZAVOFreeUse::kNewUserGift);
        ZAVOWeakRef<ZAVOWelfareHeadView> weak(this, m_token);
        m_greenHandGiftView->setViewTapBlock([weak] {
            if (auto* self = weak.get())
                self->openNewUserGift();
        });
    }
    return m_greenHandGiftView;
}

// The flag lets one request run at a time. Both callbacks clear it before doing anything else, so
// a later tap can ask again after a bad address or an error.
void ZAVOWelfareHeadView::openNewUserGift()
{
    if (m_fetchingGiftAddress)
        return;
    m_fetchingGiftAddress = true;
    ZAVOWeakRef<ZAVOWelfareHeadView> weak(this, m_token);
    TryItem::getGreenHandGiftDetailUrlWithSuccess(
        [weak](const std::string& url) {
            auto* self = weak.get();
            if (!self)
                return;
            self->m_fetchingGiftAddress = false;
            // Only a web address opens; anything else is a reply we cannot use.
            if (!platform::Url(url).isWebAddress()) {
                self->errorBlock()(ZAVOEntityListImport::badReplyError());
                return;
            }
            ZAVOScreenRegistry::shared().perform("ZAVOTryItemAction.gotoGreenHandGiftDetail", ZAVOScreenArguments().set("url", url));
        },
        [weak](const platform::Error& error) {
            auto* self = weak.get();
            if (!self)
                return;
            self->m_fetchingGiftAddress = false;
            self->errorBlock()(error);
        });
}

void ZAVOWelfareHeadView::setViewPictureArray(std::vector<std::shared_ptr<ViewPicture>> pictures)
{
    // Stored before the carousel is filled, because the tap block looks its banner up here by
    // index.
    m_viewPictureArray = std::move(pictures);
    if (!m_viewPictureArray.empty()) {
        auto images = ZAVOImageCycleScrollView::picturesOfViewPictures(m_viewPictureArray);
        if (m_imgCycleScrollView)
            m_imgCycleScrollView->setImagesArray(std::move(images));
        else
            m_imgCycleScrollView = ui::View::make<ZAVOImageCycleScrollView>(std::move(images), 0);
        ZAVOWeakRef<ZAVOWelfareHeadView> weak(this, m_token);
        // The index is checked against the array as it is at tap time: after a refill from three
        // banners to two, a late index of 2 is ignored.
        m_imgCycleScrollView->setImageTapBlock([weak](int32_t index) {
            auto* self = weak.get();
            if (!self || index < 0 || size_t(index) >= self->m_viewPictureArray.size())
                return;
            ZAVOViewControllerTransManage::sharedInstance().cycleImageClickWithViewPicture(self->m_viewPictureArray[size_t(index)]);
        });
        // A refilled carousel is already in the header; a new one still has to be added.
        if (!m_imgCycleScrollView->superview()) {
            m_imgCycleScrollView->setOrigin({ 0, 0 });
            addSubview(m_imgCycleScrollView);
        }
    } else if (m_imgCycleScrollView) {
        // Stopped before it is let go, for the same reason as in the destructor. The empty pointer
        // then tells the layout to start the tiles at 0.
        m_imgCycleScrollView->stopScrollViewPicture();
        m_imgCycleScrollView->removeFromSuperview();
        m_imgCycleScrollView.reset();
    }
    ZAVOlayoutSubViews();
}

// At a width of 375 with a carousel 140.625 high, the check-in tile is 150 wide and starts at y
// 140.625. The missions start at x 150.5, and the two small tiles at x 150.5 and 263, each 112
// wide. On the right, 70 + 0.5 + 129.5 fills the 200, and the header becomes 340.625 high.
void ZAVOWelfareHeadView::ZAVOlayoutSubViews()
{
    double width = ui::Screen::main().bounds().width();
    double top = m_imgCycleScrollView ? m_imgCycleScrollView->bottom() : 0;
    // Each frame below is read from the ones set before it, so the order must stay.
    signView()->setFrame({ 0, top, 0.4 * width, kTilesHeight });
    goldMissionView()->setFrame({ signView()->right() + 0.5, top, 0.6 * width, 70 });
    freeUseView()->setFrame({ goldMissionView()->left(), goldMissionView()->bottom() + 0.5, 0.3 * width - 0.5, 129.5 });
    greenHandGiftView()->setFrame({ freeUseView()->right() + 0.5, freeUseView()->top(), 0.3 * width - 0.5, 129.5 });
    double carousel = m_imgCycleScrollView ? m_imgCycleScrollView->height() : 0;
    // Keeps the origin that the header's owner gave it and changes the size alone.
    setFrame({ frame().origin.x, frame().origin.y, width, carousel + kTilesHeight });
}
