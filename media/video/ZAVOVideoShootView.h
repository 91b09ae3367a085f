#pragma once
// ZAVOVideoShootView: the camera view of a video post. A 4:3 preview at the
// top, the round "按住拍" button below it. Holding the button records for
// at most 10 s while a bar under the preview shrinks from both ends; letting
// go on the button finishes, sliding off and letting go there cancels. A
// tap on the preview focuses there, a double tap toggles a 2x preview from
// the top left. A finished recording gets a PNG cover beside it, then the
// finish block is called with the video path, the cover path and the cover.
#include "frame/base/ZAVOBaseView.h"
#include "frame/router/ZAVOVideoShootViewProtocol.h"
#include "media/video/ZAVOFocusView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CaptureService.h"
#include "platform/media/views/CapturePreviewView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class ZAVOVideoShootView : public ZAVOBaseView,
                           public virtual ZAVOVideoShootViewProtocol,
                           public platform::media::CaptureServiceDelegate {
public:
    using ShootFinishBlock = std::function<void(const std::string& videoPath, const std::string& coverPath,
        const std::shared_ptr<ui::Image>& cover)>;
    static constexpr double kMaxSeconds = 10.0;
    static constexpr const char* kIdleTitle = "按住拍";
    static constexpr const char* kRecordingTitle = "录制中";

    ZAVOVideoShootView(ui::Rect frame, ShootFinishBlock shootFinishBlock);
    ~ZAVOVideoShootView() override;

    const ShootFinishBlock& shootFinishBlock() const { return m_shootFinishBlock; }
    void setShootFinishBlock(ShootFinishBlock block) { m_shootFinishBlock = std::move(block); }
    const std::shared_ptr<ui::View>& previewView() const { return m_previewView; }
    std::shared_ptr<ui::View> shootPreviewView() const override { return m_previewView; }
    const std::shared_ptr<platform::media::CapturePreviewView>& previewLayer() const { return m_previewLayer; }

    void InitAvService();
    void resetCapture();
    void startCapture();
    void pauseCapture();
    void resumeCapture();
    void endCapture();
    void showMoveCancel();
    void showUpCancel();
    void hidenRemainds();
    void handleFlipButton();
    static std::shared_ptr<ui::Image> thumbnailImageForVideo(const std::string& path);

    void handleLongPressGestureRecognizer(ui::GestureRecognizer& recognizer);
    void handleFocusTapGesterRecognizer(ui::GestureRecognizer& recognizer);
    void handleDoubleTapGesterRecognizer(ui::GestureRecognizer& recognizer);

    // Capture service events.
    void captureDidStart() override;
    void videoSampleCaptured(double seconds) override;
    void exposureDidChange() override;
    void videoCaptured(const std::optional<std::string>& path, const std::optional<platform::Error>& error) override;

    platform::media::CaptureService* avService() const { return m_avService.get(); }
    const std::shared_ptr<ui::Button>& longGestureButton() const { return m_longGestureButton; }
    const std::shared_ptr<ui::View>& progressView() const { return m_progressView; }
    const std::shared_ptr<ui::Label>& remainTime() const { return m_remainTime; }
    const std::shared_ptr<ui::Label>& remindLabel() const { return m_remindLabel; }
    const std::shared_ptr<ui::View>& moveCancel() const { return m_moveCancel; }
    const std::shared_ptr<ui::View>& upCancel() const { return m_upCancel; }
    const std::shared_ptr<ZAVOFocusView>& focusView() const { return m_focusView; }
    bool recording() const { return m_recording; }
    bool doublesize() const { return m_doublesize; }
    const std::map<std::string, std::string>& currentVideo() const { return m_currentVideo; }

    std::string className() const override { return "ZAVOVideoShootView"; }

protected:
    void layoutSubviews() override;

private:
    void holdIdleTimer(bool hold);
    bool fingerOnButton(const ui::GestureRecognizer& recognizer) const;
    void placeBadge(ui::View& badge);

    ShootFinishBlock m_shootFinishBlock;
    std::unique_ptr<platform::media::CaptureService> m_avService;
    std::shared_ptr<ui::View> m_previewView;
    std::shared_ptr<platform::media::CapturePreviewView> m_previewLayer;
    std::shared_ptr<ui::Button> m_longGestureButton;
    std::shared_ptr<ui::LongPressGestureRecognizer> m_longPressGestureRecognizer;
    std::shared_ptr<ui::TapGestureRecognizer> m_focusTapGestureRecognizer;
    std::shared_ptr<ui::TapGestureRecognizer> m_doubleTapGestureRecognizer;
    std::shared_ptr<ui::View> m_progressView;
    std::shared_ptr<ui::Label> m_remainTime;
    std::shared_ptr<ui::Label> m_remindLabel;
    std::shared_ptr<ui::View> m_moveCancel;
    std::shared_ptr<ui::View> m_upCancel;
    std::shared_ptr<ZAVOFocusView> m_focusView;
    bool m_recording = false;
    bool m_holdsIdleTimer = false;
    bool m_tapwhenpress = false;
    bool m_doublesize = false;
    std::map<std::string, std::string> m_currentVideo;
    platform::NotificationCenter::Token m_foregroundObserver;
    platform::NotificationCenter::Token m_resignObserver;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
