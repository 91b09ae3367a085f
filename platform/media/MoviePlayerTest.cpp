/*
 * Checks decoding, stills and playback against generated clips. The decoder tests drive
 * VideoDecoder directly for size, timing, rotation, scaling and files it must refuse, and the
 * thumbnail tests look at single stills. The player tests alternate between running the loop until
 * the worker has delivered and moving the manual clock by a sixtieth of a second, so their frame
 * counts do not depend on how fast the machine decodes.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/foundation/Folders.h"
#include "platform/media/SampleVideoWriter.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoThumbnail.h"
#include "testsupport/ManualClockTest.h"

extern "C" {
#include <libavutil/display.h>
}

#include <fstream>

using namespace platform::media;

namespace {

// Clips generated once per test program.
std::filesystem::path clip(int width, int height, double seconds, int rotation = 0)
{
    // The 15 is the frame rate behind the counts and times expected below: a 1 s clip has 15
    // frames, a 2 s clip 30.
    return SampleVideoWriter::cachedClip(platform::Folders::root() / "clips", { width, height, seconds, 15, rotation, true });
}

class MoviePlayerTest : public testsupport::ManualClockTest {
protected:
    // Moves the clock a frame at a time, waiting (for the decoder, not for
    // time) whenever the movie waits for its next frame.
    void playUntil(MoviePlayer& player, const std::function<bool()>& done, double limitSeconds = 30)
    {
        // The limit is in seconds of the manual clock, so 30 allows about 1800 steps. Running out
        // of them does not fail the test by itself; callers must check the outcome afterwards.
        for (double t = 0; t < limitSeconds && !done(); t += 1.0 / 60) {
            // done() is asked here too, because an event delivered while the loop runs may already
            // be the one awaited.
            loop().runUntil([&] { return !player.isWaitingForFrames() || done(); });
            loop().advance(1.0 / 60);
        }
    }
};

TEST(VideoDecoderTest, GeneratedClipDecodesAtItsSizeAndLength)
{
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.open(clip(320, 240, 2)));
    EXPECT_EQ(decoder.width(), 320);
    EXPECT_EQ(decoder.height(), 240);
    EXPECT_EQ(decoder.rotation(), 0);
    EXPECT_NEAR(decoder.durationSeconds(), 2.0, 0.1);
    int frames = 0;
    double last = 0;
    while (auto f = decoder.next()) {
        ++frames;
        last = f->seconds;
    }
    EXPECT_EQ(frames, 30);
    // Frames count from 0, so the thirtieth starts at 29/15 s, one frame's time before the clip
    // ends.
    EXPECT_NEAR(last, 29.0 / 15, 1e-6);
    EXPECT_FALSE(decoder.failed());
}

// A downloaded "video" that is a playlist names other files; the decoder
// opens only the one file it is given, in a container the app plays.
TEST(VideoDecoderTest, APlaylistReachesNoOtherFile)
{
    namespace fs = std::filesystem;
    // Both folders hang off the same root, so "../../outside" seen from videos/cache really leads
    // to the clip.
    fs::path outside = platform::Folders::root() / "outside";
    fs::path videos = platform::Folders::root() / "videos" / "cache";
    fs::create_directories(outside);
    fs::create_directories(videos);
    fs::path secret = outside / "secret.mp4";
    // A playable clip, so that a refusal cannot be put down to a broken target.
    fs::copy_file(clip(160, 120, 1), secret, fs::copy_options::overwrite_existing);
    fs::copy_file(clip(160, 120, 1), videos / "own.mp4", fs::copy_options::overwrite_existing);
    // A complete playlist of one segment; only the segment's address differs between the cases.
    auto playlist = [](const std::string& segment) {
        return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + segment + "\n#EXT-X-ENDLIST\n";
    };
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // The fourth case puts playlist text under a video's name, so going by the extension would not
    // be enough. The last names a clip in its own folder and must be refused all the same.
    const Case cases[] = {
        { "an absolute path", "a.m3u8", playlist(secret.string()) },
        { "a file address", "b.m3u8", playlist("file://" + secret.string()) },
        { "a relative path out of the folder", "c.m3u8", playlist("../../outside/secret.mp4") },
        { "a playlist named as a video", "d.mp4", playlist(secret.string()) },
        { "a relative path beside it", "e.m3u8", playlist("own.mp4") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path file = videos / c.file;
        std::ofstream(file, std::ios::binary) << c.text;
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.open(file));
        EXPECT_TRUE(decoder.failed());
        // Asking for a frame after a failed open gives null.
        EXPECT_FALSE(decoder.next());
    }
    // The clip itself still plays.
    VideoDecoder own;
    // Shows that the refusals come from the playlists and not from the folder or the clip.
    EXPECT_TRUE(own.open(videos / "own.mp4"));
    EXPECT_TRUE(own.next());
}

TEST(VideoDecoderTest, RotationOfTheDisplayMatrix)
{
    struct Case {
        double tagged; // as a recording is tagged
        int expected;
    };
    // Angles wrap into one turn: -90 gives 270 and 450 gives 90. One close to a quarter turn snaps
    // to it, as 89.9 does to 90, while 30 and 45 count as not turned.
    for (auto c : { Case { 0, 0 }, Case { 90, 90 }, Case { -90, 270 }, Case { 180, 180 }, Case { 450, 90 },
             Case { 45, 0 }, Case { 30, 0 }, Case { 89.9, 90 } }) {
        int32_t matrix[9];
        av_display_rotation_set(matrix, c.tagged);
        EXPECT_EQ(VideoDecoder::rotationOfMatrix(matrix), c.expected) << c.tagged;
    }
}

TEST(VideoDecoderTest, FramesComeNoLargerThanAskedTheirShapeKept)
{
    struct Case {
        int width, height, rotation; // the clip
        int maxWidth, maxHeight;     // as shown
        int expectedWidth, expectedHeight; // the frame, before its rotation
    };
    // The smaller factor wins: 640 x 480 in 160 x 160 allows 1/4 by width and 1/3 by height,
    // giving 160 x 120. The turned clip is shown as 480 x 640, so 120 x 320 allows 1/4 and 1/2,
    // and the frame before its turn is again 160 x 120.
    const Case cases[] = {
        { 640, 480, 0, 160, 160, 160, 120 },  // wide: the width decides
        { 480, 640, 0, 160, 160, 120, 160 },  // tall: the height decides
        { 640, 480, 90, 120, 320, 160, 120 }, // turned: fits as shown
        { 320, 240, 0, 640, 640, 320, 240 },  // smaller: never enlarged
        { 320, 240, 0, 0, 0, 320, 240 },      // no limit
    };
    for (const auto& c : cases) {
        VideoDecoder decoder;
        decoder.setMaxFrameSize(c.maxWidth, c.maxHeight);
        ASSERT_TRUE(decoder.open(clip(c.width, c.height, 0.2, c.rotation)));
        EXPECT_EQ(decoder.width(), c.width) << "the stream's own size is still told";
        auto frame = decoder.next();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->width, c.expectedWidth) << c.width << "x" << c.height << " in " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(frame->height, c.expectedHeight) << c.width << "x" << c.height << " in " << c.maxWidth << "x" << c.maxHeight;
        // Rows carry no padding at four bytes a pixel: a width of 160 gives a stride of 640, and
        // 160 x 120 gives 76800 bytes.
        EXPECT_EQ(frame->stride, frame->width * 4);
        EXPECT_EQ(frame->bgra.size(), static_cast<size_t>(frame->stride * frame->height));
        EXPECT_EQ(frame->rotation, c.rotation);
    }
}

TEST(VideoThumbnailTest, StillIsTurnedByTheStreamsRotation)
{
    auto flat = VideoThumbnail::frameOfVideo(clip(320, 240, 1));
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->width, 320);
    EXPECT_EQ(flat->height, 240);
    // At 15 frames a second the pictures start at 0, 0.0667 and 0.1333 s, so the third is the one
    // taken.
    EXPECT_NEAR(flat->seconds, 0.1333, 0.001); // the first picture at or after 0.1 s
    auto turned = VideoThumbnail::frameOfVideo(clip(320, 240, 1, 90));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 240);
    EXPECT_EQ(turned->height, 320);
    // The turn is already in the pixels; a rotation left at 90 would make a viewer turn them a
    // second time.
    EXPECT_EQ(turned->rotation, 0);
    // A quarter turn clockwise: the flat still's top-left is the turned top-right.
    auto px = [](const VideoFrame& f, int x, int y) {
        const uint8_t* p = f.bgra.data() + y * f.stride + x * 4;
        return std::array<int, 3> { p[0], p[1], p[2] };
    };
    // A flat pixel (x, y) lands at (239 - y, x) in the turned still, so (2, 2) is found at (237,
    // 2).
    EXPECT_EQ(px(*flat, 2, 2), px(*turned, 239 - 2, 2));
}

// A still asked no larger than a size is scaled by the decoder to fit it as
// shown, its shape kept; a smaller one comes at its own size.
TEST(VideoThumbnailTest, StillFitsTheSizeItIsAskedFor)
{
    struct Case {
        int width, height, rotation, maxWidth, maxHeight, expectedWidth, expectedHeight;
    };
    // The limit applies to the still after its turn: 320 x 240 turned is 240 x 320, and in 120 x
    // 1000 the width halves it to 120 x 160.
    for (const auto& c : { Case { 320, 240, 0, 160, 160, 160, 120 }, Case { 320, 240, 90, 160, 160, 120, 160 },
             Case { 320, 240, 90, 120, 1000, 120, 160 }, Case { 320, 240, 0, 640, 480, 320, 240 } }) {
        auto still = VideoThumbnail::frameOfVideo(clip(c.width, c.height, 1, c.rotation), VideoThumbnail::kSeconds,
            c.maxWidth, c.maxHeight);
        ASSERT_TRUE(still);
        EXPECT_EQ(still->width, c.expectedWidth) << c.rotation << " in " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(still->height, c.expectedHeight) << c.rotation << " in " << c.maxWidth << "x" << c.maxHeight;
        EXPECT_EQ(still->rotation, 0);
        EXPECT_EQ(still->bgra.size(), static_cast<size_t>(still->stride * still->height));
    }
}

TEST(VideoThumbnailTest, BytesThatAreNoVideoGiveNoStill)
{
    auto file = platform::Folders::root() / "not-a-video.mp4";
    std::ofstream(file) << "this is no movie at all";
    EXPECT_FALSE(VideoThumbnail::frameOfVideo(file));
    // A missing file gives the same empty result as an unreadable one.
    EXPECT_FALSE(VideoThumbnail::frameOfVideo(platform::Folders::root() / "missing.mp4"));
}

TEST_F(MoviePlayerTest, PlaysToItsEndOnTheRunLoopClock)
{
    MoviePlayer player(clip(320, 240, 1));
    std::vector<MoviePlayerStatus> statuses;
    int ends = 0;
    double loaded = 0;
    int frames = 0;
    // The worker has been running since the constructor, but its events wait for the main loop,
    // which has not run yet, so none is missed here.
    player.setObserver({ [&](MoviePlayerStatus s) { statuses.push_back(s); }, [&](double s) { loaded = s; },
        [&] { ++ends; } });
    player.setFrameListener([&] { ++frames; });
    ASSERT_TRUE(loop().runUntil([&] { return player.status() != MoviePlayerStatus::Unknown; }));
    EXPECT_EQ(player.status(), MoviePlayerStatus::ReadyToPlay);
    EXPECT_NEAR(player.duration(), 1.0, 0.1);
    player.play();
    playUntil(player, [&] { return ends > 0; });
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.framesShown(), 15);
    // A step of 1/60 s never spans two frames at 15 a second, so the listener is called once for
    // each frame shown.
    EXPECT_EQ(frames, 15);
    // The last frame starts at 14/15 s and is held for 1/15 s, so the end cannot come before 1 s.
    EXPECT_GE(player.currentTime(), 1.0 - 1e-6);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_GT(loaded, 0.5);
    EXPECT_EQ(statuses, std::vector<MoviePlayerStatus> { MoviePlayerStatus::ReadyToPlay });
    // Time goes on; no second end.
    loop().advance(2);
    EXPECT_EQ(ends, 1);
}

// Large frames are queued fewer at a time: the player's pixels stay within
// its byte limit whatever the clip's size (a 4096 x 4096 frame alone is
// 64 MiB).
TEST_F(MoviePlayerTest, FramesDecodedAheadStayWithinTheByteLimit)
{
    // Two of these fill the 32 MiB limit exactly, so it is the byte limit and not the count of
    // eight that stops the worker.
    constexpr size_t kFrame = size_t(2048) * 2048 * 4; // 16 MiB
    MoviePlayer player(clip(2048, 2048, 1));
    ASSERT_TRUE(loop().runUntil([&] { return player.status() == MoviePlayerStatus::ReadyToPlay; }));
    // Nothing shown yet: the worker fills the queue to its limit and waits.
    ASSERT_TRUE(loop().runUntil([&] { return player.frameBytes() + kFrame > MoviePlayer::kMaxQueuedBytes; }));
    player.play();
    int ends = 0;
    // Setting the observer after play() loses no end event, as the loop has not run in between.
    player.setObserver({ nullptr, nullptr, [&] { ++ends; } });
    playUntil(player, [&] { return ends > 0; });
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(player.framesShown(), 15);
    // The frame shown is counted beside the queue, so the bound is one frame above the limit: 32 +
    // 16 = 48 MiB.
    EXPECT_LE(player.peakFrameBytes(), MoviePlayer::kMaxQueuedBytes + kFrame) << "the queue and the frame shown";
}

TEST_F(MoviePlayerTest, PauseHoldsTheFrameAndSeekToZeroStartsOver)
{
    MoviePlayer player(clip(320, 240, 1));
    int ends = 0;
    player.setObserver({ {}, {}, [&] { ++ends; } });
    player.play();
    playUntil(player, [&] { return player.currentTime() >= 0.5; });
    player.pause();
    int64_t before = player.framesShown();
    // The ninth frame starts at 8/15 s, about 0.533, which the clock has not reached when it stops
    // just around 0.5.
    EXPECT_EQ(before, 8); // 0 .. 7/15 s
    auto held = player.currentFrame();
    ASSERT_TRUE(held);
    // Longer than the whole clip, so a clock that kept running would show as another frame or an
    // end.
    loop().advance(3);
    EXPECT_EQ(player.currentFrame(), held);
    EXPECT_EQ(ends, 0);
    player.seekToZero();
    // The seek resets time and picture at once, before the loop runs again.
    EXPECT_EQ(player.currentTime(), 0);
    EXPECT_FALSE(player.currentFrame());
    player.play();
    playUntil(player, [&] { return ends > 0; });
    EXPECT_EQ(ends, 1);
    // The count is not reset by the seek: 8 frames before it and all 15 after it make 23.
    EXPECT_EQ(player.framesShown(), before + 15);
}

TEST_F(MoviePlayerTest, BytesThatAreNoVideoFail)
{
    auto file = platform::Folders::root() / "garbage.mp4";
    std::ofstream(file) << std::string(4096, '\x17');
    MoviePlayer player(file);
    int ends = 0;
    player.setObserver({ {}, {}, [&] { ++ends; } });
    player.play();
    ASSERT_TRUE(loop().runUntil([&] { return player.status() == MoviePlayerStatus::Failed; }));
    // play() was called before the failure was known, and the failure has to undo it.
    EXPECT_FALSE(player.isPlaying());
    // Time passing after the failure must not bring an end event for a movie that showed nothing.
    loop().advance(1);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(player.currentFrame());
}

TEST_F(MoviePlayerTest, EachPlayerHearsOnlyItsOwnEnd)
{
    MoviePlayer shortOne(clip(320, 240, 1));
    MoviePlayer longOne(clip(320, 240, 2));
    int shortEnds = 0;
    int longEnds = 0;
    shortOne.setObserver({ {}, {}, [&] { ++shortEnds; } });
    longOne.setObserver({ {}, {}, [&] { ++longEnds; } });
    shortOne.play();
    longOne.play();
    // 600 steps are 10 s of clock time, far more than the short clip needs, so a missing end fails
    // below instead of looping forever.
    for (int i = 0; i < 600 && shortEnds == 0; ++i) {
        // Each player holds its own clock while it lacks a frame, so the shared clock moves only
        // when neither is waiting.
        loop().runUntil([&] { return !shortOne.isWaitingForFrames() && !longOne.isWaitingForFrames(); });
        loop().advance(1.0 / 60);
    }
    EXPECT_EQ(shortEnds, 1);
    EXPECT_EQ(longEnds, 0);
    // When the 1 s clip ends, the 2 s clip is about half way and must not have been stopped by it.
    EXPECT_TRUE(longOne.isPlaying());
}

} // namespace
