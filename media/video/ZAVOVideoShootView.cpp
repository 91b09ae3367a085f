/*
 * Builds a hold-to-record video screen: the camera picture on top, the record button below, hints
 * and a time bar between them. InitAvService() creates the capture service and ties it to the
 * preview layer, and resetCapture() brings the controls and the service settings back to idle. The
 * long-press handler then starts, ends or cancels a recording, depending on whether the finger is
 * on the button. The service answers through the delegate methods: samples move the time display,
 * and the finished file goes with its cover picture to the shoot-finish block.
 */
#include "media/video/ZAVOVideoShootView.h"

#include "frame/viewadditions/UIViewExtend.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"

#include <cstdio>

using platform::media::CameraAuthorization;
using platform::media::CaptureService;

namespace {

// The app's name as the system settings list it.
constexpr const char* kCameraSettingsHint = "请通过设置 > 隐私 > 相机 > 禾禾育儿";
constexpr const char* kMicrophoneSettingsHint = "请通过设置 > 隐私 > 麦克风 > 禾禾育儿";
// The bar and the hint are red while letting go keeps the recording, and yellow while letting go
// would drop it.
const ui::Color kRecordingRed(243 / 255.0, 97 / 255.0, 90 / 255.0, 1);
const ui::Color kCancelYellow(243 / 255.0, 197 / 255.0, 90 / 255.0, 1);

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.2lf", seconds);
    return text;
}

// Alerts of the permission answers, which may come on another thread.
void alertOnMain(std::string message)
{
    // The text is moved into the posted task, because the task runs after this call has returned.
    platform::RunLoop::main().post([message = std::move(message)] { UIViewExtend::showAlertByMessage(message); });
}

} // namespace

