/*
 * Checks the manager's reports in two settings: on a scripted player whose length and position the
 * tests set by hand, and on the real player with generated songs and the null output. Time moves
 * only when a test advances the manual clock, so a tick of the manager's timer comes exactly where
 * the test asks for it. Progress calls are collected as Report entries and compared afterwards.
 * Both fixtures drop the shared manager before and after each test, so no song, callback or
 * counter passes from one to the next.
 */
#include "media/music/ZAVOSoundManager.h"

#include "media/music/ZAVOMusicTestFixture.h"
#include "platform/foundation/Folders.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

using musictest::ScriptedPlayer;
using platform::media::AudioPlayerStopReason;

namespace {

// Filled by position, so the fields must stay in the order of the progress block's arguments.
struct Report {
    int32_t percent;
    float progress;
    float remaining;
    bool finished;
};

class ZAVOSoundManagerTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        auto scripted = std::make_unique<ScriptedPlayer>();
        // The plain pointer is taken before ownership moves away. It stays valid until TearDown(),
        // since the shared manager made by the first manager() call keeps the player.
        player = scripted.get();
        ZAVOSoundManager::resetForTests(std::move(scripted));
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is torn down, so its timer is stopped first.
        ZAVOSoundManager::resetForTests();
        ManualClockTest::TearDown();
    }
    ZAVOSoundManager& manager() { return ZAVOSoundManager::sharedManager(); }
    // The block keeps a reference to the vector, so the vector must outlive any report that can
    // still arrive.
    ZAVOSoundManager::ProgressBlock recorder(std::vector<Report>& into)
    {
        return [&into](int32_t percent, float progress, float remaining, bool finished) {
            into.push_back({ percent, progress, remaining, finished });
        };
    }
    size_t ends(const std::vector<Report>& reports)
    {
        return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.finished; }));
    }

    ScriptedPlayer* player = nullptr;
    std::vector<Report> reports;
};

// The rest is cut to whole seconds: 0.8 left counts as the end, 1.1 does not. The last case has no
// known duration, so even a position of 12 seconds ends nothing.
TEST_F(ZAVOSoundManagerTest, EndOfItemReportsOnlyWithLessThanASecondLeft)
{
    struct Case {
        double duration, progress;
        bool ends;
    } cases[] = { { 200.0, 199.2, true }, { 200.0, 198.9, false }, { 200.0, 200.0, true }, { 0, 12.0, false } };
    for (auto& c : cases) {
        reports.clear();
        // One manager serves all the cases. Each start clears the mark of a reported end, or the
        // first case would silence those after it.
        manager().startStreamingRemoteAudioFromURL("http://h/a.mp3", false, recorder(reports), {});
        player->length = c.duration;
        player->position = c.progress;
        // The clock is not advanced in this test, so an end can only come from the player's own
        // event.
        player->finish();
        EXPECT_EQ(ends(reports), c.ends ? 1U : 0U) << c.progress;
        if (c.ends) {
            EXPECT_EQ(reports.back().percent, 100);
            EXPECT_EQ(reports.back().remaining, 0.0F);
            EXPECT_FALSE(manager().isTimerRunning());
        }
    }
}

TEST_F(ZAVOSoundManagerTest, TicksReportProgressAndTheCounterEndsOnce)
{
    manager().startPlayingLocalFileWithName("/music/a.mp3", recorder(reports), {});
    EXPECT_EQ(player->sources.back().kind, platform::media::AudioDataSource::Kind::File);
    EXPECT_FALSE(manager().isFirstPlay());
    player->length = 200.0;
    player->position = 50.5;
    loop().advance(1.0);
    ASSERT_EQ(reports.size(), 1U);
    // 50.5 of 200 seconds is 25.25 percent, cut to 25, and the 149.5 seconds left are cut to 149.
    EXPECT_EQ(reports[0].percent, 25);
    EXPECT_FLOAT_EQ(reports[0].progress, 50.5F);
    EXPECT_EQ(reports[0].remaining, 149.0F);
    EXPECT_FALSE(reports[0].finished);
    // Exactly 100: reported as progress, then the next tick ends the song.
    player->position = 200.0;
    loop().advance(1.0);
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_FALSE(reports.back().finished);
    loop().advance(1.0);
    EXPECT_TRUE(reports.back().finished);
    EXPECT_FALSE(manager().isTimerRunning());
    // Neither more ticks nor the player's own end report it again.
    loop().advance(3.0);
    player->finish();
    EXPECT_EQ(ends(reports), 1U);
}

