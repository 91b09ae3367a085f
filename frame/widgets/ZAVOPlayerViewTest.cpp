/*
 * Plays real clips through the video view and checks what it shows, from the first tap to the end,
 * a failure or a trip to the background. Clips are generated on disk, then served over HTTP or
 * opened as local files; makePlayer puts a view in the window, tapView starts it, and playUntil or
 * waitSettling runs the main loop until a condition holds. The tests wait on conditions because
 * downloads and stills finish outside the test's own steps. The download handler, the application
 * state and the still observer are shared by the whole process, so the fixture puts them back
 * around each test.
 */
#include "frame/widgets/ZAVOPlayerView.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/media/SampleVideoWriter.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "service/media/Attachment.h"
#include "service/media/ZAVODownloadHandler.h"
#include "testsupport/RawHttpServer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;
using platform::media::SampleVideoWriter;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string rather than an error, so two missing files would compare equal.
std::string bytesOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Clips generated once per test program.
std::filesystem::path clip(int width, int height, double seconds, int rotation = 0)
{
    // The clips lie under the app's root folder, which is what lets the tests also play them as
    // local files.
    return SampleVideoWriter::cachedClip(platform::Folders::root() / "clips", { width, height, seconds, 15, rotation, true });
}

class ZAVOPlayerViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // The handler outlives a test, so each one starts from a reset handler.
        ZAVODownloadHandler::resetForTests();
    }
    void TearDown() override
    {
        // The observer goes first: the tests give it lambdas that hold their locals by reference,
        // and those locals are gone by now. A still decoded during the wait below must not call
        // into them.
        ZAVOPlayerView::stillDecodeObserverForTests() = nullptr;
        // Runs the main loop until no still is on its way, so that none arrives in the next test.
        platform::RunLoop::main().runUntil([] { return ZAVOPlayerView::pendingStillCount() == 0; });
        // Downloads are cancelled while their handler is still there; only then is the handler
        // reset.
        ZAVODownloadHandler::downloadHandler().downloadHttpClient().cancelAllOperations();
        ZAVODownloadHandler::resetForTests();
        ui::Application::shared().reset();
        ZAVOFrameTestFixture::TearDown();
    }

    // The word "cover" is a marker, replaced by the address of a real cover picture. An empty
    // string goes through unchanged and makes a view without a cover.
    std::shared_ptr<ZAVOPlayerView> makePlayer(const std::string& url, std::string cover = "cover",
        ui::Rect frame = { 0, 64, 375, 281.25 }, bool local = false)
    {
        if (cover == "cover")
            cover = Attachment::urlGetMiddleImgurl(server.url("media/att-v-1005.file.mp4"));
        auto view = ui::View::make<ZAVOPlayerView>(frame, url, cover, local);
        window->addSubview(view);
        // Laid out at once, so that a test can read frames and tap without running the loop first.
        window->layoutForDisplay();
        return view;
    }
    std::string serveClip(const std::string& path, const fs::path& file)
    {
        server.route("GET", path, devservice::Reply(200, "video/mp4", bytesOf(file)));
        // The route keeps its leading slash and the address is built without it: "/v/still.mp4" is
        // routed as it stands and passed to url() as "v/still.mp4".
        return server.url(path.substr(1));
    }
    // Moves the clock a frame at a time, waiting for the decoder (never for
    // time) whenever a movie waits for its still or its next frame, until
    // `done`.
    bool playUntil(const std::function<bool()>& done, std::vector<ZAVOPlayerView*> views = {}, double limit = 30)
    {
        // The limit counts seconds of the loop's clock, not of real time: 30 at 1/60 each is about
        // 1800 steps.
        for (double t = 0; t < limit; t += 1.0 / 60) {
            if (done())
                return true;
            // The clock stands still in here. Only when no still is pending and no listed movie
            // lacks a frame does the step below move it on, so a slow decoder cannot make a clip
            // skip ahead.
            loop().runUntil([&] {
                if (done())
                    return true;
                if (ZAVOPlayerView::pendingStillCount() > 0)
                    return false;
                // Only the views passed in are waited for. A test with two players must list both,
                // or the clock may outrun the decoder of the one left out.
                for (auto* v : views) {
                    if (v->player() && v->player()->isWaitingForFrames())
                        return false;
                }
                return true;
            });
            loop().advance(1.0 / 60);
        }
        // Asked once more, since the last advance may have been the one that fulfilled it.
        return done();
    }
    static bool showsVideo(const ZAVOPlayerView& v)
    {
        // Only for views with a cover, as the cover picture and the button are null without one.
        // isPlaying() comes first, so a view that has no player yet gives false before its player
        // view is touched.
        return v.isPlaying() && v.coverImageview()->isHidden() && v.playBtnView()->isHidden()
            && !v.playerView()->isHidden();
    }
    static bool showsCover(const ZAVOPlayerView& v)
    {
        // Both are asked for, because the play button alone also shows while a video is paused.
        return !v.coverImageview()->isHidden() && !v.playBtnView()->isHidden();
    }
};