ZAVOVideoShootView::ZAVOVideoShootView(ui::Rect frame, ShootFinishBlock shootFinishBlock)
    : ZAVOBaseView(frame)
    , m_shootFinishBlock(std::move(shootFinishBlock))
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // Coming back to the foreground builds a new service, and on success also puts back the
    // preview layer that the handler below took out.
    m_foregroundObserver = center.observe(ui::Application::kWillEnterForegroundNotification,
        [this](const platform::Notification&) { InitAvService(); });
    m_resignObserver = center.observe(ui::Application::kWillResignActiveNotification,
        [this](const platform::Notification&) {
            if (m_previewLayer)
                m_previewLayer->removeFromSuperview();
        });
    const double width = frame.width();
    setBackgroundColor(ui::Color(51 / 255.0, 51 / 255.0, 51 / 255.0, 1));
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);

    // The picture area is 4 to 3, the same shape as the 320 by 240 video: a view 320 wide gets a
    // preview 240 high.
    m_previewView = View::make<ui::View>(ui::Rect { 0, 0, width, width * 0.75 });
    m_previewView->setBackgroundColor(ui::Color(0, 0, 0, 0));
    m_previewView->setClipsToBounds(true);
    m_previewView->setMultipleTouchEnabled(true);
    addSubview(m_previewView);

    m_remainTime = View::make<ui::Label>(ui::Rect { width - 50, 20, 50, 50 });
    m_remainTime->setText(secondsText(kMaxSeconds));
    m_remainTime->sizeToFit();
    m_remainTime->setTextColor(ui::Color(1, 1, 1, 1));
    m_remainTime->setHidden(true);
    addSubview(m_remainTime);

    m_longPressGestureRecognizer = std::make_shared<ui::LongPressGestureRecognizer>(
        [this](ui::GestureRecognizer& r) { handleLongPressGestureRecognizer(r); });
    m_longPressGestureRecognizer->setMinimumPressDuration(0.1);
    m_longPressGestureRecognizer->setAllowableMovement(10);
    m_focusTapGestureRecognizer = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& r) { handleFocusTapGesterRecognizer(r); });
    m_doubleTapGestureRecognizer = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& r) { handleDoubleTapGesterRecognizer(r); });
    m_doubleTapGestureRecognizer->setNumberOfTapsRequired(2);
    // A single tap waits until a double tap is ruled out, so zooming does not also move the focus.
    // The long press in turn waits for the single tap to fail.
    m_focusTapGestureRecognizer->requireGestureRecognizerToFail(m_doubleTapGestureRecognizer);
    m_longPressGestureRecognizer->requireGestureRecognizerToFail(m_focusTapGestureRecognizer);
    // The press is watched on the whole view, since the button takes no touches itself; the two
    // taps count only on the camera picture.
    addGestureRecognizer(m_longPressGestureRecognizer);
    m_previewView->addGestureRecognizer(m_focusTapGestureRecognizer);
    m_previewView->addGestureRecognizer(m_doubleTapGestureRecognizer);

    m_progressView = View::make<ui::View>(ui::Rect { 0, m_previewView->frame().maxY(), width, 2 });
    m_progressView->setHidden(true);
    addSubview(m_progressView);

    // The button is 160 wide when the view fills the screen and scales with the view: at half the
    // screen's width it is 80.
    double side = width * 160 / ui::Screen::main().bounds().width();
    double below = m_previewView->frame().maxY();
    m_longGestureButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Centred in the space below the preview. In a 320 by 480 view on a 320 wide screen the
    // preview ends at 240 and the side is 160, which gives x 80 and y 280.
    m_longGestureButton->setFrame(
        { (width - side) / 2, below + (frame.height() - below - side) / 2, side, side });
    m_longGestureButton->setCornerRadius(side / 2);
    m_longGestureButton->setBorderWidth(0.5);
    m_longGestureButton->setBorderColor(ui::Color(187 / 255.0, 187 / 255.0, 187 / 255.0, 1));
    m_longGestureButton->setBackgroundColor(ui::Color(0, 0, 0, 0));
    m_longGestureButton->setTitle(kIdleTitle, ui::ControlState::Normal);
    m_longGestureButton->setTitleColor(ui::Color(1, 1, 1, 1), ui::ControlState::Normal);
    m_longGestureButton->titleLabel()->setFont(ui::Font::systemFontOfSize(20));
    // The press is the view's long-press recogniser's; the button only shows.
    m_longGestureButton->setUserInteractionEnabled(false);
    addSubview(m_longGestureButton);

    m_focusView = View::make<ZAVOFocusView>(ui::Rect { 0, 0, 50, 50 });
    m_focusView->setCenter({ m_previewView->bounds().width() / 2, m_previewView->bounds().height() / 2 });
    m_focusView->setAlpha(1);
    // The ring stays hidden until the first tap, but its centre already serves InitAvService() as
    // the first focus point.
    m_focusView->setHidden(true);
    m_previewView->addSubview(m_focusView);

    m_remindLabel = View::make<ui::Label>(ui::Rect {});
    m_remindLabel->setText("双击放大");
    m_remindLabel->setFont(ui::Font::systemFontOfSize(12));
    m_remindLabel->setTextColor(ui::Color(1, 1, 1, 1));
    m_remindLabel->sizeToFit();
    placeBadge(*m_remindLabel);
    m_previewView->addSubview(m_remindLabel);

    // This comes last because it uses the preview, the focus ring, the bar, the button and the
    // recognisers made above.
    InitAvService();
}

ZAVOVideoShootView::~ZAVOVideoShootView()
{
    *m_alive = false;
    holdIdleTimer(false);
    // The handlers hold a plain pointer to this view, and the recognisers are shared objects that
    // may live longer than it does.
    m_longPressGestureRecognizer->removeAllTargets();
    m_focusTapGestureRecognizer->removeAllTargets();
    m_doubleTapGestureRecognizer->removeAllTargets();
    // The layer was given a plain pointer to the service, so it has to let go before the service
    // is released below.
    if (m_previewLayer)
        m_previewLayer->setService(nullptr);
    if (m_avService) {
        // The delegate is cleared before the preview stops, so that stopping cannot call back into
        // a view that is being destroyed.
        m_avService->setDelegate(nullptr);
        m_avService->stopPreview();
    }
    m_avService.reset();
}