// The start finds a timer already running and leaves it as it is, so only the explicit reset of
// the counter keeps the first song's 100 from ending the second one.
TEST_F(ZAVOSoundManagerTest, NewSongResetsTheCounterAndKeepsTheTimer)
{
    manager().startStreamingRemoteAudioFromURL("http://h/a.mp3", true, recorder(reports), {});
    // The first song's id is kept so that its end can be played back after the second song has
    // taken over.
    auto first = player->item;
    player->length = 200.0;
    player->position = 200.0;
    loop().advance(1.0); // counter at 100
    std::vector<Report> second;
    manager().startStreamingRemoteAudioFromURL("http://h/b.mp3", false, recorder(second), {});
    EXPECT_TRUE(manager().isTimerRunning());
    player->position = 10.0;
    loop().advance(1.0);
    ASSERT_EQ(second.size(), 1U);
    EXPECT_EQ(second[0].percent, 5);
    EXPECT_FALSE(second[0].finished);
    // The first song's end, arriving late, is not the second's.
    player->position = 199.9;
    // At 199.9 of 200 seconds the event would pass as an end by its numbers; only the item id
    // gives it away as belonging to the first song.
    player->finish(first);
    EXPECT_EQ(ends(second), 0U);
    EXPECT_EQ(reports.size(), 1U); // the first owner hears nothing more
}

// The pause drops the timer while the counter is at 100, and resuming makes a new one that counts
// from zero. With the old value the first tick would report the end instead of 50 percent.
TEST_F(ZAVOSoundManagerTest, ResumeAfterPauseStartsANewCounter)
{
    manager().startStreamingRemoteAudioFromURL("http://h/a.mp3", false, recorder(reports), {});
    player->length = 200.0;
    player->position = 200.0;
    loop().advance(1.0); // counter at 100
    manager().pause();
    EXPECT_FALSE(manager().isTimerRunning());
    loop().advance(5.0);
    player->position = 100.0;
    manager().resume();
    loop().advance(1.0);
    EXPECT_EQ(reports.back().percent, 50);
    EXPECT_FALSE(reports.back().finished);
    EXPECT_EQ(player->calls, (std::vector<std::string> { "play http://h/a.mp3", "pause", "resume" }));
}

// Replacing the blocks in the middle of a song moves later reports to the new owner. The old one
// keeps the single state it saw and gets no progress, as no tick came before the change.
TEST_F(ZAVOSoundManagerTest, RebindingMovesTheCallbacksAndStatesPassThrough)
{
    std::vector<std::pair<int, int>> states;
    manager().startStreamingRemoteAudioFromURL("http://h/a.mp3", false, recorder(reports),
        [&](int32_t s, int32_t p) { states.emplace_back(s, p); });
    player->changeState(5, 0);
    std::vector<Report> taken;
    std::vector<std::pair<int, int>> takenStates;
    manager().setProgressBlock(recorder(taken));
    manager().setStateChangeBlock([&](int32_t s, int32_t p) { takenStates.emplace_back(s, p); });
    player->changeState(3, 5);
    player->length = 10;
    player->position = 4;
    loop().advance(1.0);
    EXPECT_EQ(states, (std::vector<std::pair<int, int>> { { 5, 0 } }));
    EXPECT_EQ(takenStates, (std::vector<std::pair<int, int>> { { 3, 5 } }));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(taken.size(), 1U);
}

