#include "frame/widgets/ZAVOPlayerView.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOPlayerViewTest : public ui::WindowTestFixture {
protected:
    void TearDown() override
    {
        ZAVOScreenRegistry::reset();
        WindowTestFixture::TearDown();
    }
};

TEST_F(ZAVOPlayerViewTest, CoverAndPlayButtonPlayingGoesToThePlayerPart)
{
    auto player = ui::View::make<ZAVOPlayerView>(ui::Rect { 0, 50, 320, 240 }, "http://127.0.0.1:8090/v/1.mp4",
        "not a url", false);
    window->addSubview(player);
    window->layoutForDisplay();
    EXPECT_EQ(player->playButton()->center(), (ui::Point { 160, 120 }));
    EXPECT_TRUE(player->coverView()->image()); // the placeholder for an address it cannot load

    // The player part is not there yet: the tap is logged, the cover stays.
    window->tap({ 160, 170 });
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->playButton()->isHidden());
    auto* asked = ZAVOScreenRegistry::shared().lastRequest("playVideo");
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->built);
    EXPECT_EQ(asked->arguments.text("videoUrl"), "http://127.0.0.1:8090/v/1.mp4");

    // With it: playing hides the button, pause brings it back.
    std::vector<std::string> calls;
    ZAVOScreenRegistry::shared().registerAction("playVideo", [&](const ZAVOScreenArguments&) { calls.push_back("play"); });
    ZAVOScreenRegistry::shared().registerAction("pauseVideo", [&](const ZAVOScreenArguments&) { calls.push_back("pause"); });
    window->tap({ 160, 170 });
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(player->playButton()->isHidden());
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->playButton()->isHidden());
    EXPECT_EQ(calls, (std::vector<std::string> { "play", "pause" }));
}

} // namespace