TEST_F(ZAVOPlayerViewTest, CoverAndPlayButtonBeforeTheFirstTap)
{
    auto view = makePlayer(server.url("media/att-v-1005.file.mp4"));
    // The button is 50 points square in the middle of the view: (375 - 50) / 2 = 162.5 and (281.25
    // - 50) / 2 = 115.625.
    EXPECT_EQ(view->playBtnView()->frame(), (ui::Rect { 162.5, 115.625, 50, 50 }));
    EXPECT_EQ(view->playBtnView()->image(), ui::Image::imageNamed("play"));
    EXPECT_TRUE(view->progressLayer()->isHidden());
    EXPECT_EQ(view->progressLayer()->lineWidth(), 5);
    EXPECT_EQ(view->progressLayer()->strokeColor(), ui::Color(1, 76 / 255.0, 76 / 255.0, 1));
    EXPECT_FALSE(view->player());
    // The named picture is the placeholder; the screenshot has to wait until the loaded cover has
    // taken its place.
    EXPECT_TRUE(waitSettling([&] { return view->coverImageview()->image() != ui::Image::imageNamed("默认图片"); }));
    expectScreenshot("ZAVOPlayerView-cover");
    // Showing the cover must not fetch the video: the download belongs to the tap.
    EXPECT_EQ(server.requestCount("/media/att-v-1005.file.mp4"), 0u);
}

TEST_F(ZAVOPlayerViewTest, TapDownloadsWithTheRingThenRecordsAndPlays)
{
    std::string body = bytesOf(clip(320, 240, 1));
    // With an odd size such as 1001 the first part would be 500 bytes, a fraction of 0.4995, and
    // the wait for 0.5 would never end. One more byte makes it 501 of 1002.
    if (body.size() % 2)
        body += '\0'; // half the bytes is exactly half
    // Set by the test and read in the server's handler, which holds back the second half until
    // then. The ring can so be read while it stands still.
    std::atomic<bool> rest { false };
    testsupport::RawHttpServer raw([&](testsupport::RawHttpServer::Connection& c) {
        c.write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " + std::to_string(body.size())
            + "\r\nConnection: close\r\n\r\n");
        c.write(body.substr(0, body.size() / 2));
        // Also ends when pause() returns false, so the handler does not depend on the flag alone.
        while (!rest && c.pause(0.005)) { }
        c.write(body.substr(body.size() / 2));
    });
    std::string url = raw.url("v/clip.mp4");
    auto view = makePlayer(url);
    tapView(*view);
    EXPECT_FALSE(view->progressLayer()->isHidden());
    EXPECT_TRUE(view->playBtnView()->isHidden());
    ASSERT_TRUE(waitSettling([&] { return view->progressLayer()->strokeEnd() >= 0.5; }));
    // The wait above accepts anything from 0.5 up; this pins the value to the bytes sent so far.
    EXPECT_DOUBLE_EQ(view->progressLayer()->strokeEnd(), 0.5);
    rest = true;
    ASSERT_TRUE(waitSettling([&] { return view->player() != nullptr; }));
    EXPECT_TRUE(view->progressLayer()->isHidden());
    // By the time the player exists the row must already be saved, with the address as its key and
    // the file named by cacheFileName.
    auto rows = platform::store::Context::defaultContext().fetch<VideoCache>();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->weburl(), url);
    fs::path local = rows[0]->localpath();
    EXPECT_EQ(local, ZAVODownloadHandler::getLocalVideoDirectory() / ZAVOPlayerView::cacheFileName(url));
    EXPECT_EQ(bytesOf(local), body);
    // The current frame is waited for as well: a player can be running before its first picture is
    // there, and the screenshot would then be taken without it.
    ASSERT_TRUE(playUntil([&] { return showsVideo(*view) && view->player()->currentFrame(); }, { view.get() }));
    expectScreenshot("ZAVOPlayerView-playing");
}