// Centres a badge 15 above the lower edge of the preview. The badge must have its final size by
// now: one of 57 by 24 in a 320 by 240 preview lands at x 131.5, y 201.
void ZAVOVideoShootView::placeBadge(ui::View& badge)
{
    ui::Rect preview = m_previewView->bounds();
    ui::Size size = badge.bounds().size;
    badge.setFrame({ (preview.width() - size.width) / 2, preview.height() - 15 - size.height, size.width, size.height });
}

void ZAVOVideoShootView::layoutSubviews()
{
    if (m_previewLayer)
        m_previewLayer->setFrame(m_previewView->bounds());
}

// Runs at construction and again at each return to the foreground, replacing the service each
// time. A restricted or denied camera ends it early, with an alert and with any earlier service
// left in place.
void ZAVOVideoShootView::InitAvService()
{
    switch (CaptureService::authorizationStatus()) {
    case CameraAuthorization::Restricted:
        UIViewExtend::showAlertByMessage("此应用程序没有被授权访问的相机数据。可能是家长控制权限");
        return;
    case CameraAuthorization::Denied:
        UIViewExtend::showAlertByMessage("设置方式:手机设置->隐私->相机");
        return;
    case CameraAuthorization::NotDetermined:
        // The answer may come late and on another thread, so the callback captures nothing of the
        // view and only posts an alert.
        CaptureService::requestCameraAccess([](bool granted) {
            if (!granted)
                alertOnMain("设置应用相机权限失败");
        });
        // The setup goes on without waiting for the answer; only a refusal is reported later.
        break;
    case CameraAuthorization::Authorized:
        break;
    }
    CaptureService::requestRecordPermission([](bool granted) {
        if (!granted)
            alertOnMain("设置麦克风权限失败");
    });
    // The assignment below releases the old service, so the layer must drop its pointer to it
    // first.
    if (m_previewLayer)
        m_previewLayer->setService(nullptr);
    m_avService = CaptureService::create();
    if (!m_avService) {
        // The failure itself gives no cause here, so the hint is chosen by the microphone
        // permission: if that is granted, the user is sent to the camera setting.
        UIViewExtend::showAlertByMessage(
            CaptureService::microphoneGranted() ? kCameraSettingsHint : kMicrophoneSettingsHint);
        return;
    }
    if (!m_previewLayer)
        m_previewLayer = View::make<platform::media::CapturePreviewView>(m_previewView->bounds());
    m_previewLayer->setFrame(m_previewView->bounds());
    // Index 0 keeps the camera picture behind the focus ring and the badges. The insertion is
    // repeated each time because the layer may have been taken out when the app went inactive.
    m_previewView->insertSubview(m_previewLayer, 0);
    m_previewLayer->setService(m_avService.get());
    ui::Rect preview = m_previewView->frame();
    // The ring's centre is the middle of the preview at first, and the last tapped point after
    // that, so a new service focuses where the old one did.
    ui::Point centre = m_focusView->center();
    m_avService->focusAtPointOfInterest(CaptureService::convertToPointOfInterest(
        centre.x, centre.y, preview.x(), preview.y(), preview.width(), preview.height()));
    // Sets the delegate, the camera and the video format, so it comes before the preview starts.
    resetCapture();
    m_avService->startPreview();
}

// Brings everything back to idle: after setup, before each new recording and after a cancelled
// one. The controls are reset even when there is no service, and only the settings after the check
// need one. It also chooses the back camera again whenever there is one, whatever camera was in
// use before.
void ZAVOVideoShootView::resetCapture()
{
    m_progressView->setFrame({ 0, m_previewView->frame().maxY(), bounds().width(), 2 });
    hidenRemainds();
    m_longPressGestureRecognizer->setEnabled(true);
    m_remainTime->setText(secondsText(kMaxSeconds));
    m_recording = false;
    m_longGestureButton->setTitle(kIdleTitle, ui::ControlState::Normal);
    holdIdleTimer(false);
    if (!m_avService)
        return;
    m_avService->setDelegate(this);
    m_avService->setCameraDevice(
        m_avService->isCameraDeviceAvailable(CaptureService::kBackCamera) ? CaptureService::kBackCamera
                                                                          : CaptureService::kFrontCamera);
    m_avService->setCameraMode(1);
    m_avService->setCameraOrientation(1);
    m_avService->setFocusMode(2);
    CaptureService::VideoConfiguration configuration;
    configuration.outputFormat = 3;
    configuration.width = 320;
    configuration.height = 240;
    configuration.averageBitRate = 500000;
    m_avService->setVideoConfiguration(configuration);
}

