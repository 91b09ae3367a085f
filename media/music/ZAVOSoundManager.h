#pragma once
// ZAVOSoundManager: the app's one audio player. It plays one song at a time,
// a downloaded file or a stream, and reports to whoever started the song (or
// re-bound the callbacks last): progress once a second and at the end of the
// song, and every state change of the player (0 ready, 3 playing,
// 5 buffering, 9 paused, 16 stopped, 32 error, 64 disposed).
//
// The end of a song is reported once: at the tick that finds the counter at
// 100, or at the player's end of the item when less than a whole second was
// left unplayed; after it the timer stops and nothing more comes for that
// song. Each start resets the counter (a running timer goes on), and the
// player's end of an item that is no longer the current one (a song replaced
// by the next) is not taken for the end of the new one.
//
// Files play only from the music download folder; streams only from web
// addresses. Main loop only.
#include "platform/media/AudioPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Timer;
}

class ZAVOSoundManager final : public platform::media::AudioPlayerDelegate {
public:
    // percent, seconds played, whole seconds left, the song is over.
    using ProgressBlock = std::function<void(int32_t percent, float progress, float remaining, bool finished)>;
    // new state, previous state.
    using StateChangeBlock = std::function<void(int32_t state, int32_t previous)>;

    static constexpr double kTickInterval = 1.0;
    static const std::vector<double>& equalizerBands();

    static ZAVOSoundManager& sharedManager();
    // The app's quit: the shared player, if one was made, disposes of its
    // song (its decoding thread is joined); none is made for it.
    static void disposeShared();
    // Tests: the next sharedManager() is made anew, with `player` when given
    // (a scripted player), else a player on the null sink.
    static void resetForTests(std::unique_ptr<platform::media::AudioPlayer> player = nullptr);

    explicit ZAVOSoundManager(std::unique_ptr<platform::media::AudioPlayer> player);
    ~ZAVOSoundManager() override;

    void startPlayingLocalFileWithName(const std::string& path, ProgressBlock progress, StateChangeBlock state);
    // `resume` has no effect.
    void startStreamingRemoteAudioFromURL(const std::string& url, bool resume, ProgressBlock progress,
        StateChangeBlock state);
    void pause();
    void resume();
    void stop();
    void dispose();
    void startTimer();
    void stopTimer();
    void setProgressBlock(ProgressBlock block) { m_progressBlock = std::move(block); }
    void setStateChangeBlock(StateChangeBlock block) { m_stateChangeBlock = std::move(block); }

    bool isFirstPlay() const { return m_isFirstPlay; }
    bool isTimerRunning() const { return m_timer != nullptr; }
    // Whether resume() would go on with the song (loaded, not over, not failed).
    bool canResume() const;
    platform::media::AudioPlayer& audioPlayer() { return *m_audioPlayer; }

    // The player's events.
    void audioPlayerStateChanged(platform::media::AudioPlayerState state,
        platform::media::AudioPlayerState previous) override;
    void audioPlayerDidFinishPlayingQueueItem(const platform::media::AudioQueueItemIdPtr& item,
        platform::media::AudioPlayerStopReason reason, double progress, double duration) override;

private:
    void start(const std::string& url, ProgressBlock progress, StateChangeBlock state);
    void tick();
    void reportEnd(float progress, float remaining);

    bool m_isFirstPlay = true;
    ProgressBlock m_progressBlock;
    StateChangeBlock m_stateChangeBlock;
    std::shared_ptr<platform::Timer> m_timer;
    int32_t m_counter = 0;
    bool m_endReported = false;
    platform::media::AudioQueueItemIdPtr m_currentItem;
    std::unique_ptr<platform::media::AudioPlayer> m_audioPlayer;
};