TEST_F(ZAVOSoundManagerTest, OnlyWebAddressesStreamAndStopResetsFirstPlay)
{
    for (const char* url : { "/etc/passwd", "file:///etc/passwd", "ftp://h/a.mp3" }) {
        // Empty callbacks are allowed; the manager tests each block before calling it. An address
        // that is not a web address gets a prefix that the player turns into an invalid source.
        manager().startStreamingRemoteAudioFromURL(url, false, {}, {});
        EXPECT_EQ(player->sources.back().kind, platform::media::AudioDataSource::Kind::Invalid) << url;
    }
    manager().startPlayingLocalFileWithName("relative.mp3", {}, {});
    EXPECT_EQ(player->sources.back().kind, platform::media::AudioDataSource::Kind::Invalid);
    // The flag is cleared by the start itself, so even a source that cannot play counts as a first
    // play until stop() sets it again.
    EXPECT_FALSE(manager().isFirstPlay());
    manager().stop();
    EXPECT_TRUE(manager().isFirstPlay());
    EXPECT_FALSE(manager().isTimerRunning());
}

// The real player on generated songs, through the null sink.
class ZAVOSoundManagerPlayingTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // No player is handed over, so the manager builds a real one, with its output forced to
        // null by test mode.
        ZAVOSoundManager::resetForTests();
    }
    void TearDown() override
    {
        ZAVOSoundManager::resetForTests();
        ManualClockTest::TearDown();
    }
    ZAVOSoundManager& manager() { return ZAVOSoundManager::sharedManager(); }
    bool waitForState(int state)
    {
        // Only the newest state is compared, so a state that was entered and left again between
        // two checks is not seen.
        return loop().runUntil([&] { return !states.empty() && states.back() == state; });
    }
    ZAVOSoundManager::StateChangeBlock stateRecorder()
    {
        return [this](int32_t s, int32_t) { states.push_back(s); };
    }
    std::vector<int> states;
    std::vector<Report> reports;
};

TEST_F(ZAVOSoundManagerPlayingTest, ThreeSecondSongReportsTwiceThenEndsOnce)
{
    auto file = musictest::writeSong("three.mp3", 3.0);
    manager().startPlayingLocalFileWithName(file.string(),
        [this](int32_t percent, float progress, float remaining, bool finished) {
            reports.push_back({ percent, progress, remaining, finished });
        },
        stateRecorder());
    ASSERT_TRUE(waitForState(3));
    loop().advance(4.0);
    // A lower bound, as a tick that finds the song at 100 percent adds one more unfinished report
    // before the final one.
    ASSERT_GE(reports.size(), 3U);
    EXPECT_FLOAT_EQ(reports[0].progress, 1.0F);
    EXPECT_EQ(reports[0].remaining, 2.0F);
    EXPECT_FLOAT_EQ(reports[1].progress, 2.0F);
    EXPECT_EQ(reports[1].remaining, 1.0F);
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(), [](auto& r) { return r.finished; }), 1);
    EXPECT_TRUE(reports.back().finished);
    EXPECT_EQ(reports.back().percent, 100);
    EXPECT_FALSE(manager().isTimerRunning());
    EXPECT_EQ(states, (std::vector<int> { 5, 3, 16 }));
    EXPECT_EQ(manager().audioPlayer().equalizerBandFrequencies(), ZAVOSoundManager::equalizerBands());
}

TEST_F(ZAVOSoundManagerPlayingTest, FailuresEndInStateError)
{
    devservice::DevServer server;
    // This is a playable song placed outside the download folder, so its failure comes from its
    // location and not its content.
    auto outside = platform::Folders::root() / "outside.mp3";
    std::filesystem::copy_file(musictest::writeSong("three.mp3", 3.0), outside,
        std::filesystem::copy_options::overwrite_existing);
    manager().startStreamingRemoteAudioFromURL(server.url("missing.mp3"), false, {}, stateRecorder());
    EXPECT_TRUE(waitForState(32));
    // Without this the error state of the first song would satisfy the second wait at once.
    states.clear();
    manager().startPlayingLocalFileWithName(outside.string(), {}, stateRecorder());
    EXPECT_TRUE(waitForState(32));
    EXPECT_FALSE(manager().isTimerRunning());
    // A failure stops the timer but does not mark the end as reported, so this answer rests on the
    // player having no current item.
    EXPECT_FALSE(manager().canResume());
}

} // namespace
