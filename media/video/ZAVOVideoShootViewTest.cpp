/*
 * Plays touches into a shoot view in the fixture's window, against a scripted capture service, and
 * checks the controls, the files and the finish calls that follow. A test makes the view with
 * makeView, sends touch phases to the window and moves time on with hold or settle; the finish
 * block appends to `finished`, which waitForResult watches. The capture script, the capture folder
 * and the application object are shared between tests, so the fixture resets them around each one.
 * Checks that something did not happen first let time pass and the loop run idle, so that a late
 * callback would be seen.
 */
#include "media/video/ZAVOVideoShootView.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "platform/media/VideoDecoder.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/Application.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using platform::media::CameraAuthorization;
using platform::media::CaptureScript;
using platform::media::CaptureService;

namespace {

// The arguments of one finish call. One entry is pushed per call, so the size of the list shows
// whether a recording was reported once, twice or not at all.
struct Finished {
    std::string video;
    std::string cover;
    std::shared_ptr<ui::Image> image;
};

class ZAVOVideoShootViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the window and the loop used below come from it.
        ZAVOFrameTestFixture::SetUp();
        CaptureScript::resetForTests();
        // Each test counts the clips it leaves; a repeated run starts from none.
        std::error_code ec;
        // The error_code overload reports a failure in `ec` instead of throwing, so a folder that
        // can't be removed does not end the set-up.
        std::filesystem::remove_all(CaptureService::captureFolder(), ec);
        root = ui::ViewController::make();
        window->setRootViewController(root);
        settle(0.5);
    }
    void TearDown() override
    {
        // The view and its controller are let go before the script and the application are reset,
        // and the base, which owns what they ran in, comes last.
        view.reset();
        root.reset();
        CaptureScript::resetForTests();
        ui::Application::shared().reset();
        ZAVOFrameTestFixture::TearDown();
    }
    void makeView()
    {
        // A test may call this again for a fresh view, but the old one stays in the root view
        // until the test removes it, and `finished` keeps its earlier entries.
        view = ui::View::make<ZAVOVideoShootView>(ui::Rect { 0, 0, 375, 667 },
            [this](const std::string& v, const std::string& c, const std::shared_ptr<ui::Image>& i) {
                finished.push_back({ v, c, i });
            });
        root->view()->addSubview(view);
        // Laid out at once, since button() and offButton() work from frames that must be final
        // before the first touch.
        window->layoutForDisplay();
    }
    ui::Point button() const { return centreOf(*view->longGestureButton()); }
    // With the preview 281.25 high this is (20, 301.25), left of the button, which starts at x
    // 107.5, and above its top at 394.125.
    ui::Point offButton() const { return { 20, view->previewView()->frame().maxY() + 20 }; }
    // Holds the finger where it is for `seconds`, a preview frame at a time.
    void hold(double seconds)
    {
        // Time moves in whole frames, rounded up: hold(0.1) takes two steps, 0.133 s, and
        // hold(2.1) takes 32. The 1e-9 keeps rounding in the sum from adding a step when `seconds`
        // is already a whole number of frames, as in hold(0.2) with three.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 15)
            loop().advance(1.0 / 15);
    }
    void waitForResult(size_t calls)
    {
        // `calls` is the total since the test began, not the number still to come. A failed ASSERT
        // leaves only this helper, and the test goes on after it.
        ASSERT_TRUE(loop().runUntil([&] { return finished.size() >= calls; }));
    }
    // Every alert shown once the permission answers are in, dismissed in turn.
    std::vector<std::string> alertsShown()
    {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(loop().runUntil([] { return CaptureService::pendingPermissionAnswers() == 0; }));
        std::vector<std::string> shown;
        for (int i = 0; i < 5; ++i) {
            settle(0.5);
            loop().runUntilIdle();
            settle(0.5);
            auto alert = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
            if (!alert)
                break;
            shown.push_back(alert->message().value_or(""));
            // Dismissed before the next round, which would otherwise read the same alert again.
            // The five rounds bound the loop should alerts keep coming.
            root->dismissViewController(false);
        }
        return shown;
    }

    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ZAVOVideoShootView> view;
    std::vector<Finished> finished;
};

