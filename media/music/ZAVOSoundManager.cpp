/*
 * Wraps one AudioPlayer and turns its position into once-a-second reports for the song's owner.
 * Both public start methods end in start(), which takes the new callbacks, tags the song with a
 * fresh item id and hands it to the player. From there tick() polls the position on a timer, while
 * the player's delegate calls bring state changes and the end of the item. Either way to the end
 * goes through reportEnd(), and m_endReported keeps a later end event from reporting again.
 */
#include "media/music/ZAVOSoundManager.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "service/media/ZAVODownloadHandler.h"

#include <cmath>

using namespace platform::media;

namespace {

std::unique_ptr<ZAVOSoundManager>& sharedSlot()
{
    static std::unique_ptr<ZAVOSoundManager> manager;
    return manager;
}

// Holds a player for the next shared manager only: sharedManager() moves it out, which leaves
// null, so a later manager builds its own.
std::unique_ptr<AudioPlayer>& nextPlayer()
{
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

bool& testMode()
{
    static bool on = false;
    return on;
}

std::unique_ptr<AudioPlayer> makePlayer()
{
    AudioPlayerOptions options;
    options.flushQueueOnSeek = true;
    options.enableVolumeMixer = false;
    options.equalizerBandFrequencies = ZAVOSoundManager::equalizerBands();
    // Test mode wins over the configured output, and nothing in this file turns it off again.
    std::string output = testMode() ? "null" : platform::Configuration::shared().string("audio_output");
    options.output = output.empty() ? "auto" : output;
    options.fileFolder = ZAVODownloadHandler::getLocalFileDirectory();
    options.spoolFolder = platform::Folders::caches() / "kzrp" / "musicStream";
    return std::make_unique<AudioPlayer>(options);
}

// Cuts toward zero rather than rounding: 149.5 seconds left is reported as 149.
float wholeSeconds(double seconds)
{
    return static_cast<float>(std::trunc(seconds));
}

} // namespace

const std::vector<double>& ZAVOSoundManager::equalizerBands()
{
    static const std::vector<double> bands { 50, 100, 200, 400, 800, 1600, 2600, 16000 };
    return bands;
}

ZAVOSoundManager& ZAVOSoundManager::sharedManager()
{
    auto& slot = sharedSlot();
    if (!slot) {
        auto player = std::move(nextPlayer());
        slot = std::make_unique<ZAVOSoundManager>(player ? std::move(player) : makePlayer());
    }
    return *slot;
}

void ZAVOSoundManager::disposeShared()
{
    if (auto& slot = sharedSlot())
        slot->dispose();
}

void ZAVOSoundManager::resetForTests(std::unique_ptr<AudioPlayer> player)
{
    testMode() = true;
    // The old manager is destroyed first, which stops its timer and detaches it from its player. A
    // null argument also clears a player that was handed over but not used.
    sharedSlot().reset();
    nextPlayer() = std::move(player);
}

ZAVOSoundManager::ZAVOSoundManager(std::unique_ptr<AudioPlayer> player)
    : m_audioPlayer(std::move(player))
{
    // The player must not be null, as it is used without a check here and in the other methods.
    m_audioPlayer->setMeteringEnabled(true);
    m_audioPlayer->setDelegate(this);
    m_audioPlayer->setVolume(1.0F);
}

ZAVOSoundManager::~ZAVOSoundManager()
{
    // The timer's callback and the player both hold a plain pointer to this object, so both are
    // cut off before the members go.
    stopTimer();
    m_audioPlayer->setDelegate(nullptr);
}

void ZAVOSoundManager::start(const std::string& url, ProgressBlock progress, StateChangeBlock state)
{
    startTimer();
    // startTimer() leaves a running timer and its counter alone. Without this reset a song started
    // while the counter stood at 100 would be ended by its first tick.
    m_counter = 0;
    m_endReported = false;
    m_isFirstPlay = false;
    m_progressBlock = std::move(progress);
    m_stateChangeBlock = std::move(state);
    // A new id object for each start tells two plays of the same address apart. It is stored
    // before the player gets the source, so an event raised during that call already finds the
    // right current item.
    auto item = std::make_shared<const AudioQueueItemId>(AudioQueueItemId { url, 0 });
    m_currentItem = item;
    m_audioPlayer->setDataSource(AudioPlayer::dataSourceFromURL(url), item);
}

void ZAVOSoundManager::startPlayingLocalFileWithName(const std::string& path, ProgressBlock progress,
    StateChangeBlock state)
{
    // Only a full path names a file; anything else fails in the player.
    start(path.rfind('/', 0) == 0 ? path : "file:" + path, std::move(progress), std::move(state));
}

void ZAVOSoundManager::startStreamingRemoteAudioFromURL(const std::string& url, bool, ProgressBlock progress,
    StateChangeBlock state)
{
    // Only web addresses stream; a file address given here fails.
    start(platform::Url(url).isWebAddress() ? url : "invalid:" + url, std::move(progress), std::move(state));
}

void ZAVOSoundManager::pause()
{
    m_audioPlayer->pause();
    stopTimer();
}

void ZAVOSoundManager::resume()
{
    m_audioPlayer->resume();
    if (!m_endReported)
        startTimer();
}

void ZAVOSoundManager::stop()
{
    m_isFirstPlay = true;
    m_audioPlayer->stop();
    stopTimer();
}

void ZAVOSoundManager::dispose()
{
    m_isFirstPlay = true;
    m_audioPlayer->dispose();
    stopTimer();
}

bool ZAVOSoundManager::canResume() const
{
    return m_audioPlayer->hasCurrentItem() && !m_endReported;
}

void ZAVOSoundManager::startTimer()
{
    if (m_timer)
        return;
    // A new timer begins at zero, so a pause at 100 followed by a resume does not end the song at
    // once.
    m_counter = 0;
    m_timer = platform::Timer::scheduled(kTickInterval, true, [this](platform::Timer&) { tick(); });
}

void ZAVOSoundManager::stopTimer()
{
    if (m_timer && m_timer->isValid())
        m_timer->invalidate();
    m_timer.reset();
}

void ZAVOSoundManager::reportEnd(float progress, float remaining)
{
    // The state is settled before the callback runs, because the callback may start the next song;
    // stopping the timer afterwards would silence that one. The block is copied first, so
    // rebinding it from inside does not destroy the function being run.
    stopTimer();
    m_endReported = true;
    if (auto block = m_progressBlock)
        block(100, progress, remaining, true);
}

void ZAVOSoundManager::tick()
{
    double p = m_audioPlayer->progress();
    double d = m_audioPlayer->duration();
    // This looks at the counter of the previous tick. At 200 of 200 seconds one tick reports 100
    // percent as unfinished, and the next one reports the end.
    if (m_counter == 100) {
        reportEnd(static_cast<float>(p), wholeSeconds(d - p));
        return;
    }
    // While the duration is not known the percent means nothing; it stays 0.
    m_counter = d > 0 ? static_cast<int32_t>(std::trunc(p * 100.0 / d)) : 0;
    if (auto block = m_progressBlock)
        block(m_counter, static_cast<float>(p), wholeSeconds(d - p), false);
}

void ZAVOSoundManager::audioPlayerStateChanged(AudioPlayerState state, AudioPlayerState previous)
{
    if (auto block = m_stateChangeBlock)
        block(static_cast<int32_t>(state), static_cast<int32_t>(previous));
}

void ZAVOSoundManager::audioPlayerDidFinishPlayingQueueItem(const AudioQueueItemIdPtr& item, AudioPlayerStopReason reason,
    double progress, double duration)
{
    if (item != m_currentItem || m_endReported)
        return;
    if (reason == AudioPlayerStopReason::Error) {
        // A song that failed has nothing more to report.
        stopTimer();
        return;
    }
    // With a duration of 200, an end at 199.2 leaves 0.8, cut to 0, and is reported; at 198.9 the
    // rest is cut to 1 and is not. An unknown duration never counts as an end here.
    if (duration > 0 && std::trunc(duration - progress) <= 0)
        reportEnd(static_cast<float>(progress), 0);
}
