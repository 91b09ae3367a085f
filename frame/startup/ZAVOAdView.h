#pragma once
// ZAVOAdView: the launch advertisement over the whole window, once per run
// (the router's showAdvertisement adds it). It shows the image of the first
// stored WelcomePicture, zooms it from 1.0 to 1.1 and back over five
// seconds and then leaves; "跳过" closes it at once; a tap on the picture
// opens what it advertises (by jumpType, through the router's named actions
// of the screen registry) and closes it too.
//
// Jump values come from the service: a board or page number must be a
// decimal number, a question or topic id non-empty text without control
// characters, and only http and https addresses are opened outside the
// app; anything else opens nothing (the tap still closes). Whichever of the
// skip button, a tap and the end of the zoom comes first removes the view;
// the others find it gone.
//
// Main loop only.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class WelcomePicture;

class ZAVOAdView : public ZAVOBaseView {
public:
    static constexpr const char* kZoomKey = "scale-layer";
    static constexpr double kZoomDuration = 2.5;
    static constexpr double kZoomScale = 1.1;

    explicit ZAVOAdView(ui::Rect frame);
    ~ZAVOAdView() override;

    // Where a tap on the picture leads: a named router action with its
    // arguments, or an address opened outside the app. None when the jump
    // type is unknown or its value is not acceptable.
    struct Jump {
        std::string action;
        ZAVOScreenArguments arguments;
        std::string outsideUrl;
    };
    static std::optional<Jump> jumpFor(int64_t jumpType, const std::string& jumpValue);

    const std::shared_ptr<WelcomePicture>& welcomePicture() const { return m_welcomePicture; }
    // Made on first use.
    const std::shared_ptr<ui::ImageView>& backImgView();
    const std::shared_ptr<ui::Button>& skipButton();
    // Whether there is a picture to show (a stored one whose image decodes).
    bool hasPicture();

    // The tap on the picture: the route of the jump, then away.
    using ZAVOBaseView::viewTap;
    void viewTap();
    // The zoom: in and out again, then animationDidStop.
    void startAnimation();
    void animationDidStop(bool finished);
    // The picture fills the view; "跳过" is 60 x 30 points, 30 from the top
    // and the right edge.
    void ZAVOAutoLayoutSubViews();

    // Leaves once, stopping the zoom.
    void removeFromSuperview() override;

    std::string className() const override { return "ZAVOAdView"; }

protected:
    void layoutSubviews() override;

private:
    void route();

    std::shared_ptr<WelcomePicture> m_welcomePicture;
    std::shared_ptr<ui::ImageView> m_backImgView;
    std::shared_ptr<ui::Button> m_skipButton;
    bool m_removed = false;
    // Lets the zoom's completion, which may outlive the view, find it.
    ZAVOWeakRef<ZAVOAdView>::Token m_token = ZAVOWeakRef<ZAVOAdView>::makeToken();
};
