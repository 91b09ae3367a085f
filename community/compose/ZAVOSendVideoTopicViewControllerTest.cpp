/*
 * Drives the video composer through its own screen, with a scripted camera registered by name and
 * a test server that answers its requests. Opening the composer makes the camera view, which
 * passes the composer's finish block to the fixture; only then can a recording be reported, and
 * the description and send button are used after that. The checks read the uploads and create
 * requests that reached the server along with what the screen shows, so both ends of a send are
 * covered.
 */
#include "community/compose/ZAVOSendVideoTopicViewController.h"

#include "community/compose/ZAVOComposeTestFixture.h"
#include "frame/widgets/ZAVOPlayerView.h"
#include "platform/media/SampleVideoWriter.h"
#include "platform/ui/images/Image.h"
#include "service/media/VideoCache.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::Json;

class ZAVOSendVideoTopicViewControllerTest : public ZAVOComposeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOComposeTestFixture::SetUp();
        // The board list request fails with -1, so the board names the tests expect do not come
        // from this reply.
        server.route("*", "/rest/board/list.json", entitytest::serviceError(-1));
        // The scripted camera: a view whose recording is a tap of the test.
        registry().registerView(ZAVOSendVideoTopicViewController::kCameraName, [this](const ZAVOScreenArguments& arguments) {
            auto camera = ui::View::make<ui::View>(arguments.any<ui::Rect>("frame").value_or(ui::Rect {}));
            camera->setBackgroundColor(ui::Color(0.1, 0.1, 0.1, 1));
            // A missing argument becomes an empty function, which record() asserts on before
            // calling it.
            finishRecording = arguments.any<ZAVOSendVideoTopicViewController::ShootFinishBlock>("shootFinishBlock").value_or(nullptr);
            return camera;
        });
    }
    // Writes a short generated clip and a cairo-drawn cover where the camera
    // leaves its recordings, and reports them.
    void record()
    {
        auto folder = ZAVODownloadHandler::getTempVideoDirectory();
        std::filesystem::create_directories(folder);
        // The count is raised here and only read for the cover, so clip-1.mp4 pairs with
        // clip-1.png.
        clipPath = folder / ("clip-" + std::to_string(++recordings) + ".mp4");
        // A fatal assertion ends only this helper; the calling test runs on, so later failures may
        // stem from this one.
        ASSERT_TRUE(platform::media::SampleVideoWriter::write(clipPath, { 160, 120, 1, 15, 0, false }));
        auto coverPath = folder / ("clip-" + std::to_string(recordings) + ".png");
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 240);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0.95, 0.75, 0.6);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.3, 0.5, 0.8);
        // A full turn, as 6.283 is about two pi, around the middle of the 320 by 240 picture.
        cairo_arc(cr, 160, 120, 60, 0, 6.283);
        cairo_fill(cr);
        // The context holds its own reference to the surface, which therefore lives on until it is
        // destroyed below, after the PNG is written.
        cairo_destroy(cr);
        cairo_surface_write_to_png(surface, coverPath.c_str());
        cairo_surface_destroy(surface);
        ASSERT_TRUE(finishRecording);
        finishRecording(clipPath.string(), coverPath.string(), ui::Image::imageWithContentsOfFile(coverPath));
        // Gives the cover time to fly into the preview, since tests tap the description or send
        // button right after this returns.
        settle(1.5);
    }
    std::shared_ptr<ZAVOSendVideoTopicViewController> openComposer(int64_t boardId = 5)
    {
        router().gotoSendVideoTopiceViewControllerWithBoardId(boardId, std::nullopt, std::nullopt);
        settle();
        waitDelivered();
        settle();
        return topAs<ZAVOSendVideoTopicViewController>();
    }
    // The text is not typed in place: the tap opens an entry box, and the text goes in there.
    void describe(ZAVOSendVideoTopicViewController& composer, const std::string& text)
    {
        tapView(*composer.descTextView());
        enterText(text);
    }
    void tapSend(ZAVOSendVideoTopicViewController& composer) { tapView(*composer.rightbutton()); }
    // The loading display's texts as they change.
    std::vector<std::string> statuses;
    void watchStatuses()
    {
        statusWatch = true;
        statuses.clear();
    }
    void pollStatus()
    {
        std::string now = hudText();
        if (statusWatch && !now.empty() && (statuses.empty() || statuses.back() != now))
            statuses.push_back(now);
    }

    // Empty until a composer asks for its camera view. A composer opened later replaces it, so
    // record() reports to the newest one.
    ZAVOSendVideoTopicViewController::ShootFinishBlock finishRecording;
    std::filesystem::path clipPath;
    // gtest builds a new fixture for each test, so numbering restarts there; a test that records
    // twice gets clip-1 and clip-2.
    int recordings = 0;
    bool statusWatch = false;
};