TEST_F(ZAVOPlayerViewTest, TheStillIsDecodedOnAWorker)
{
    // The observer is called from a worker while the test runs on the main thread, so the vector
    // is guarded.
    std::mutex mutex;
    std::vector<bool> onMain;
    ZAVOPlayerView::stillDecodeObserverForTests() = [&](bool main) {
        std::lock_guard lock(mutex);
        onMain.push_back(main);
    };
    std::string url = serveClip("/v/still.mp4", clip(320, 240, 1));
    auto view = makePlayer(url);
    tapView(*view);
    ASSERT_TRUE(waitSettling([&] { return view->player() != nullptr; }));
    ASSERT_TRUE(playUntil([&] { return showsVideo(*view) && view->player()->currentFrame(); }, { view.get() }));
    ZAVOPlayerView::stillDecodeObserverForTests() = nullptr;
    std::lock_guard lock(mutex);
    // Without this an observer that was never called would pass, as the loop below would have
    // nothing to check.
    ASSERT_FALSE(onMain.empty());
    for (bool main : onMain)
        EXPECT_FALSE(main);
}

// A still whose block the main loop drops unrun (a reset, a loop torn
// down) no longer counts as on its way, so a screenshot does not wait for
// it for ever.
TEST_F(ZAVOPlayerViewTest, AStillTheMainLoopDropsIsNoLongerPending)
{
    std::atomic<bool> decoding { false };
    std::mutex gate;
    // The test takes the gate before the tap, so the worker stops in the observer and the still
    // stays half done for as long as the test wants.
    std::unique_lock held(gate);
    ZAVOPlayerView::stillDecodeObserverForTests() = [&](bool) {
        // Raised before the gate is tried, or the test would wait for a flag that the blocked
        // worker could not set.
        decoding = true;
        std::lock_guard wait(gate);
    };
    std::string url = serveClip("/v/dropped.mp4", clip(320, 240, 1));
    auto view = makePlayer(url);
    tapView(*view);
    ASSERT_TRUE(waitSettling([&] { return decoding.load(); }));
    EXPECT_EQ(ZAVOPlayerView::pendingStillCount(), 1u);
    held.unlock();
    // Lets the worker finish without running the main loop. The decoded still has then been posted
    // but not delivered, and still counts.
    platform::DispatchQueue::global().drain();
    EXPECT_EQ(ZAVOPlayerView::pendingStillCount(), 1u) << "the still waits on the main loop";
    // Throws the posted block away unrun. The count has to fall all the same, so it cannot depend
    // on the block being executed.
    platform::RunLoop::main().reset();
    EXPECT_EQ(ZAVOPlayerView::pendingStillCount(), 0u);
}

