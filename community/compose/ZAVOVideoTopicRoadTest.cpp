// One road by touch with the real camera stand-in: the chooser's "视频",
// a three-second recording, the composer's looping preview and "发布",
// which uploads the cover and the clip and creates the post.
#include "community/compose/ZAVOComposeTestFixture.h"
#include "community/compose/ZAVOSendVideoTopicViewController.h"
#include "community/compose/ZAVOSendView.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "media/ZAVOMediaRegistration.h"
#include "platform/media/CaptureService.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Application.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Json;

// Runs the video composer with the media views registered. The capture script and the shared
// application are global state, so they are reset here to keep one test from affecting the next.
class ZAVOVideoTopicRoadTest : public ZAVOComposeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOComposeTestFixture::SetUp();
        platform::media::CaptureScript::resetForTests();
        // Comes after the base SetUp because it fills the fixture's registry. The composer's
        // camera and player are expected to be the registered ones, and the test checks the camera
        // by its class name.
        ZAVOMediaRegistration::registerAll(registry());
    }
    void TearDown() override
    {
        platform::media::CaptureScript::resetForTests();
        ui::Application::shared().reset();
        ZAVOComposeTestFixture::TearDown();
    }
};

TEST_F(ZAVOVideoTopicRoadTest, RecordedOnTheCameraPreviewedAndPublished)
{
    router().PopSendViewWithBoardId(5, std::nullopt, std::nullopt, 1, nullptr);
    std::shared_ptr<ZAVOSendView> chooser;
    // The chooser is a subview of the current screen rather than a screen of its own, so it is
    // looked for among the direct children of the top view.
    for (auto& child : nav->topViewController()->view()->subviews())
        if (auto c = std::dynamic_pointer_cast<ZAVOSendView>(child))
            chooser = c;
    ASSERT_TRUE(chooser);
    settle(2);
    tapView(*chooser->sendVideoButton());
    settle();
    auto composer = topAs<ZAVOSendVideoTopicViewController>();
    ASSERT_TRUE(composer);
    window->layoutForDisplay();
    // Camera permission is answered asynchronously, so the camera is not examined until no answer
    // is pending.
    ASSERT_TRUE(loop().runUntil([] { return platform::media::CaptureService::pendingPermissionAnswers() == 0; }));
    settle(0.5);
    auto camera = composer->videoShootView();
    ASSERT_TRUE(camera && camera->className() == "ZAVOVideoShootView") << "the real camera view";
    // The camera's "按住拍" button, found as a user finds it: by its title.
    std::function<ui::Button*(ui::View&)> holdButton = [&](ui::View& view) -> ui::Button* {
        // Searches depth first and gives the first button with this title, or null when the whole
        // subtree has none.
        if (auto* button = dynamic_cast<ui::Button*>(&view); button && button->currentTitle() == "按住拍")
            return button;
        for (auto& child : view.subviews())
            if (auto* found = holdButton(*child))
                return found;
        return nullptr;
    };
    ui::Button* hold = holdButton(*camera);
    ASSERT_TRUE(hold);

    // Held three seconds on "按住拍", a preview frame at a time.
    ui::Point button = centreOf(*hold);
    window->sendTouch(ui::TouchPhase::Began, button);
    // 45 steps of 1/15 s make three seconds. The sum of the rounded steps can end slightly below
    // 3.0, and the small margin keeps that from adding a 46th step.
    for (double t = 0; t < 3.0 - 1e-9; t += 1.0 / 15)
        loop().advance(1.0 / 15);
    window->sendTouch(ui::TouchPhase::Ended, button);
    // Lifting the finger ends the recording; the preview appears some time later, hence the wait.
    ASSERT_TRUE(waitSettling([&] { return composer->playerview() && composer->playerview()->isPlaying(); }))
        << "the recording loops in the preview";
    EXPECT_FALSE(composer->videoShootView()) << "the camera is let go";
    std::string clip = composer->playerview()->videoUrl();
    EXPECT_TRUE(clip.ends_with(".mp4"));

    tapView(*composer->descTextView());
    enterText("宝宝今天会翻身了");
    tapView(*composer->rightbutton());
    ASSERT_TRUE(waitSettling([&] { return creates(kTopicCreatePath) == 1 && delivered(); }));
    auto names = uploadNames();
    ASSERT_EQ(names.size(), 2u) << "the cover, then the clip";
    EXPECT_TRUE(names[0].ends_with(".jpg"));
    // Cuts the four characters of ".jpg" and adds ".mp4", so abc.jpg must be followed by abc.mp4:
    // both files share one stem.
    EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + ".mp4");
    Json sent = lastCreateContent(kTopicCreatePath);
    // Two files are uploaded but only one attachment is sent, with type 1 where a photo has type
    // 0.
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    EXPECT_EQ(sent["attachmentList"][0]["type"], 1);
    EXPECT_EQ(sent["boardId"], 5);
    // The title is the first six characters of the eight typed.
    EXPECT_EQ(sent["title"], "宝宝今天会翻");
}

} // namespace