TEST_F(ZAVOSendVideoTopicViewControllerTest, WithoutACameraOnlyTheBoardRowShows)
{
    // Must come before the composer opens, because it asks the registry for the camera while
    // opening.
    registry().unregister(ZAVOSendVideoTopicViewController::kCameraName);
    auto composer = openComposer(-1);
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->videoShootView());
    EXPECT_FALSE(composer->rightbutton());
    EXPECT_EQ(composer->selectedBoardLabel()->text(), "备孕交流") << "the first board by order, never 1 or 11";
}

TEST_F(ZAVOSendVideoTopicViewControllerTest, RecordedClipGoesUpCoverFirstUnderOneName)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->selectedBoardLabel()->text(), "宝宝喂养");
    ASSERT_TRUE(composer->videoShootView());
    record();
    EXPECT_FALSE(composer->videoShootView()) << "released once recorded";
    ASSERT_TRUE(composer->rightbutton());
    EXPECT_EQ(composer->playerview()->videoUrl(), clipPath.string());
    EXPECT_TRUE(loop().runUntil([&] { return composer->playerview()->isPlaying(); })) << "the preview plays";
    // The untouched view returns its placeholder as its text, so sending has to tell the two
    // apart.
    EXPECT_EQ(composer->descTextView()->text(), "写下你想说的话...");

    describe(*composer, "宝宝第一次游泳啦好开心");
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] {
        return creates(kTopicCreatePath) == 1 && delivered();
    }));
    auto names = uploadNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].ends_with(".jpg"));
    EXPECT_TRUE(names[1].ends_with(".mp4"));
    // Cuts the four characters of ".jpg", leaving the base name that the clip must share.
    std::string base = names[0].substr(0, names[0].size() - 4);
    EXPECT_EQ(names[1], base + ".mp4") << "one base name";
    Json sent = lastCreateContent(kTopicCreatePath);
    // The description has eleven characters, each one UTF-16 unit but three UTF-8 bytes; cutting
    // at six bytes would leave only two of them.
    EXPECT_EQ(sent["title"], "宝宝第一次游") << "six characters";
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    auto& a = sent["attachmentList"][0];
    EXPECT_EQ(a["type"], 1);
    EXPECT_EQ(a["fileName"], base + ".mp4");
    EXPECT_NE(a["attId"], base) << "the attachment has an id of its own";
    // The tag follows the description with no separator, and its value must equal the attachment's
    // id, not the uploaded file's base name.
    EXPECT_EQ(sent["content"], "宝宝第一次游泳啦好开心{#ZAVO class=video value=" + a["attId"].get<std::string>() + " /ZAVO#}");
    ASSERT_TRUE(composer->videoCache());
    EXPECT_EQ(composer->videoCache()->weburl(), composer->serverVideoSaveUrl());
    EXPECT_FALSE(std::filesystem::exists(clipPath)) << "moved into the video cache";
    EXPECT_TRUE(std::filesystem::exists(composer->videoCache()->localpath()));
    settle(2);
    EXPECT_TRUE(waitSettling([&] { return topScreen() != composer; })) << "closed 2 s after";
}

