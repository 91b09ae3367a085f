/*
 * Plays one video file with a worker thread that decodes into a bounded queue and a main-thread
 * timer that takes frames out as the run loop's clock moves. start() launches the worker, decode()
 * fills the queue and sleeps when it is full, and tick() takes what is due, wakes the worker and
 * tells the frame listener. The mutex guards the queue, its byte counts, the flags and the frame
 * rate. The worker hands status and loaded time to the main thread through post(), which drops
 * whatever an earlier worker sent.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/VideoDecoder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

// Frames decoded ahead of the one shown (fewer when they pass the player's
// byte limit).
constexpr size_t kQueueLength = 8;

size_t bytesOfFrame(const VideoFramePtr& frame)
{
    return frame ? frame->bgra.size() : 0;
}
constexpr double kTick = 1.0 / 60.0;
// Loaded ranges are reported every this many seconds of decoded movie.
constexpr double kLoadedStep = 0.5;

} // namespace

struct MoviePlayer::Impl : std::enable_shared_from_this<Impl> {
    std::filesystem::path file;
    int maxWidth = 0;
    int maxHeight = 0;
    Observer observer;
    std::function<void()> frameListener;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<VideoFramePtr> queue;
    // The sum of bytesOfFrame() over the queue; a push or pop must change it under the same lock,
    // because the worker's limit test relies on it.
    size_t queuedBytes = 0;
    size_t peakBytes = 0;   // the most queued and shown at once
    size_t currentBytes = 0; // the frame shown
    bool eof = false;
    bool stopWorker = false;
    double frameRate = 30;

    // Main thread only.
    std::thread worker;
    // Raised by each start(), so that a callback queued before a seek does not touch the state
    // after it.
    uint64_t generation = 0;
    MoviePlayerStatus status = MoviePlayerStatus::Unknown;
    double duration = 0;
    double loaded = 0;
    double mediaTime = 0;
    double lastTick = 0;
    bool playing = false;
    VideoFramePtr current;
    int64_t shown = 0;
    std::shared_ptr<Timer> timer;

    ~Impl() { stop(); }

    // A second call finds no joinable thread and no timer, so both ~MoviePlayer and ~Impl can make
    // it.
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopWorker = true;
        }
        // The worker may be asleep on a full queue; without this the join below would never
        // return.
        cv.notify_all();
        if (worker.joinable())
            worker.join();
        if (timer)
            timer->invalidate();
        timer.reset();
    }

    // Needs the previous worker joined: assigning over a joinable std::thread terminates the
    // program, and clearing stopWorker would let an old worker run on.
    void start()
    {
        {
            std::lock_guard lock(mutex);
            queue.clear();
            queuedBytes = 0;
            eof = false;
            stopWorker = false;
        }
        ++generation;
        worker = std::thread(&Impl::decode, weak_from_this(), file, maxWidth, maxHeight, generation);
    }

    // On the main loop, for the worker of `gen` only.
    static void post(const std::weak_ptr<Impl>& weak, uint64_t gen, std::function<void(Impl&)> fn)
    {
        // The weak pointer keeps a queued callback from prolonging the player's life.
        RunLoop::main().post([weak, gen, fn = std::move(fn)] {
            if (auto self = weak.lock(); self && self->generation == gen)
                fn(*self);
        });
    }

    static void decode(std::weak_ptr<Impl> weak, std::filesystem::path file, int maxWidth, int maxHeight, uint64_t gen)
    {
        auto owner = weak.lock();
        if (!owner)
            return;
        Impl* self = owner.get();
        // The main thread joins this thread before the state goes away; the
        // owner is not kept alive by the worker.
        owner.reset();
        VideoDecoder decoder;
        decoder.setMaxFrameSize(maxWidth, maxHeight);
        if (!decoder.open(file)) {
            std::string why = decoder.failure();
            post(weak, gen, [why](Impl& impl) {
                log::warn("movie failed: {}", why);
                impl.setStatus(MoviePlayerStatus::Failed);
            });
            return;
        }
        {
            std::lock_guard lock(self->mutex);
            self->frameRate = decoder.frameRate();
        }
        double duration = decoder.durationSeconds();
        post(weak, gen, [duration](Impl& impl) {
            impl.duration = duration;
            impl.setStatus(MoviePlayerStatus::ReadyToPlay);
        });
        double reported = 0;
        for (;;) {
            auto frame = decoder.next();
            if (!frame)
                break;
            double seconds = frame->seconds;
            {
                std::unique_lock lock(self->mutex);
                size_t bytes = bytesOfFrame(frame);
                // An empty queue takes a frame of any size, or one above the byte limit would wait
                // forever. Otherwise both limits hold: with 16 MiB frames two fill the 32 MiB and
                // the third waits, although the count would allow eight.
                self->cv.wait(lock, [self, bytes] {
                    return self->stopWorker || self->queue.empty()
                        || (self->queue.size() < kQueueLength && self->queuedBytes + bytes <= kMaxQueuedBytes);
                });
                if (self->stopWorker)
                    return;
                // Of the pushes, only one into an empty queue can end a wait for frames, so only
                // that one wakes the main loop.
                bool wasEmpty = self->queue.empty();
                self->queue.push_back(std::move(frame));
                self->queuedBytes += bytes;
                self->peakBytes = std::max(self->peakBytes, self->queuedBytes + self->currentBytes);
                if (wasEmpty)
                    RunLoop::main().wakeUp();
            }
            // Measured on frame times: at 15 frames a second the first report comes with the frame
            // at 8/15 s, the first one past 0.5.
            if (seconds - reported >= kLoadedStep) {
                reported = seconds;
                post(weak, gen, [seconds](Impl& impl) { impl.setLoaded(seconds); });
            }
        }
        // A file that breaks off after some frames plays what it gave and then ends; only one that
        // gave none counts as failed here.
        bool failed = decoder.failed() && decoder.framesDecoded() == 0;
        double last = reported;
        {
            std::lock_guard lock(self->mutex);
            self->eof = true;
            if (!self->queue.empty())
                last = self->queue.back()->seconds;
        }
        RunLoop::main().wakeUp();
        std::string why = decoder.failure();
        post(weak, gen, [failed, last, why](Impl& impl) {
            if (failed) {
                log::warn("movie failed: {}", why);
                impl.setStatus(MoviePlayerStatus::Failed);
                return;
            }
            // The last frame starts before the movie's end (at 14/15 s in a 1 s clip of 15 frames
            // a second), so the duration is taken when it is larger.
            impl.setLoaded(std::max(last, impl.duration));
        });
    }

    void setStatus(MoviePlayerStatus s)
    {
        if (status == s)
            return;
        status = s;
        // Playback stops before the observer is told, so isPlaying() is already false inside its
        // callback.
        if (s == MoviePlayerStatus::Failed) {
            playing = false;
            if (timer)
                timer->invalidate();
            timer.reset();
        }
        if (observer.statusChanged)
            observer.statusChanged(s);
    }

    void setLoaded(double seconds)
    {
        // Only growth is reported. After a seek the worker decodes from the start again, and its
        // lower figures are dropped here.
        if (seconds <= loaded)
            return;
        loaded = seconds;
        if (observer.loadedTimeRangesChanged)
            observer.loadedTimeRangesChanged(seconds);
    }

    void schedule()
    {
        if (timer)
            return;
        // The clock restarts from the present with each new timer, so time spent paused does not
        // count as played.
        lastTick = RunLoop::main().now();
        std::weak_ptr<Impl> weak = weak_from_this();
        timer = Timer::scheduled(kTick, true, [weak](Timer&) {
            if (auto self = weak.lock())
                self->tick();
        });
    }

    void tick()
    {
        double now = RunLoop::main().now();
        double dt = std::max(0.0, now - lastTick);
        lastTick = now;
        if (!playing)
            return;
        // Only a proposal: mediaTime takes it below if the decoder has kept up. lastTick has
        // already moved on, so time spent waiting for a frame is not caught up later.
        double target = mediaTime + dt;
        bool changed = false;
        bool haveNext = false;
        bool ended = false;
        double rate = 30;
        {
            std::lock_guard lock(mutex);
            // After a late tick several frames can be due at once: current ends as the newest and
            // shown counts them all, while the listener is called once. The 1e-9 absorbs rounding
            // in the summed ticks.
            while (!queue.empty() && queue.front()->seconds <= target + 1e-9) {
                current = queue.front();
                queuedBytes -= bytesOfFrame(current);
                currentBytes = bytesOfFrame(current);
                queue.pop_front();
                changed = true;
                ++shown;
            }
            haveNext = !queue.empty();
            ended = eof && queue.empty();
            rate = frameRate;
        }
        if (changed)
            cv.notify_all();
        // Without the next frame the movie's clock waits for the decoder.
        if (haveNext || ended)
            mediaTime = target;
        if (changed && frameListener)
            frameListener();
        // The last frame keeps its own share of time: at 15 frames a second one starting at 14/15
        // s lasts until 1 s, and only then does the movie end.
        double end = current ? current->seconds + 1.0 / rate : 0;
        if (ended && mediaTime + 1e-9 >= end) {
            playing = false;
            if (timer)
                timer->invalidate();
            timer.reset();
            // Posted rather than called, so the observer runs outside tick(); a seek made in
            // between changes the generation and cancels the event.
            uint64_t gen = generation;
            post(weak_from_this(), gen, [](Impl& impl) {
                if (impl.observer.didPlayToEnd)
                    impl.observer.didPlayToEnd();
            });
        }
    }
};

MoviePlayer::MoviePlayer(std::filesystem::path file, int maxFrameWidth, int maxFrameHeight)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->file = std::move(file);
    m_impl->maxWidth = maxFrameWidth;
    m_impl->maxHeight = maxFrameHeight;
    m_impl->start();
}

MoviePlayer::~MoviePlayer()
{
    // Joins the worker while this handle still owns the state. The worker briefly holds a
    // reference as it starts, and if that were the last one it would have to join itself.
    m_impl->stop();
}

void MoviePlayer::setObserver(Observer observer)
{
    m_impl->observer = std::move(observer);
}

void MoviePlayer::setFrameListener(std::function<void()> listener)
{
    m_impl->frameListener = std::move(listener);
}

void MoviePlayer::play()
{
    // Playing may begin while the status is still Unknown; the movie's clock then waits for the
    // first frame.
    if (m_impl->status == MoviePlayerStatus::Failed)
        return;
    m_impl->playing = true;
    m_impl->schedule();
}

void MoviePlayer::pause()
{
    m_impl->playing = false;
    if (m_impl->timer)
        m_impl->timer->invalidate();
    m_impl->timer.reset();
}

void MoviePlayer::seekToZero()
{
    bool wasPlaying = m_impl->playing;
    // Joining first means no old worker can push into the new queue. This also drops the timer,
    // which is why play() is called again below. The loaded time, the count of frames shown and
    // the peak carry on across the seek.
    m_impl->stop();
    m_impl->mediaTime = 0;
    m_impl->current.reset();
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->currentBytes = 0;
    }
    m_impl->start();
    if (wasPlaying)
        play();
}

bool MoviePlayer::isPlaying() const
{
    return m_impl->playing;
}

MoviePlayerStatus MoviePlayer::status() const
{
    return m_impl->status;
}

bool MoviePlayer::isWaitingForFrames() const
{
    std::lock_guard lock(m_impl->mutex);
    // Once the file is fully decoded an empty queue is no wait, since nothing more will come.
    return m_impl->playing && m_impl->queue.empty() && !m_impl->eof;
}

double MoviePlayer::currentTime() const
{
    return m_impl->mediaTime;
}

double MoviePlayer::duration() const
{
    return m_impl->duration;
}

double MoviePlayer::loadedSeconds() const
{
    return m_impl->loaded;
}

VideoFramePtr MoviePlayer::currentFrame() const
{
    return m_impl->current;
}

const std::filesystem::path& MoviePlayer::file() const
{
    return m_impl->file;
}

int64_t MoviePlayer::framesShown() const
{
    return m_impl->shown;
}

size_t MoviePlayer::frameBytes() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->queuedBytes + m_impl->currentBytes;
}

size_t MoviePlayer::peakFrameBytes() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->peakBytes;
}

} // namespace platform::media