TEST_F(ZAVOVideoShootViewTest, LayoutAndThePreview)
{
    makeView();
    EXPECT_EQ(view->previewView()->frame(), (ui::Rect { 0, 0, 375, 281.25 }));
    // Below the preview 667 - 281.25 = 385.75 points remain; less the 160 of the button that is
    // 225.75, and half of it, 112.875, lies above the button.
    EXPECT_EQ(view->longGestureButton()->frame(), (ui::Rect { 107.5, 281.25 + (667 - 281.25 - 160) / 2, 160, 160 }));
    EXPECT_EQ(view->longGestureButton()->titleForState(ui::ControlState::Normal), "按住拍");
    EXPECT_EQ(view->remindLabel()->text(), "双击放大");
    EXPECT_TRUE(view->remainTime()->isHidden());
    EXPECT_EQ(view->remainTime()->text(), "10.00");
    ASSERT_TRUE(view->avService());
    EXPECT_EQ(view->avService()->cameraDevice(), CaptureService::kBackCamera);
    EXPECT_EQ(view->avService()->videoConfiguration().averageBitRate, 500000);
    EXPECT_TRUE(view->avService()->isPreviewRunning());
    EXPECT_EQ(view->avService()->pointOfInterest(), (platform::media::CapturePoint { 0.5, 0.5 }));
    EXPECT_TRUE(view->previewLayer()->superview() == view->previewView().get());
    // The preview needs some time to run before it has a frame to show.
    settle(0.2);
    EXPECT_TRUE(view->avService()->previewFrame());
    EXPECT_TRUE(dynamic_cast<ZAVOVideoShootViewProtocol*>(view.get())->shootPreviewView() == view->previewView());
}

TEST_F(ZAVOVideoShootViewTest, ReleaseOffTheButtonCancelsAndReleaseOnItFinishes)
{
    // One view serves both halves, so the second recording also proves that a cancel leaves the
    // view ready for another press.
    makeView();
    window->sendTouch(ui::TouchPhase::Began, button());
    hold(0.2);
    EXPECT_TRUE(view->recording());
    EXPECT_TRUE(ui::Application::shared().isIdleTimerDisabled());
    ASSERT_TRUE(view->moveCancel());
    EXPECT_FALSE(view->moveCancel()->isHidden());
    EXPECT_FALSE(view->progressView()->isHidden());
    EXPECT_EQ(view->progressView()->backgroundColor(), ui::Color(243 / 255.0, 97 / 255.0, 90 / 255.0, 1));
    EXPECT_TRUE(view->remindLabel()->isHidden());
    EXPECT_EQ(view->longGestureButton()->titleForState(ui::ControlState::Normal), "录制中");
    EXPECT_GT(view->moveCancel()->backgroundColor().a, 0.5) << "the hint reads over the camera picture";
    expectScreenshot("ZAVOVideoShootView-recording");
    // Moving off swaps the two hints and gives the bar its second colour; the cancel itself comes
    // with the release.
    window->sendTouch(ui::TouchPhase::Moved, offButton());
    ASSERT_TRUE(view->upCancel());
    EXPECT_FALSE(view->upCancel()->isHidden());
    EXPECT_TRUE(view->moveCancel()->isHidden());
    EXPECT_EQ(view->progressView()->backgroundColor(), ui::Color(243 / 255.0, 197 / 255.0, 90 / 255.0, 1));
    window->sendTouch(ui::TouchPhase::Ended, offButton());
    EXPECT_FALSE(view->recording());
    EXPECT_TRUE(view->progressView()->isHidden());
    EXPECT_EQ(view->longGestureButton()->titleForState(ui::ControlState::Normal), "按住拍");
    // Time for a finish call that should not come; checked right after the release, the list would
    // be empty in any case.
    settle(1);
    loop().runUntilIdle();
    EXPECT_TRUE(finished.empty());

    // Held 2 s and let go on the button: one call, the cover beside the video.
    window->sendTouch(ui::TouchPhase::Began, button());
    // The hold is 32 frames, 2.13 s, and the clip starts only once the press is recognised, hence
    // the tolerance of 0.25 s around 2 s below.
    hold(2.1);
    window->sendTouch(ui::TouchPhase::Ended, button());
    waitForResult(1);
    // The wait ends at the first call, so a second one gets its chance here before the count is
    // checked.
    settle(1);
    EXPECT_EQ(view->longGestureButton()->titleForState(ui::ControlState::Normal), "按住拍");
    ASSERT_EQ(finished.size(), 1u);
    fs::path video = finished[0].video;
    EXPECT_EQ(video.extension(), ".mp4");
    EXPECT_EQ(video.parent_path(), CaptureService::captureFolder());
    EXPECT_EQ(fs::path(finished[0].cover), fs::path(video).replace_extension("png"));
    EXPECT_TRUE(fs::exists(finished[0].cover));
    ASSERT_TRUE(finished[0].image);
    EXPECT_EQ(finished[0].image->pixelWidth(), 320);
    platform::media::VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(video));
    EXPECT_EQ(decoder.width(), 320);
    EXPECT_EQ(decoder.height(), 240);
    EXPECT_NEAR(decoder.durationSeconds(), 2.0, 0.25);
    EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
    // The cancelled recording left no file.
    size_t files = 0;
    // SetUp emptied the folder, so the one clip found is the finished one. The extension test
    // leaves its PNG cover out of the count.
    for (auto& entry : fs::directory_iterator(CaptureService::captureFolder()))
        files += entry.path().extension() == ".mp4";
    EXPECT_EQ(files, 1u);
}