TEST_F(ZAVOSendVideoTopicViewControllerTest, ADescriptionTypedStaysWhenTheUserTapsBesideTheSheet)
{
    // Short, and longer than the box's leave prompt: neither is lost.
    for (const std::string typed : { "宝宝第一次游泳啦好开心", "宝宝第一次游泳啦好开心，一点都不怕水，还会自己踢腿了呢" }) {
        SCOPED_TRACE(typed);
        auto composer = openComposer(5);
        ASSERT_TRUE(composer);
        record();
        tapView(*composer->descTextView());
        auto box = enterBox();
        ASSERT_TRUE(box);
        // Typed straight into the box and left unconfirmed, so the tap outside it is what has to
        // keep the text.
        type(*box->contentTextView(), typed);
        // The tap meant for 发布 lands beside the sheet.
        tapSend(*composer);
        settle(1);
        EXPECT_FALSE(enterBox());
        EXPECT_FALSE(alertOnTop()) << "nothing asks whether to throw the text away";
        EXPECT_EQ(composer->descTextView()->text(), typed);
        // The first tap only closed the box; this one reaches the button and sends.
        tapSend(*composer);
        ASSERT_TRUE(waitCreates(kTopicCreatePath));
        std::string content = lastCreateContent(kTopicCreatePath)["content"];
        EXPECT_TRUE(content.starts_with(typed + "{#ZAVO class=video value=")) << content;
        ASSERT_TRUE(waitSettling([&] { return topScreen() != composer; }));
        // Without this the first pass's create request would satisfy the second pass's wait at
        // once.
        server.clearRequests();
    }
}

TEST_F(ZAVOSendVideoTopicViewControllerTest, UntouchedDescriptionSendsOnlyTheTag)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    record();
    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kTopicCreatePath));
    Json sent = lastCreateContent(kTopicCreatePath);
    EXPECT_EQ(sent["title"], "");
    std::string content = sent["content"];
    EXPECT_TRUE(content.starts_with("{#ZAVO class=video value=")) << content;
    EXPECT_TRUE(content.ends_with(" /ZAVO#}")) << content;
}

// Three taps on send: the cover upload fails, then both files go up but the post is refused, then
// the post alone is repeated and accepted.
TEST_F(ZAVOSendVideoTopicViewControllerTest, CoverFailureLeavesNothingAndARefusedSendIsSentAgainWithoutUploads)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    record();
    describe(*composer, "游泳");
    failNextUploads(1);
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return !composer->isSending() && delivered(); }));
    settle(0.1);
    EXPECT_EQ(hudText(), "服务器开了个小差，出错了！");
    EXPECT_EQ(uploadNames().size(), 1u) << "the clip waits for the cover";
    EXPECT_EQ(creates(kTopicCreatePath), 0u);
    EXPECT_TRUE(context().fetch<Topic>().empty());
    EXPECT_TRUE(std::filesystem::exists(clipPath)) << "the recording stays where the camera left it";
    settle(2);

    // The replies are used in order: the first create request gets -502, a refusal, and the second
    // gets -503, which counts as sent.
    server.route("POST", kTopicCreatePath,
        std::vector<devservice::Reply> { entitytest::serviceError(-502), entitytest::serviceError(-503) });
    // Drops the failed cover from the list, so the two names expected below belong to this attempt
    // alone.
    clearUploads();
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return creates(kTopicCreatePath) == 1 && !composer->isSending() && delivered(); }));
    settle(0.1);
    EXPECT_EQ(hudText(), "服务器IO错误");
    EXPECT_EQ(uploadNames().size(), 2u);
    EXPECT_TRUE(context().fetch<Topic>().empty()) << "a refused post is deleted";
    std::string firstId = lastCreateContent(kTopicCreatePath)["topicId"];
    settle(2);

    clearUploads();
    tapSend(*composer);
    // Clearing the uploads leaves the create count alone, so the repeat is the second request.
    ASSERT_TRUE(waitCreates(kTopicCreatePath, 2));
    settle(0.1);
    EXPECT_TRUE(uploadNames().empty()) << "clip and cover are up already";
    EXPECT_EQ(lastCreateContent(kTopicCreatePath)["topicId"], firstId);
    EXPECT_EQ(hudText(), "发送成功");
    // The repeat reuses the record made when the clip went up; a second one would mean the upload
    // steps ran again.
    EXPECT_EQ(context().fetch<VideoCache>().size(), 1u);
}

} // namespace

namespace {

// The clip and cover are generated from fixed values, which keeps the picture repeatable between
// runs.
TEST_F(ZAVOSendVideoTopicViewControllerTest, ScreenshotAfterRecording)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    record();
    describe(*composer, "宝宝第一次游泳");
    settle(2);
    expectScreenshot("community-video-composer");
}

} // namespace