// The screen stays lit while a recording runs; every way out of one (done,
// cancelled, failed, the view closed) lets it lock again.
void ZAVOVideoShootView::holdIdleTimer(bool hold)
{
    // The idle setting belongs to the whole app, so it is touched only when this view's own hold
    // changes. The repeated releases from the several ways out of a recording therefore do
    // nothing, and a view that never recorded leaves the setting alone.
    if (hold == m_holdsIdleTimer)
        return;
    m_holdsIdleTimer = hold;
    ui::Application::shared().setIdleTimerDisabled(hold);
}

void ZAVOVideoShootView::startCapture()
{
    holdIdleTimer(true);
    m_longGestureButton->setTitle(kRecordingTitle, ui::ControlState::Normal);
    if (m_avService)
        m_avService->startVideoCapture();
}

void ZAVOVideoShootView::pauseCapture()
{
    if (m_avService)
        m_avService->pauseVideoCapture();
}

void ZAVOVideoShootView::resumeCapture()
{
    if (m_avService)
        m_avService->resumeVideoCapture();
}

// Reached when the finger is lifted on the button and when the time is used up. It only asks the
// service to finish; the file arrives later in videoCaptured().
void ZAVOVideoShootView::endCapture()
{
    holdIdleTimer(false);
    // After the time limit the finger may still be down. With this cleared, its further moves
    // bring up no hint.
    m_recording = false;
    m_longGestureButton->setTitle(kIdleTitle, ui::ControlState::Normal);
    hidenRemainds();
    if (m_avService)
        m_avService->endVideoCapture();
}

void ZAVOVideoShootView::handleFlipButton()
{
    if (!m_avService)
        return;
    m_avService->setCameraDevice(m_avService->cameraDevice() == CaptureService::kBackCamera
            ? CaptureService::kFrontCamera
            : CaptureService::kBackCamera);
}

// Shown while the finger is on the button. The badge is built at first need and then reused, and
// the opposite hint is hidden first, so the two never overlap in their shared place.
void ZAVOVideoShootView::showMoveCancel()
{
    m_progressView->setHidden(false);
    if (m_upCancel)
        m_upCancel->setHidden(true);
    if (!m_moveCancel) {
        auto arrow = View::make<ui::ImageView>(ui::Rect { 0, 0, 4, 24 });
        arrow->setImage(ui::Image::imageNamed("箭头-1"));
        auto label = View::make<ui::Label>(ui::Rect {});
        label->setText("上移取消");
        label->setFont(ui::Font::systemFontOfSize(12));
        label->setTextColor(kRecordingRed);
        label->sizeToFit();
        ui::Size size = label->bounds().size;
        // The pink hint sits on a dark backing: over a bright or pink
        // camera picture it would not read.
        arrow->setLeft(4);
        // The arrow takes 4 to 8 and the text starts at 13. The backing is 17 wider than the text,
        // which leaves 4 free on the right: a text 48 wide gives a backing of 65.
        label->setFrame({ 13, (24 - size.height) / 2, size.width, size.height });
        m_moveCancel = View::make<ui::View>(ui::Rect { 0, 0, size.width + 17, 24 });
        m_moveCancel->setBackgroundColor(ui::Color(0, 0, 0, 0.55));
        m_moveCancel->setCornerRadius(3);
        m_moveCancel->addSubview(arrow);
        m_moveCancel->addSubview(label);
        placeBadge(*m_moveCancel);
        m_previewView->addSubview(m_moveCancel);
    }
    m_moveCancel->setHidden(false);
    m_progressView->setBackgroundColor(kRecordingRed);
}