TEST_F(ZAVOVideoShootViewTest, EveryWayOutOfARecordingLetsTheScreenLockAgain)
{
    struct Case {
        const char* name;
        std::function<void()> leave;
    };
    // The lambdas read `view` when they are called, so each acts on the view made for its own
    // round and not on what was there when the table was built.
    const Case cases[] = {
        { "released on the button", [this] { window->sendTouch(ui::TouchPhase::Ended, button()); } },
        { "released off the button", [this] {
             window->sendTouch(ui::TouchPhase::Moved, offButton());
             window->sendTouch(ui::TouchPhase::Ended, offButton());
         } },
        { "the view closed while recording", [this] {
             window->sendTouch(ui::TouchPhase::Cancelled, button());
             view->removeFromSuperview();
             view.reset();
         } },
        { "the view closed under the finger", [this] {
             view->removeFromSuperview();
             view.reset();
             // A literal point, because button() reads `view`, which is null by now. The touch
             // ends after its view has gone.
             window->sendTouch(ui::TouchPhase::Ended, { 100, 500 });
         } },
    };
    // The recording finished on the button leaves its files: they go at the end.
    std::set<fs::path> before;
    // directory_iterator throws on a missing folder, and SetUp has just removed this one.
    if (fs::exists(CaptureService::captureFolder()))
        for (auto& entry : fs::directory_iterator(CaptureService::captureFolder()))
            before.insert(entry.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeView();
        window->sendTouch(ui::TouchPhase::Began, button());
        hold(0.5);
        // Both must hold before leaving, or the check after it would pass without a recording ever
        // having held the timer.
        ASSERT_TRUE(view->recording());
        ASSERT_TRUE(ui::Application::shared().isIdleTimerDisabled());
        c.leave();
        settle(1);
        loop().runUntilIdle();
        EXPECT_FALSE(ui::Application::shared().isIdleTimerDisabled());
        // The last two cases have already reset the pointer themselves.
        if (view)
            view->removeFromSuperview();
        view.reset();
        settle(0.5);
    }
    for (auto& entry : fs::directory_iterator(CaptureService::captureFolder()))
        if (!before.count(entry.path()))
            fs::remove(entry.path());
}

TEST_F(ZAVOVideoShootViewTest, TenSecondsEndTheRecordingOnceWithTheBarShrinking)
{
    makeView();
    window->sendTouch(ui::TouchPhase::Began, button());
    hold(0.1);
    ASSERT_TRUE(view->recording());
    double seconds = view->avService()->capturedVideoSeconds();
    EXPECT_LE(seconds, 0.15);
    // Tops the clip up to 5 s whatever the press recognition took: with 2/15 s captured, 73 more
    // frames are due.
    hold(5.0 - seconds);
    EXPECT_DOUBLE_EQ(view->avService()->capturedVideoSeconds(), 5.0);
    // Half of the time is left, so half of the width: 187.5 of 375, with (375 - 187.5) / 2 = 93.75
    // free at either end.
    EXPECT_EQ(view->progressView()->frame(), (ui::Rect { 93.75, 281.25, 187.5, 2 }));
    // Runs a second past the limit, so the captured length has to stop at 10 by itself while the
    // finger is still down.
    hold(6);
    EXPECT_DOUBLE_EQ(view->avService()->capturedVideoSeconds(), 10.0);
    EXPECT_EQ(view->progressView()->frame().width(), 0);
    EXPECT_FALSE(view->recording());
    // This release comes after the recording has ended and must not bring a second finish call.
    window->sendTouch(ui::TouchPhase::Ended, button());
    waitForResult(1);
    settle(1);
    loop().runUntilIdle();
    EXPECT_EQ(finished.size(), 1u);
    platform::media::VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(finished[0].video));
    EXPECT_NEAR(decoder.durationSeconds(), 10.0, 0.2);
}