// A 4096 x 4096 frame is 64 MiB of pixels; a page with such a clip keeps
// the frames it shows at the view's pixel size, a few at a time.
TEST_F(ZAVOPlayerViewTest, AHugeClipIsHeldAtTheViewsPixelSize)
{
    constexpr size_t kMiB = 1024 * 1024;
    auto view = makePlayer(clip(4096, 4096, 1).string(), "cover", { 0, 64, 375, 281.25 }, true);
    tapView(*view);
    // Ten frames are let through, so that the peak read below covers steady playing and not just
    // the first picture.
    ASSERT_TRUE(playUntil([&] { return showsVideo(*view) && view->player()->framesShown() >= 10; }, { view.get() }));
    auto frame = view->player()->currentFrame();
    ASSERT_TRUE(frame);
    double scale = ui::Screen::main().scale();
    // The wider of the view and the screen, in pixels: 375 points at a scale of 2 would allow 750.
    // The rounding up below leaves room for a fraction of a pixel.
    double widest = std::max(375.0, ui::Screen::main().bounds().size.width) * scale;
    EXPECT_LE(frame->width, std::ceil(widest));
    EXPECT_EQ(frame->width, frame->height) << "its shape kept";
    // At full size three frames alone would take 3 x 64 = 192 MiB, so holding a handful of them
    // unscaled breaks this limit.
    EXPECT_LT(view->player()->peakFrameBytes(), 150 * kMiB);

    // Its still, which sizes the player, is no larger than the screen's
    // pixels either, and keeps the clip's shape.
    auto still = ZAVOPlayerView::thumbnailImageForVideo(clip(4096, 4096, 1).string());
    ASSERT_TRUE(still);
    EXPECT_LE(still->pixelWidth(), std::ceil(ui::Screen::main().bounds().size.width * scale));
    EXPECT_EQ(still->pixelWidth(), still->pixelHeight());
}

TEST_F(ZAVOPlayerViewTest, CachedAddressPlaysFromItsFileAndAMissingFileIsFetchedAgain)
{
    std::string url = serveClip("/v/cached.mp4", clip(320, 240, 1));
    fs::path folder = ZAVODownloadHandler::getLocalVideoDirectory();
    fs::create_directories(folder);
    // The name differs on purpose from what cacheFileName would give, so the test can tell that
    // the path comes from the row and is not worked out from the address.
    fs::copy_file(clip(320, 240, 1), folder / "kept.mp4");
    auto& context = platform::store::Context::defaultContext();
    auto row = context.insert<VideoCache>();
    row->setWeburl(url);
    row->setLocalpath((folder / "kept.mp4").string());
    context.save();

    auto view = makePlayer(url);
    tapView(*view);
    ASSERT_TRUE(playUntil([&] { return showsVideo(*view); }, { view.get() }));
    EXPECT_EQ(view->player()->file(), folder / "kept.mp4");
    // The address is served too, so a needless download would succeed and be noticed only by this
    // count.
    EXPECT_EQ(server.requestCount("/v/cached.mp4"), 0u);

    // The file went: the row is replaced by a new download and a new row.
    view->removeFromSuperview();
    // The first view is let go before its file is deleted, so that the second one starts with
    // nothing but the stale row.
    view.reset();
    fs::remove(folder / "kept.mp4");
    auto again = makePlayer(url);
    tapView(*again);
    ASSERT_TRUE(waitSettling([&] { return again->player() != nullptr; }));
    EXPECT_EQ(server.requestCount("/v/cached.mp4"), 1u);
    auto rows = context.fetch<VideoCache>(platform::store::Key("weburl") == url);
    // Exactly one row: the stale one must be gone, not merely joined by the new one, and the path
    // now has the generated name.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(fs::path(rows[0]->localpath()), folder / ZAVOPlayerView::cacheFileName(url));
}