// The counterpart of showMoveCancel(), shown once the finger has left the button during a
// recording.
void ZAVOVideoShootView::showUpCancel()
{
    if (m_moveCancel)
        m_moveCancel->setHidden(true);
    if (!m_upCancel) {
        m_upCancel = View::make<ui::View>(ui::Rect { 0, 0, 57, 24 });
        // A copy, so that only the badge becomes slightly transparent and the bar below keeps the
        // full colour.
        ui::Color background = kCancelYellow;
        background.a = 0.8;
        m_upCancel->setBackgroundColor(background);
        auto label = View::make<ui::Label>(ui::Rect { 0, 0, 57, 24 });
        label->setText("松手取消");
        label->setFont(ui::Font::systemFontOfSize(12));
        label->setTextColor(ui::Color(1, 1, 1, 1));
        label->setTextAlignment(ui::TextAlignment::Center);
        m_upCancel->addSubview(label);
        placeBadge(*m_upCancel);
        m_previewView->addSubview(m_upCancel);
    }
    m_upCancel->setHidden(false);
    m_progressView->setHidden(false);
    m_progressView->setBackgroundColor(kCancelYellow);
}

void ZAVOVideoShootView::hidenRemainds()
{
    m_progressView->setHidden(true);
    // Either badge may be null here, as each is built only when first shown.
    if (m_moveCancel)
        m_moveCancel->setHidden(true);
    if (m_upCancel)
        m_upCancel->setHidden(true);
}

// Compares in this view's coordinates, which are also those of the button's frame, and counts the
// edges as inside. The test uses the square frame, not the round outline. Leaving it in any
// direction counts as off the button, not only moving up.
bool ZAVOVideoShootView::fingerOnButton(const ui::GestureRecognizer& recognizer) const
{
    ui::Point p = recognizer.locationInView(this);
    ui::Rect b = m_longGestureButton->frame();
    return p.x >= b.x() && p.y >= b.y() && p.x <= b.x() + b.width() && p.y <= b.y() + b.height();
}

// The finger's place decides each step. A press that begins on the button resets the screen and
// starts recording; sliding off turns the hint and bar yellow, and sliding back turns them red.
// Lifting on the button ends the recording and keeps it, while lifting elsewhere cancels it and
// resets the screen.
void ZAVOVideoShootView::handleLongPressGestureRecognizer(ui::GestureRecognizer& recognizer)
{
    using State = ui::GestureRecognizerState;
    // The tap handlers set this flag, and one event of the long press is then dropped to keep a
    // tap from acting as a press. Events with more than one finger are dropped as well.
    if (m_tapwhenpress || recognizer.numberOfTouches() > 1) {
        m_tapwhenpress = false;
        return;
    }
    bool onButton = fingerOnButton(recognizer);
    State state = recognizer.state();
    // A press broken off by the system is treated like a lifted finger, so its last place decides
    // between keeping and cancelling.
    if (state == State::Ended || state == State::Cancelled || state == State::Failed) {
        if (onButton) {
            endCapture();
        } else {
            if (m_avService)
                m_avService->cancelVideoCapture();
            resetCapture();
        }
        return;
    }
    if (state == State::Began) {
        if (onButton) {
            if (!m_recording) {
                // The reset clears m_recording and the hints, so the flag is set and the hint
                // shown only after it.
                resetCapture();
                startCapture();
                m_remindLabel->setHidden(true);
                m_recording = true;
            } else {
                // A recording that is still open is continued, without resetting its time.
                resumeCapture();
            }
            showMoveCancel();
        }
    } else if (m_recording) {
        // Reached only while recording: a press that began off the button, or one whose time has
        // run out, shows no hint as it moves.
        if (onButton)
            showMoveCancel();
        else
            showUpCancel();
    }
    m_tapwhenpress = false;
}