TEST_F(ZAVOVideoShootViewTest, PressesThatRecordNothing)
{
    makeView();
    // Begun off the button.
    window->sendTouch(ui::TouchPhase::Began, offButton());
    hold(0.3);
    // Sliding onto the button does not count as a press, since the touch began elsewhere.
    window->sendTouch(ui::TouchPhase::Moved, button());
    hold(0.3);
    EXPECT_FALSE(view->recording());
    window->sendTouch(ui::TouchPhase::Ended, button());
    // Two fingers.
    window->sendTouch(ui::TouchPhase::Began, button(), 1);
    // 20 points beside the centre is still on the button, which reaches 80 to each side.
    window->sendTouch(ui::TouchPhase::Began, { button().x + 20, button().y }, 2);
    hold(0.3);
    EXPECT_FALSE(view->recording());
    window->sendTouch(ui::TouchPhase::Ended, button(), 1);
    window->sendTouch(ui::TouchPhase::Ended, { button().x + 20, button().y }, 2);
    settle(1);
    loop().runUntilIdle();
    EXPECT_TRUE(finished.empty());
}

TEST_F(ZAVOVideoShootViewTest, DoubleTapsToggleTheZoomAndATapFocuses)
{
    makeView();
    ui::Point middle = centreOf(*view->previewView());
    std::vector<double> widths;
    for (int i = 0; i < 3; ++i) {
        window->tap(middle);
        // The short gap joins two taps into a double tap, while the 0.5 s after the pair keeps it
        // apart from the next.
        loop().advance(0.1);
        window->tap(middle);
        settle(0.5);
        widths.push_back(view->previewLayer()->frame().width());
    }
    // The first double tap is expected to leave the width at 375; the second doubles it and the
    // third takes it back.
    EXPECT_EQ(widths, (std::vector<double> { 375, 750, 375 }));
    EXPECT_EQ(view->previewLayer()->frame().origin, (ui::Point { 0, 0 }));

    window->tap({ 100, 100 });
    settle(0.36);
    EXPECT_FALSE(view->focusView()->isHidden());
    EXPECT_EQ(view->focusView()->center(), (ui::Point { 100, 100 }));
    ASSERT_TRUE(view->avService()->pointOfInterest());
    // The point of interest is a fraction of the preview, so x 100 of 375 is about 0.267.
    EXPECT_NEAR(view->avService()->pointOfInterest()->x, 100 / 375.0, 1e-9);
    // The exposure change stops the ring; it leaves the preview.
    settle(1);
    EXPECT_EQ(view->focusView()->superview(), nullptr);
}

TEST_F(ZAVOVideoShootViewTest, PermissionsAndTheReturnToTheForeground)
{
    struct Case {
        CameraAuthorization status;
        bool microphone;
        std::vector<std::string> alerts;
        bool service;
    };
    for (const auto& c : {
             Case { CameraAuthorization::Restricted, true, { "此应用程序没有被授权访问的相机数据。可能是家长控制权限" }, false },
             Case { CameraAuthorization::Denied, true, { "设置方式:手机设置->隐私->相机" }, false },
             // The refusal's own alert comes while the hint is up, and an
             // alert over an alert is not shown.
             Case { CameraAuthorization::Authorized, false, { "请通过设置 > 隐私 > 麦克风 > 禾禾育儿" }, false },
             Case { CameraAuthorization::Authorized, true, {}, true },
         }) {
        // The script must be set before makeView, because the view asks for its permissions while
        // it is being made.
        CaptureScript::resetForTests();
        CaptureScript::current().authorization = c.status;
        CaptureScript::current().microphoneGrant = c.microphone;
        makeView();
        EXPECT_EQ(view->avService() != nullptr, c.service);
        EXPECT_EQ(alertsShown(), c.alerts);
        // The fixture still holds the view after this. The granted case has to stay last, as the
        // part below goes on with its service.
        view->removeFromSuperview();
    }
    // The return to the foreground makes a new service.
    auto* before = view->avService();
    ui::Application::shared().enterBackground();
    EXPECT_EQ(view->previewLayer()->superview(), nullptr);
    ui::Application::shared().enterForeground();
    EXPECT_NE(view->avService(), nullptr);
    EXPECT_NE(view->avService(), before);
    EXPECT_EQ(view->previewLayer()->superview(), view->previewView().get());
}

} // namespace