TEST_F(ZAVOPlayerViewTest, EndShowsTheCoverAndATapPlaysFromTheStart)
{
    auto view = makePlayer(clip(320, 240, 1).string(), "cover", { 0, 64, 375, 281.25 }, true);
    tapView(*view);
    ASSERT_TRUE(playUntil([&] { return view->playEnd(); }, { view.get() }));
    EXPECT_TRUE(showsCover(*view));
    EXPECT_TRUE(view->playerView()->isHidden());
    EXPECT_FALSE(view->isPlaying());
    // The player is kept after the end but wound back, which is why the next tap can start at the
    // beginning without loading again.
    EXPECT_EQ(view->player()->currentTime(), 0);

    tapView(*view);
    // No waiting here: the player and its size are already there, so a replay switches from cover
    // to video within the tap.
    EXPECT_TRUE(showsVideo(*view));
    EXPECT_FALSE(view->playEnd());
    ASSERT_TRUE(playUntil([&] { return view->player()->currentFrame() != nullptr; }, { view.get() }));
    // A frame left over from the end of the one-second clip would stand near 1 s; one under 0.2 s
    // shows that the rewind reached the picture too.
    EXPECT_LT(view->player()->currentFrame()->seconds, 0.2);

    // A tap while playing pauses, the next plays on.
    tapView(*view);
    EXPECT_TRUE(view->playPause());
    EXPECT_FALSE(view->playBtnView()->isHidden());
    EXPECT_FALSE(view->isPlaying());
    tapView(*view);
    EXPECT_TRUE(showsVideo(*view));
}

TEST_F(ZAVOPlayerViewTest, ApplicationStates)
{
    // `before` brings a fresh view into a state, then the application goes to the background and
    // returns, and `afterReturn` tells whether the view is as it should be. A failed ASSERT inside
    // `before` leaves only that lambda, not the test.
    struct Case {
        const char* name;
        std::function<void(ZAVOPlayerView&)> before;
        std::function<bool(ZAVOPlayerView&)> afterReturn;
    };
    std::string file = clip(320, 240, 1).string();
    std::vector<Case> cases {
        { "paused plays again",
            [&](ZAVOPlayerView& v) {
                tapView(v);
                ASSERT_TRUE(playUntil([&] { return v.player()->currentFrame() != nullptr; }, { &v }));
                // The second tap pauses by hand. Coming back to the foreground starts such a video
                // again as well, not only one that the background stopped.
                tapView(v);
            },
            [](ZAVOPlayerView& v) { return showsVideo(v); } },
        { "ended stays ended",
            [&](ZAVOPlayerView& v) {
                tapView(v);
                ASSERT_TRUE(playUntil([&] { return v.playEnd(); }, { &v }));
            },
            [](ZAVOPlayerView& v) { return showsCover(v) && v.playEnd() && !v.isPlaying(); } },
        { "never started is unchanged", [](ZAVOPlayerView&) {},
            [](ZAVOPlayerView& v) { return showsCover(v) && !v.player(); } },
    };
    for (auto& c : cases) {
        auto view = makePlayer(file, "cover", { 0, 64, 375, 281.25 }, true);
        c.before(*view);
        ui::Application::shared().enterBackground();
        // Holds for all three states: whatever the view did before, in the background nothing
        // plays and the button shows.
        EXPECT_FALSE(view->isPlaying()) << c.name;
        EXPECT_FALSE(view->playBtnView()->isHidden()) << c.name;
        ui::Application::shared().enterForeground();
        EXPECT_TRUE(c.afterReturn(*view)) << c.name;
        view->removeFromSuperview();
    }
}

