#pragma once
// The movie player: plays the pictures of one local video file (its item),
// decoded on a worker thread into a short queue of BGRA frames and shown as
// the main run loop's clock moves (the manual clock in tests). Waiting for
// a frame that is not decoded yet holds the clock of the movie (buffering).
//
// Maps to the phone's movie player and its item: status unknown, ready to
// play or failed; the loaded time range; play, pause, seek to zero; an end
// event for this item only. Differences: one item per player; remote
// addresses are not played (callers download first); sound is not played.
// Events come on the main run loop. Main thread only.
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace platform::media {

enum class MoviePlayerStatus { Unknown, ReadyToPlay, Failed };

class MoviePlayer {
public:
    struct Observer {
        std::function<void(MoviePlayerStatus)> statusChanged;
        // Seconds decoded from the start.
        std::function<void(double)> loadedTimeRangesChanged;
        std::function<void()> didPlayToEnd;
    };

    // Frames are queued no larger than `maxFrameWidth` x `maxFrameHeight`
    // pixels as shown (the view's pixel size; 0 x 0: the stream's size), and
    // the frames decoded ahead hold at most kMaxQueuedBytes (at least one).
    explicit MoviePlayer(std::filesystem::path file, int maxFrameWidth = 0, int maxFrameHeight = 0);
    static constexpr size_t kMaxQueuedBytes = size_t(32) * 1024 * 1024;
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    void setObserver(Observer observer);
    // The view that shows the frames; called whenever another frame is due.
    void setFrameListener(std::function<void()> listener);

    void play();
    void pause();
    void seekToZero();

    bool isPlaying() const;
    // Playing, but the next frame is not decoded yet (the movie waits).
    bool isWaitingForFrames() const;
    MoviePlayerStatus status() const;
    double currentTime() const;
    double duration() const;
    double loadedSeconds() const;
    // The frame to show now; nullptr before the first one.
    VideoFramePtr currentFrame() const;
    const std::filesystem::path& file() const;
    // Frames shown since the start (benchmarks, tests).
    int64_t framesShown() const;
    // Bytes of pixels the player holds now: the frame shown and those
    // decoded ahead.
    size_t frameBytes() const;
    // The most frameBytes() has been since the start.
    size_t peakFrameBytes() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

} // namespace platform::media
