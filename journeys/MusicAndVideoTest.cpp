// Music and video: an album playing, the next song, the now-playing bar
// on the pages she goes to; a video recorded on the camera, described and
// posted, and home with it.
#include "journeys/JourneyTestFixture.h"
#include "platform/media/CaptureService.h"

TEST_F(Journeys, MusicAndVideo)
{
    const std::string album = "孕期胎教·安睡曲";
    acceptUploads();
    launchAndLogIn();

    // An album from 我's 禾禾儿歌 plays its first song, then the next.
    tapTab("我");
    tap("禾禾儿歌");
    ASSERT_TRUE(see(album));
    tap(album);
    ASSERT_TRUE(see("儿歌详情"));
    EXPECT_TRUE(see("共3首"));
    // The song playing is named over the list as well as in it.
    EXPECT_TRUE(waitUntil([&] { return count("星星睡着了") == 2; }, "the first song playing"));
    tapPicture("下一首");
    EXPECT_TRUE(waitUntil([&] { return count("妈妈的怀抱") == 2 && count("星星睡着了") == 1; }, "the next song playing"));

    // The bar tells what plays on the pages she goes to.
    const std::string bar = "    正在播放: " + album + "－妈妈的怀抱";
    backToTab();
    for (const char* tab : { "首页", "值得买" }) {
        tapTab(tab);
        EXPECT_TRUE(see(bar)) << tab;
    }

    // A video: recorded on the camera, described and posted; home with it.
    tapCompose();
    tap("视频");
    ASSERT_TRUE(see("按住拍"));
    ASSERT_TRUE(waitUntil([] { return platform::media::CaptureService::pendingPermissionAnswers() == 0; }, "the camera"));
    holdDown("按住拍", 3);
    ASSERT_TRUE(see("写下你想说的话...")) << "the recording ends in the composer";
    EXPECT_FALSE(shows("按住拍"));
    tap("写下你想说的话...");
    ASSERT_TRUE(see("视频描述"));
    type("宝宝今天会翻身了");
    tap("确定");
    EXPECT_TRUE(see("宝宝今天会翻身了"));
    tap("发布");
    EXPECT_TRUE(see("发帖成功，金币+5"));
    ASSERT_TRUE(waitUntil([&] { return topScreen()->className() != "ZAVOSendVideoTopicViewController"; }, "its page closed"));
    tapTab("首页");
    ASSERT_TRUE(see("宝宝今天会翻")) << "home shows her video post, titled by its start";
    EXPECT_EQ(highest({ "宝宝今天会翻", "宝宝八个月了，晚上总是醒好几次要奶，怎么帮她睡整觉？" }), "宝宝今天会翻");
}