TEST_F(ZAVOPlayerViewTest, PortraitVideosFillTheWidthBottomAligned)
{
    struct Case {
        fs::path file;
        ui::Rect expected;
    };
    // The width is always filled and the height follows the shape shown: 240 x 320 gives 375 x 320
    // / 240 = 500, and its top lies at 281.25 - 500 = -218.75 so that the bottoms meet. 320 x 240
    // gives 281.25, just the bounds. Turned by 90 degrees, 320 x 240 counts as portrait.
    ui::Rect bounds { 0, 0, 375, 281.25 };
    for (const auto& c : { Case { clip(240, 320, 1), { 0, 281.25 - 500, 375, 500 } }, Case { clip(320, 240, 1), bounds },
             Case { clip(320, 240, 1, 90), { 0, 281.25 - 500, 375, 500 } } }) {
        auto view = makePlayer(c.file.string(), "cover", { 0, 64, 375, 281.25 }, true);
        tapView(*view);
        // A local file needs no download, so the player is there as soon as the tap returns; only
        // its frame has to wait for the still.
        ASSERT_TRUE(view->player()) << c.file;
        // Sized once its still, decoded on a worker, has come.
        ASSERT_TRUE(loop().runUntil([] { return ZAVOPlayerView::pendingStillCount() == 0; }));
        EXPECT_EQ(view->playerView()->frame(), c.expected) << c.file;
        view->removeFromSuperview();
    }
    auto still = ZAVOPlayerView::thumbnailImageForVideo(clip(320, 240, 1, 90).string());
    ASSERT_TRUE(still);
    // The still comes out already turned, with width and height swapped against the stored 320 x
    // 240; the frame above relies on that.
    EXPECT_EQ(still->pixelWidth(), 240);
    EXPECT_EQ(still->pixelHeight(), 320);
}

TEST_F(ZAVOPlayerViewTest, EachPlayerHearsOnlyItsOwnEnd)
{
    auto shortOne = makePlayer(clip(320, 240, 1).string(), "cover", { 0, 0, 375, 281.25 }, true);
    auto longOne = makePlayer(clip(320, 240, 2).string(), "cover", { 0, 300, 375, 281.25 }, true);
    tapView(*shortOne);
    tapView(*longOne);
    // Both views are listed so that the longer clip keeps pace while the shorter one runs to its
    // end.
    ASSERT_TRUE(playUntil([&] { return shortOne->playEnd(); }, { shortOne.get(), longOne.get() }));
    EXPECT_TRUE(showsVideo(*longOne));
    // The two-second clip must be well under way, which rules out that it was stopped or wound
    // back by the other's end.
    EXPECT_GT(longOne->player()->currentTime(), 0.5);
}

TEST_F(ZAVOPlayerViewTest, WithoutACoverItPlaysAtOnceLoopsAndIgnoresTaps)
{
    auto view = makePlayer(clip(320, 240, 1).string(), "", { 240, 129, 115, 90 }, true);
    // The cover parts are never made in this mode, rather than made and hidden, so callers have to
    // expect null.
    EXPECT_FALSE(view->coverImageview());
    EXPECT_FALSE(view->playBtnView());
    EXPECT_FALSE(view->tapGestyreRecognizer());
    ASSERT_TRUE(view->player());
    int64_t firstRound = 0;
    ASSERT_TRUE(playUntil([&] {
        firstRound = std::max(firstRound, view->player()->framesShown());
        // Tells a second round from the start of the first: the time is below 0.1 in both, but
        // only after a loop has the highest frame count seen reached 15. Keeping the maximum works
        // whether or not the count begins again with each round.
        return view->player()->framesShown() > 0 && view->player()->currentTime() < 0.1 && firstRound >= 15;
    },
        { view.get() }));
    EXPECT_TRUE(view->isPlaying());
    tapView(*view);
    EXPECT_TRUE(view->isPlaying());
}