void ZAVOVideoShootView::handleFocusTapGesterRecognizer(ui::GestureRecognizer& recognizer)
{
    m_tapwhenpress = true;
    ui::Point p = recognizer.locationInView(m_previewView.get());
    // The end of the ring's stop animation takes it out of the preview, so a later tap has to put
    // it back.
    if (!m_focusView->superview())
        m_previewView->addSubview(m_focusView);
    ui::Size size = m_focusView->bounds().size;
    // Centres the ring on the tap, at whole coordinates: a tap at 100.3, 80.6 with a ring of 50
    // gives an origin of 75, 56.
    m_focusView->setFrame({ std::round(p.x - size.width / 2), std::round(p.y - size.height / 2), size.width,
        size.height });
    m_focusView->setAlpha(1);
    m_focusView->setHidden(false);
    m_previewView->bringSubviewToFront(m_focusView.get());
    m_focusView->startAnimation();
    if (m_avService) {
        // The tap is given in the preview's coordinates and is converted with the preview's frame
        // into the point the service expects.
        ui::Rect preview = m_previewView->frame();
        m_avService->focusAtPointOfInterest(CaptureService::convertToPointOfInterest(
            p.x, p.y, preview.x(), preview.y(), preview.width(), preview.height()));
    }
}

void ZAVOVideoShootView::handleDoubleTapGesterRecognizer(ui::GestureRecognizer&)
{
    m_tapwhenpress = true;
    // The flag tells what this double tap is to do, not the present size: when set the picture is
    // doubled, else it goes back to normal, and then the flag flips.
    double factor = m_doublesize ? 2 : 1;
    if (m_previewLayer)
        m_previewLayer->setFrame(
            { 0, 0, m_previewView->bounds().width() * factor, m_previewView->bounds().height() * factor });
    m_doublesize = !m_doublesize;
}

void ZAVOVideoShootView::captureDidStart()
{
    m_recording = true;
}

// Called with the seconds recorded so far. The bar shrinks from both ends toward the middle: at
// half of kMaxSeconds in a view 320 wide it is 160 wide and starts at 80. The lower bound of zero
// covers a last sample that runs past the limit.
void ZAVOVideoShootView::videoSampleCaptured(double seconds)
{
    m_remainTime->setText(secondsText(std::max(0.0, kMaxSeconds - seconds)));
    m_remainTime->sizeToFit();
    double width = bounds().width();
    double w = std::max(0.0, (1 - seconds / kMaxSeconds) * width);
    m_progressView->setFrame({ (width - w) / 2, m_previewView->frame().maxY(), w, 2 });
    // The limit is enforced here, sample by sample, so a recording can run over it by as much as
    // the gap between two samples.
    if (seconds >= kMaxSeconds)
        endCapture();
}

void ZAVOVideoShootView::exposureDidChange()
{
    // The ring leaves once the camera has adjusted. The check skips changes that come before the
    // first tap or after the ring has already gone.
    if (!m_focusView->isHidden() && m_focusView->superview())
        m_focusView->stopAnimation();
}

std::shared_ptr<ui::Image> ZAVOVideoShootView::thumbnailImageForVideo(const std::string& path)
{
    return ZAVOPlayerView::thumbnailImageForVideo(path);
}

void ZAVOVideoShootView::videoCaptured(const std::optional<std::string>& path, const std::optional<platform::Error>& error)
{
    // Cleared here as well as in endCapture(), because the service can also finish with an error
    // that no finger caused.
    m_recording = false;
    holdIdleTimer(false);
    if (error || !path) {
        // A cancelled recording is a normal outcome and is not logged. Other errors are logged,
        // and in no failed case is the shoot-finish block called.
        if (error && !(error->domain == CaptureService::kDomain && error->code == CaptureService::kCancelled))
            platform::log::warn("video capture failed: {}", error->description());
        return;
    }
    m_currentVideo = { { "videoPath", *path } };
    if (!m_shootFinishBlock)
        return;
    auto cover = thumbnailImageForVideo(*path);
    std::filesystem::path coverPath = *path;
    // The cover lies beside the video under the same name: clip.mp4 gets clip.png.
    coverPath.replace_extension("png");
    if (cover)
        platform::Folders::writeAtomically(coverPath, cover->pngData(), 0644);
    // The block receives the cover path even when no thumbnail could be made. The picture is then
    // null and no file has been written, so the receiver must check the picture before relying on
    // the path.
    m_shootFinishBlock(*path, coverPath.string(), cover);
}
