#pragma once
// The streaming audio player: plays one queue item at a time, a local file
// or an HTTP stream, through the equaliser, to the sound device or the null
// sink.
//
// Maps to the phone's streaming audio player: data sources made from URLs,
// a queue item identifier per source, setting a data source drops what
// played and starts the new one at once; pause, resume, stop, dispose;
// position and duration in seconds; the state codes below; events on the
// main run loop through a delegate. Differences: the queue holds one item
// (nothing else was ever queued); seeking is not offered; local files play
// only from the folder given in the options; decoding runs on one thread per
// item (FFmpeg), streams are fetched by the platform's HTTP client.
//
// Position is counted from the frames the output has played; the duration
// is the container's, 0 until known, and known at the end of the data at the
// latest. Main thread only. The operations are virtual so that tests of
// its users can script a player.
#include "platform/media/AudioOutput.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::media {

enum class AudioPlayerState : int32_t {
    Ready = 0,
    Playing = 3,
    Buffering = 5,
    Paused = 9,
    Stopped = 16,
    Error = 32,
    Disposed = 64,
};

enum class AudioPlayerStopReason : int32_t {
    NoStop = 0,
    Eof = 1,          // the data ended and every frame was played
    UserAction = 2,   // stop(), or another data source was set
    Disposed = 4,
    Error = 0xffff,
};

// What the player hands back in its events: the identifier given with the
// data source, compared by identity.
struct AudioQueueItemId {
    std::string url;
    int count = 0;
};
using AudioQueueItemIdPtr = std::shared_ptr<const AudioQueueItemId>;

struct AudioDataSource {
    enum class Kind { Invalid, File, Http };
    Kind kind = Kind::Invalid;
    std::string url;
    std::filesystem::path path; // Kind::File
};

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerStateChanged(AudioPlayerState state, AudioPlayerState previous) = 0;
    virtual void audioPlayerDidFinishPlayingQueueItem(const AudioQueueItemIdPtr& item, AudioPlayerStopReason reason,
        double progress, double duration) = 0;
    virtual void audioPlayerDidStartPlayingQueueItem(const AudioQueueItemIdPtr&) {}
    virtual void audioPlayerDidFinishBufferingSourceWithQueueItem(const AudioQueueItemIdPtr&) {}
    virtual void audioPlayerUnexpectedError(const std::string&) {}
};

struct AudioPlayerOptions {
    bool flushQueueOnSeek = true;
    bool enableVolumeMixer = false;
    std::vector<double> equalizerBandFrequencies;
    // 0 leaves each at the player's default.
    double bufferSizeInSeconds = 0;
    double secondsRequiredToStartPlaying = 0;
    double secondsRequiredToStartPlayingAfterBufferUnderrun = 0;
    // "auto": the sound device when one opens, else the null sink; "null".
    std::string output = "auto";
    // Local files play only from inside this folder.
    std::filesystem::path fileFolder;
    // Where streams are spooled while they play.
    std::filesystem::path spoolFolder;
};

class AudioPlayer {
public:
    explicit AudioPlayer(AudioPlayerOptions options);
    virtual ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Not owned; events stop when set to nullptr.
    virtual void setDelegate(AudioPlayerDelegate* delegate);
    void setMeteringEnabled(bool on);
    void setVolume(float volume);

    // "file://" URLs and plain paths are files; http and https are streams;
    // anything else is invalid (it fails when played).
    static AudioDataSource dataSourceFromURL(const std::string& url);
    virtual void setDataSource(const AudioDataSource& source, AudioQueueItemIdPtr item);

    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void dispose();

    virtual AudioPlayerState state() const;
    virtual double progress();
    virtual double duration() const;
    // Whether resume() would go on with an item (one is loaded and not over).
    virtual bool hasCurrentItem() const;

    void setEqualizerGain(size_t band, double decibels);
    const std::vector<double>& equalizerBandFrequencies() const;
    // The current item's equaliser bands as built for its first piece
    // (AudioDecoder::filterDescription).
    std::string filterDescription() const;
    float averagePowerInDecibels() const;
    bool isNullOutput() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform::media