TEST_F(ZAVOPlayerViewTest, WhatCannotPlayShowsTheFailureAndATapTriesAgain)
{
    fs::path garbage = platform::Folders::root() / "garbage.mp4";
    // The download itself succeeds, with status 200 and a video type; what fails is finding a
    // picture in the file.
    std::ofstream(garbage) << std::string(5000, 'x');
    std::string url = serveClip("/v/garbage.mp4", garbage);
    auto view = makePlayer(url);
    tapView(*view);
    ASSERT_TRUE(waitSettling([&] { return !view->failureLabel()->isHidden(); }));
    EXPECT_EQ(view->failureLabel()->text(), "视频播放失败");
    EXPECT_TRUE(showsCover(*view));
    EXPECT_FALSE(view->player());
    expectScreenshot("ZAVOPlayerView-failed");
    // A tap tries again, from the cached file.
    tapView(*view);
    EXPECT_TRUE(view->failureLabel()->isHidden() || view->player() == nullptr);
    ASSERT_TRUE(waitSettling([&] { return !view->failureLabel()->isHidden(); }));
    // One request for two attempts: the file stays in the cache although it could not be played.
    EXPECT_EQ(server.requestCount("/v/garbage.mp4"), 1u);

    // Neither a file nor a web address, or a file outside the app's folder.
    auto odd = makePlayer("ftp://example.com/a.mp4");
    // Nothing is waited for from here on, as both refusals are made within the tap, before any
    // download or player is started.
    tapView(*odd);
    EXPECT_FALSE(odd->playBtnView()->isHidden());
    EXPECT_TRUE(odd->progressLayer()->isHidden());
    auto outside = makePlayer("/etc/hostname", "cover", { 0, 64, 375, 281.25 }, true);
    tapView(*outside);
    EXPECT_FALSE(outside->player());
    EXPECT_FALSE(outside->failureLabel()->isHidden());
}

TEST_F(ZAVOPlayerViewTest, AFailedDownloadShowsTheFailure)
{
    struct Case {
        const char* name;
        devservice::Reply reply;
    };
    // A 302 reply with an empty body, pointing wherever the case wants.
    auto redirect = [](const char* to) {
        devservice::Reply reply(302, "text/plain", "");
        reply.headers.push_back({ "Location", to });
        return reply;
    };
    // The last two cases start from an accepted http address and leave http only through the
    // redirect, so a check of the first address alone would not catch them.
    const Case cases[] = {
        { "missing", devservice::Reply(404, "text/plain", "no such clip") },
        { "redirect to a file", redirect("file:///etc/hostname") },
        { "redirect to ftp", redirect("ftp://example.com/a.mp4") },
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own address, so no route or cache row of an earlier case can answer
        // for it.
        std::string path = "/v/failed-" + std::to_string(++n) + ".mp4";
        server.route("GET", path, c.reply);
        auto view = makePlayer(server.url(path.substr(1)));
        tapView(*view);
        ASSERT_TRUE(waitSettling([&] { return !view->failureLabel()->isHidden(); }));
        EXPECT_EQ(view->failureLabel()->text(), "视频播放失败");
        EXPECT_FALSE(view->playBtnView()->isHidden());
        EXPECT_TRUE(view->progressLayer()->isHidden());
        EXPECT_FALSE(view->player());
    }
}

TEST_F(ZAVOPlayerViewTest, TwoAddressesWithOneLastComponentAreTwoFiles)
{
    std::string a = serveClip("/a/video.mp4", clip(320, 240, 1));
    std::string b = serveClip("/b/video.mp4", clip(320, 240, 2));
    EXPECT_NE(ZAVOPlayerView::cacheFileName(a), ZAVOPlayerView::cacheFileName(b));
    // An MD5 in hex is 32 characters long, so what follows is the extension. The query is dropped
    // and the case kept; no extension, or one with a dash in it, becomes ".mp4".
    EXPECT_EQ(ZAVOPlayerView::cacheFileName("http://h/x/clip.MOV?x=1").substr(32), ".MOV");
    EXPECT_EQ(ZAVOPlayerView::cacheFileName("http://h/x/clip").substr(32), ".mp4");
    EXPECT_EQ(ZAVOPlayerView::cacheFileName("http://h/x/clip.m-p4").substr(32), ".mp4");
    auto first = makePlayer(a, "cover", { 0, 0, 375, 281.25 });
    auto second = makePlayer(b, "cover", { 0, 300, 375, 281.25 });
    tapView(*first);
    tapView(*second);
    // Both downloads are under way together, which is when a shared file name would do harm.
    ASSERT_TRUE(waitSettling([&] { return first->player() && second->player(); }));
    EXPECT_NE(first->player()->file(), second->player()->file());
    // Different paths are not enough: the content shows that the second view got its own clip.
    EXPECT_EQ(bytesOf(second->player()->file()), bytesOf(clip(320, 240, 2)));
}

} // namespace
