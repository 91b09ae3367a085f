/*
 * Runs the player, the decoder and the file check on songs generated at run time, with a clock
 * that the tests move by hand. The fixture builds a player on the null output and records its
 * events. A player test starts an item with play(), pumps the loop until the wanted state is
 * reached, and only then advances the clock and reads the position and the recorded events. That
 * order matters: decoding takes real time on another thread, while the position follows the manual
 * clock, which is why positions can be compared exactly.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/Folders.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/FileByteSource.h"
#include "platform/media/MemoryByteSource.h"
#include "platform/media/SampleSongWriter.h"
#include "platform/media/StreamTestServer.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

using namespace platform::media;
using platform::Folders;

namespace {

// Whole numbers, because the checks of the filter description cast each band to int before they
// search for it.
const std::vector<double> kBands { 50, 100, 200, 400, 800, 1600, 2600, 16000 };

std::filesystem::path songFolder()
{
    return Folders::root() / "songs";
}

// Songs made once per test program: three seconds, and one of six.
std::filesystem::path song(double seconds)
{
    // The name carries the length in tenths of a second, so 3.0 gives tone-30.mp3. Lengths that
    // differ by less than a tenth can share a file: 3.04 also gives 30.
    auto file = songFolder() / ("tone-" + std::to_string(static_cast<int>(seconds * 10)) + ".mp3");
    if (!std::filesystem::exists(file)) {
        std::filesystem::create_directories(songFolder());
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT_TRUE can't be used in a function that returns a
        // value. After a failure the path is still returned and the calling test goes on.
        EXPECT_TRUE(SampleSongWriter::writeMp3(file, SampleSongWriter::melody(1, seconds), &error)) << error;
    }
    return file;
}

std::string bytesOf(const std::filesystem::path& file)
{
    // Binary mode keeps the bytes unchanged on every platform. A file that can't be opened gives
    // an empty string, not an error.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Finished {
    AudioQueueItemIdPtr item;
    AudioPlayerStopReason reason;
    double progress;
    double duration;
};

class Recorder : public AudioPlayerDelegate {
public:
    // The previous state is dropped, because the order of the recorded states is what the tests
    // compare.
    void audioPlayerStateChanged(AudioPlayerState state, AudioPlayerState) override { states.push_back(state); }
    void audioPlayerDidFinishPlayingQueueItem(const AudioQueueItemIdPtr& item, AudioPlayerStopReason reason,
        double progress, double duration) override
    {
        finished.push_back({ item, reason, progress, duration });
    }
    std::vector<AudioPlayerState> states;
    std::vector<Finished> finished;
};

class AudioPlayerTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the player is built and torn down after it is gone, so
        // the player lives wholly within it.
        ManualClockTest::SetUp();
        AudioPlayerOptions options;
        options.equalizerBandFrequencies = kBands;
        // Keeps the tests independent of whether the machine has a sound device.
        options.output = "null";
        options.fileFolder = songFolder();
        options.spoolFolder = Folders::caches() / "stream";
        player = std::make_unique<AudioPlayer>(options);
        player->setDelegate(&events);
    }
    void TearDown() override
    {
        player.reset();
        ManualClockTest::TearDown();
    }

    // Returns the identifier so that tests can compare it with the one in the events. Each call
    // makes a new object, so playing the same URL twice gives two distinct items.
    AudioQueueItemIdPtr play(const std::string& url)
    {
        auto id = std::make_shared<const AudioQueueItemId>(AudioQueueItemId { url, 0 });
        player->setDataSource(AudioPlayer::dataSourceFromURL(url), id);
        return id;
    }
    bool waitForState(AudioPlayerState state)
    {
        return loop().runUntil([&] { return player->state() == state; });
    }

    // Declared before the player and so destroyed after it: the player holds a plain pointer to
    // this recorder.
    Recorder events;
    std::unique_ptr<AudioPlayer> player;
};

// Percent escapes are decoded only on the way to a file path. A file URL that names a host, an
// http URL without one and a relative path are all invalid, and whatever is not a file has an
// empty path.
TEST(AudioPlayerDataSource, KindsOfAddresses)
{
    struct Case {
        const char* url;
        AudioDataSource::Kind kind;
        const char* path;
    } cases[] = {
        { "file:///music/a%20b.mp3", AudioDataSource::Kind::File, "/music/a b.mp3" },
        { "/music/a.mp3", AudioDataSource::Kind::File, "/music/a.mp3" },
        { "http://h/a.mp3", AudioDataSource::Kind::Http, "" },
        { "https://h/a.mp3", AudioDataSource::Kind::Http, "" },
        { "file://other-host/a.mp3", AudioDataSource::Kind::Invalid, "" },
        { "ftp://h/a.mp3", AudioDataSource::Kind::Invalid, "" },
        { "http:///a.mp3", AudioDataSource::Kind::Invalid, "" },
        { "a.mp3", AudioDataSource::Kind::Invalid, "" },
    };
    for (auto& c : cases) {
        auto source = AudioPlayer::dataSourceFromURL(c.url);
        EXPECT_EQ(source.kind, c.kind) << c.url;
        EXPECT_EQ(source.path.string(), c.path) << c.url;
    }
}

TEST(AudioDecoderTest, DecodesGeneratedSongWithOrWithoutLength)
{
    auto bytes = bytesOf(song(3.0));
    for (bool lengthKnown : { true, false }) {
        MemoryByteSource source(bytes, lengthKnown);
        AudioDecoder decoder(source, { kBands, false });
        ASSERT_TRUE(decoder.open());
        // Without a known length the duration may still be missing after open(), so it is checked
        // only in the first round.
        if (lengthKnown) {
            EXPECT_NEAR(decoder.durationSeconds(), 3.0, 0.05);
        }
        // The loop stops both at the end of the data and on a failure, so failed() has to be asked
        // afterwards to tell them apart.
        while (decoder.decodeNext([](const int16_t*, size_t) { return true; })) { }
        EXPECT_FALSE(decoder.failed()) << decoder.failure();
        // MP3 data comes in whole frames of a fixed number of samples, so the decoded length can't
        // be expected to be exactly three seconds.
        EXPECT_NEAR(static_cast<double>(decoder.framesDecoded()) / AudioDecoder::kSampleRate, 3.0, 0.05);
        // At gain 0 the 50 Hz band must appear as "f=50:g=0".
        for (double band : kBands)
            EXPECT_NE(decoder.filterDescription().find("f=" + std::to_string(static_cast<int>(band)) + ":g=0"), std::string::npos)
                << band;
    }
}

TEST(AudioDecoderTest, MonoSongSpreadsToBothSidesAndTheBandsShapeIt)
{
    // The generated songs are mono: both sides carry the same samples, and
    // every band turned down lowers the level by about as much (more, where
    // neighbouring bands overlap).
    auto bytes = bytesOf(song(3.0));
    struct Case {
        double decibels;
        double lowest; // level against 0 dB, in dB
        double highest;
    } cases[] = { { 0, -0.01, 0.01 }, { -12, -20, -8 }, { 6, 3, 10 } };
    // The reference level, taken from the 0 dB case. That case has to stay first in the table, or
    // the later ones would divide by zero.
    double flat = 0;
    for (auto c : cases) {
        MemoryByteSource source(bytes, true);
        AudioDecoder decoder(source, { kBands, false });
        for (size_t band = 0; band < kBands.size(); ++band)
            decoder.setGain(band, c.decibels);
        ASSERT_TRUE(decoder.open());
        double sum = 0;
        int64_t frames = 0;
        bool sidesEqual = true;
        while (decoder.decodeNext([&](const int16_t* pcm, size_t count) {
            for (size_t i = 0; i < count; ++i) {
                // The samples are interleaved, left at 2 * i and right at 2 * i + 1, and count is
                // in frames, so the buffer holds twice as many values.
                sidesEqual = sidesEqual && pcm[2 * i] == pcm[2 * i + 1];
                sum += static_cast<double>(pcm[2 * i]) * pcm[2 * i];
            }
            frames += static_cast<int64_t>(count);
            return true;
        })) { }
        ASSERT_FALSE(decoder.failed()) << decoder.failure();
        EXPECT_TRUE(sidesEqual) << c.decibels;
        double rms = std::sqrt(sum / static_cast<double>(frames));
        if (c.decibels == 0)
            flat = rms;
        // Amplitude ratio to decibels: an rms at a quarter of the flat one gives about -12 dB,
        // which lies inside the -20 to -8 range of the second case.
        double level = 20 * std::log10(rms / flat);
        EXPECT_GE(level, c.lowest) << c.decibels;
        EXPECT_LE(level, c.highest) << c.decibels;
    }
}

TEST(AudioDecoderTest, RefusesWhatIsNotAudio)
{
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(64 * 1024, '\0');
    for (auto& c : noise)
        c = static_cast<char>(random());
    std::string song3 = bytesOf(song(3.0));
    // Nothing at all, random bytes, an error page and a song cut off after 300 bytes.
    for (const std::string& bytes : { std::string(), noise, std::string("<html><body>404</body></html>"),
             song3.substr(0, 300) }) {
        MemoryByteSource source(bytes, true);
        AudioDecoder decoder(source, { kBands, false });
        bool decoded = decoder.open();
        while (decoded && decoder.decodeNext([](const int16_t*, size_t) { return true; })) { }
        // Refusing at open() and failing later while decoding are both accepted; only a clean run
        // to the end is wrong.
        EXPECT_TRUE(!decoded || decoder.failed()) << bytes.size();
    }
}

TEST(FileByteSourceTest, OnlyRegularFilesInsideTheFolder)
{
    auto folder = Folders::root() / "only";
    auto outside = Folders::root() / "outside.mp3";
    // Clears what an earlier run left behind; create_symlink below throws when the link already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is checked.
    std::ofstream(folder / "in.mp3") << "x";
    std::ofstream(outside) << "x";
    std::filesystem::create_symlink(outside, folder / "link.mp3");
    EXPECT_TRUE(FileByteSource::isPlayableFile(folder / "in.mp3", folder));
    EXPECT_FALSE(FileByteSource::isPlayableFile(outside, folder));
    // The link lies inside the folder but its target doesn't, so the target is what counts.
    EXPECT_FALSE(FileByteSource::isPlayableFile(folder / "link.mp3", folder));
    // Starts with the folder's own path yet leads to outside.mp3 beside it, so comparing the
    // leading text would not be enough.
    EXPECT_FALSE(FileByteSource::isPlayableFile(folder / "sub" / ".." / ".." / "outside.mp3", folder));
    EXPECT_FALSE(FileByteSource::isPlayableFile(folder / "sub", folder));
    EXPECT_FALSE(FileByteSource::isPlayableFile(folder / "missing.mp3", folder));
    // An empty folder allows no file, rather than every file.
    EXPECT_FALSE(FileByteSource::isPlayableFile(folder / "in.mp3", ""));
}

TEST_F(AudioPlayerTest, FilePlaysToItsEndOnTheClock)
{
    auto id = play(song(3.0).string());
    // The state changes within setDataSource itself, before the loop has run.
    EXPECT_EQ(player->state(), AudioPlayerState::Buffering);
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    EXPECT_NEAR(player->duration(), 3.0, 0.05);
    loop().advance(1.0);
    EXPECT_DOUBLE_EQ(player->progress(), 1.0);
    loop().advance(1.0);
    EXPECT_DOUBLE_EQ(player->progress(), 2.0);
    EXPECT_TRUE(events.finished.empty());
    // Moves the clock to 3.5 seconds, past the end of a song of about 3.
    loop().advance(1.5);
    ASSERT_EQ(events.finished.size(), 1U);
    EXPECT_EQ(events.finished[0].item, id);
    EXPECT_EQ(events.finished[0].reason, AudioPlayerStopReason::Eof);
    EXPECT_NEAR(events.finished[0].progress, events.finished[0].duration, 0.05);
    EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
    EXPECT_EQ(events.states,
        (std::vector<AudioPlayerState> { AudioPlayerState::Buffering, AudioPlayerState::Playing, AudioPlayerState::Stopped }));
    EXPECT_TRUE(player->filterDescription().empty()); // gone with the item
}

TEST_F(AudioPlayerTest, PauseHoldsThePositionAndResumeGoesOn)
{
    play(song(3.0).string());
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    loop().advance(1.0);
    player->pause();
    EXPECT_EQ(player->state(), AudioPlayerState::Paused);
    // Longer than the two seconds left of the song, so a position that ran on during the pause
    // would also end the item.
    loop().advance(5.0);
    EXPECT_DOUBLE_EQ(player->progress(), 1.0);
    EXPECT_TRUE(events.finished.empty());
    player->resume();
    EXPECT_EQ(player->state(), AudioPlayerState::Playing);
    loop().advance(0.5);
    EXPECT_DOUBLE_EQ(player->progress(), 1.5);
}

TEST_F(AudioPlayerTest, BandsAndLevelOfWhatPlays)
{
    player->setMeteringEnabled(true);
    // Set before any item exists; the gain has to be kept for the item that is loaded next.
    player->setEqualizerGain(2, 6);
    play(song(3.0).string());
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    loop().advance(0.5);
    auto description = player->filterDescription();
    for (size_t i = 0; i < kBands.size(); ++i) {
        // Band 2 is 200 Hz, so "f=200:g=6" is expected there and a gain of 0 in all the others.
        auto band = "f=" + std::to_string(static_cast<int>(kBands[i])) + ":g=" + (i == 2 ? "6" : "0");
        EXPECT_NE(description.find(band), std::string::npos) << band << " in " << description;
    }
    EXPECT_GT(player->averagePowerInDecibels(), -60.0F);
}

TEST_F(AudioPlayerTest, NewSourceEndsTheOldOneOnce)
{
    auto first = play(song(3.0).string());
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    loop().advance(1.0);
    auto second = play(song(3.0).string());
    // No loop turn lies between play() and this check: the old item's end is reported before
    // setDataSource returns.
    ASSERT_EQ(events.finished.size(), 1U);
    EXPECT_EQ(events.finished[0].item, first);
    EXPECT_EQ(events.finished[0].reason, AudioPlayerStopReason::UserAction);
    EXPECT_DOUBLE_EQ(events.finished[0].progress, 1.0);
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    loop().advance(0.5);
    // Counted from the start of the second item; the first one's second is not carried over.
    EXPECT_DOUBLE_EQ(player->progress(), 0.5);
    player->stop();
    EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
    ASSERT_EQ(events.finished.size(), 2U);
    EXPECT_EQ(events.finished[1].item, second);
    player->dispose();
    EXPECT_EQ(player->state(), AudioPlayerState::Disposed);
}

TEST_F(AudioPlayerTest, StreamWithAndWithoutLengthEndsOnce)
{
    devservice::DevServer server;
    auto bytes = bytesOf(song(3.0));
    server.route("GET", "/song.mp3", devservice::Reply(200, "audio/mpeg", bytes));
    mediatest::StreamTestServer live(bytes);
    for (const std::string& url : { server.url("song.mp3"), live.url() }) {
        // Cleared for each URL, so that the count of one below holds for every round.
        events.finished.clear();
        play(url);
        ASSERT_TRUE(waitForState(AudioPlayerState::Playing)) << url;
        loop().advance(2.0);
        EXPECT_DOUBLE_EQ(player->progress(), 2.0);
        loop().advance(2.0);
        ASSERT_EQ(events.finished.size(), 1U) << url;
        EXPECT_EQ(events.finished[0].reason, AudioPlayerStopReason::Eof);
        EXPECT_NEAR(events.finished[0].duration, 3.0, 0.05);
        EXPECT_EQ(player->state(), AudioPlayerState::Stopped);
    }
    // The spool files go with their streams.
    loop().runUntilIdle();
    // is_empty throws when the folder is missing, so this also shows that the streams were spooled
    // there.
    EXPECT_TRUE(std::filesystem::is_empty(Folders::caches() / "stream"));
}

TEST_F(AudioPlayerTest, HeldStreamBuffersThenPlays)
{
    devservice::DevServer server;
    server.route("GET", "/song.mp3", devservice::Reply(200, "audio/mpeg", bytesOf(song(3.0))));
    // Held before play(), so the reply can't slip through early.
    server.hold("GET", "/song.mp3");
    play(server.url("song.mp3"));
    // Waits until the request has arrived, so the clock moves while the stream is really open and
    // without data.
    ASSERT_TRUE(server.waitForHeld(1));
    loop().advance(1.0);
    EXPECT_EQ(player->state(), AudioPlayerState::Buffering);
    EXPECT_DOUBLE_EQ(player->progress(), 0.0);
    server.releaseAll();
    ASSERT_TRUE(waitForState(AudioPlayerState::Playing));
    // The whole list is compared, so a second Buffering or a false start would fail here.
    EXPECT_EQ(events.states,
        (std::vector<AudioPlayerState> { AudioPlayerState::Buffering, AudioPlayerState::Playing }));
}

TEST_F(AudioPlayerTest, WhatCannotPlayEndsInError)
{
    devservice::DevServer server;
    std::mt19937 random(3);
    std::string noise(32 * 1024, '\0');
    for (auto& c : noise)
        c = static_cast<char>(random());
    server.route("GET", "/html.mp3", devservice::Reply(200, "text/html", "<html><body>not a song</body></html>"));
    server.route("GET", "/noise.mp3", devservice::Reply(200, "audio/mpeg", noise));
    auto outside = Folders::root() / "outside.mp3";
    // A playable song, so only its place outside the folder can be why it is refused. The
    // overwrite is needed because the file source test writes a file of the same name.
    std::filesystem::copy_file(song(3.0), outside, std::filesystem::copy_options::overwrite_existing);
    const std::string urls[] = {
        server.url("missing.mp3"),
        server.url("html.mp3"),
        server.url("noise.mp3"),
        outside.string(),
        (songFolder() / ".." / "outside.mp3").string(),
        (songFolder() / "missing.mp3").string(),
        "ftp://127.0.0.1/a.mp3",
    };
    for (auto& url : urls) {
        events.finished.clear();
        auto id = play(url);
        ASSERT_TRUE(waitForState(AudioPlayerState::Error)) << url;
        ASSERT_EQ(events.finished.size(), 1U) << url;
        EXPECT_EQ(events.finished[0].item, id);
        EXPECT_EQ(events.finished[0].reason, AudioPlayerStopReason::Error);
        // A failed item can't be resumed; the error state stays until another source is set.
        player->resume();
        EXPECT_EQ(player->state(), AudioPlayerState::Error) << url;
    }
}

} // namespace
