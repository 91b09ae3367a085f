/*
 * Plays one audio source at a time, decoding on a thread per item and telling a delegate about it
 * on the main thread. The decoding thread reads a byte source through AudioDecoder and writes
 * frames into the item's PcmBuffer, from which the output takes them. It reports prebuffering or
 * failure by posting to the main run loop, while a repeating timer watches for the end and for
 * underruns. Player state and output belong to the main thread; item fields that both threads
 * change are atomic or guarded by the item's mutex.
 */
#include "platform/media/AudioPlayer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/media/AudioDecoder.h"
#include "platform/media/FileByteSource.h"
#include "platform/media/HttpStreamByteSource.h"
#include "platform/media/NullAudioOutput.h"
#include "platform/media/SdlAudioOutput.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

// Seconds between two tick() calls, and so roughly how late an end or an underrun may be noticed.
constexpr double kMonitorInterval = 0.1;
constexpr double kDefaultBufferSeconds = 4;
constexpr double kDefaultStartSeconds = 0.5;
constexpr int kRate = AudioDecoder::kSampleRate;

enum class ItemEvent { Prebuffered, Failed };

// Rounds down to whole frames: 0.5 s gives 22050, 4 s gives 176400.
size_t framesOf(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

} // namespace

// One data source being played: shared by the main thread and its decoding
// thread, which the main thread always joins before letting the item go.
struct PlayerItem {
    AudioQueueItemIdPtr id;
    AudioDataSource source;
    std::shared_ptr<PcmBuffer> buffer;
    std::thread thread;
    // Lets the decoding thread tell a requested stop from a real failure.
    std::atomic<bool> cancelled { false };
    std::atomic<double> duration { 0 };

    std::mutex mutex; // guards what follows
    // Borrowed from the decoding thread, which owns the source. It is cleared under the mutex
    // before the source is destroyed, so a non-null value seen under the lock is usable.
    AudioByteSource* byteSource = nullptr;
    std::vector<double> gains;
    // Set by the main thread with new gains; the decoding thread applies them before its next
    // piece and clears it.
    bool gainsDirty = false;
    std::string filterDescription;
    std::string failure;

    // Main thread only.
    bool prebuffered = false;
    // Decides in beginOutput() between handing over the buffer and merely resuming the output.
    bool started = false;

    void cancel()
    {
        // The flag is set before the aborts, so a decoding loop that they bring to an end finds it
        // set and leaves without reporting a failure.
        cancelled.store(true);
        buffer->abort();
        // Held during abort(), so the thread cannot clear the pointer and destroy the source in
        // the meantime.
        std::lock_guard lock(mutex);
        if (byteSource)
            byteSource->abort();
    }
};

struct AudioPlayer::Impl : std::enable_shared_from_this<AudioPlayer::Impl> {
    AudioPlayerOptions options;
    // Not owned: it must stay valid until replaced or set to null through setDelegate().
    AudioPlayerDelegate* delegate = nullptr;
    std::unique_ptr<AudioOutput> output;
    std::shared_ptr<PlayerItem> current;
    AudioPlayerState state = AudioPlayerState::Ready;
    bool userPaused = false;
    // Marks a wait after an underrun, as opposed to the first buffering. It survives a pause by
    // the user, so resume() knows to go back to Buffering.
    bool starving = false;
    bool endCheckPosted = false;
    double lastProgress = 0;
    double lastDuration = 0;
    std::shared_ptr<Timer> monitor;
    // The player's own copy, from which each new item starts, so gains carry over from one item to
    // the next.
    std::vector<double> gains;
    float volume = 1;
    bool metering = false;

    struct Finished {
        AudioQueueItemIdPtr id;
        AudioPlayerStopReason reason;
        double progress;
        double duration;
    };

    explicit Impl(AudioPlayerOptions o)
        : options(std::move(o))
        , gains(options.equalizerBandFrequencies.size(), 0.0)
    {
    }

    // Stops and joins the thread without telling the delegate. The join is required: destroying a
    // joinable std::thread terminates the program.
    ~Impl()
    {
        if (monitor)
            monitor->invalidate();
        if (current) {
            current->cancel();
            if (current->thread.joinable())
                current->thread.join();
        }
    }

    double bufferSeconds() const { return options.bufferSizeInSeconds > 0 ? options.bufferSizeInSeconds : kDefaultBufferSeconds; }
    double startSeconds() const
    {
        return options.secondsRequiredToStartPlaying > 0 ? options.secondsRequiredToStartPlaying : kDefaultStartSeconds;
    }
    double restartSeconds() const
    {
        return options.secondsRequiredToStartPlayingAfterBufferUnderrun > 0
            ? options.secondsRequiredToStartPlayingAfterBufferUnderrun
            : startSeconds();
    }

    // Opens the output on first use. If no sound device output can be had, or "null" was asked
    // for, the null output takes its place. The stored volume is applied here because setVolume()
    // may have been called before any output existed.
    AudioOutput& out()
    {
        if (!output) {
            if (options.output != "null")
                output = SdlAudioOutput::open(kRate, AudioDecoder::kChannels);
            if (!output)
                output = std::make_unique<NullAudioOutput>(kRate);
            output->setVolume(volume);
        }
        return *output;
    }

    void setState(AudioPlayerState s)
    {
        if (s == state)
            return;
        auto previous = state;
        // Changed before the delegate is told, so a delegate that asks for the state sees the new
        // one. The delegate may also call back into the player, so code after setState() cannot
        // assume that current is unchanged.
        state = s;
        if (delegate)
            delegate->audioPlayerStateChanged(s, previous);
    }

    void emit(const Finished& f)
    {
        if (delegate)
            delegate->audioPlayerDidFinishPlayingQueueItem(f.id, f.reason, f.progress, f.duration);
    }

    double positionNow()
    {
        // An item that has not started is at 0; with no item, the place where the last one ended
        // is given.
        if (!current || !current->started)
            return current ? 0 : lastProgress;
        int64_t frames = out().framesPlayed();
        // Written frames are only a final total once the buffer has ended; before that, catching
        // up means an underrun. The flag keeps repeated queries from posting more than one check.
        if (!endCheckPosted && current->buffer->ended() && frames >= current->buffer->framesWritten()) {
            // Reported from the loop, after whoever asked has finished.
            endCheckPosted = true;
            std::weak_ptr<Impl> weak = weak_from_this();
            RunLoop::main().post([weak] {
                if (auto self = weak.lock())
                    self->tick();
            });
        }
        return static_cast<double>(frames) / kRate;
    }

    // Ends the current item: its thread stops and is joined, the output lets
    // its frames go. The caller reports the returned end.
    Finished teardown(AudioPlayerStopReason reason)
    {
        // Keeps the item alive after current is reset, for the join and the final values.
        auto item = current;
        // Read before the output is stopped, since stopping drops the buffer the position refers
        // to.
        double p = positionNow();
        // Must precede the join, which would otherwise wait for the thread to finish decoding by
        // itself.
        item->cancel();
        if (item->thread.joinable())
            item->thread.join();
        if (output)
            output->stop();
        current.reset();
        if (monitor) {
            monitor->invalidate();
            monitor.reset();
        }
        lastProgress = p;
        lastDuration = item->duration.load();
        return { item->id, reason, p, lastDuration };
    }

    void startItem(const AudioDataSource& source, AudioQueueItemIdPtr id)
    {
        if (current)
            emit(teardown(AudioPlayerStopReason::UserAction));
        out();
        auto item = std::make_shared<PlayerItem>();
        item->id = std::move(id);
        item->source = source;
        item->buffer = std::make_shared<PcmBuffer>(framesOf(bufferSeconds()), AudioDecoder::kChannels);
        item->gains = gains;
        // Makes the thread apply the gains before the first piece is decoded.
        item->gainsDirty = true;
        current = item;
        userPaused = false;
        starving = false;
        endCheckPosted = false;
        lastProgress = 0;
        lastDuration = 0;
        // The thread and the timer hold the player weakly, so neither keeps it alive. The thread
        // never locks the pointer itself; only the posted callbacks do, so the player is not
        // destroyed on the thread it would have to join.
        std::weak_ptr<Impl> weak = weak_from_this();
        item->thread = std::thread(&Impl::decode, item, weak, options, framesOf(startSeconds()));
        monitor = Timer::scheduled(kMonitorInterval, true, [weak](Timer&) {
            if (auto self = weak.lock())
                self->tick();
        });
        setState(AudioPlayerState::Buffering);
    }

    static void post(const std::weak_ptr<Impl>& weak, const std::shared_ptr<PlayerItem>& item, ItemEvent event)
    {
        // The item travels with the event, so onItemEvent() can recognise one that belongs to an
        // item already replaced.
        RunLoop::main().post([weak, item, event] {
            if (auto self = weak.lock())
                self->onItemEvent(item, event);
        });
    }

    // The decoding thread of one item.
    static void decode(std::shared_ptr<PlayerItem> item, std::weak_ptr<Impl> weak, AudioPlayerOptions options,
        size_t requiredFrames)
    {
        std::unique_ptr<AudioByteSource> source;
        std::string failure;
        if (item->source.kind == AudioDataSource::Kind::File) {
            auto file = std::make_unique<FileByteSource>(item->source.path, options.fileFolder);
            if (file->isOpen())
                source = std::move(file);
            else
                failure = file->failure();
        } else if (item->source.kind == AudioDataSource::Kind::Http) {
            source = std::make_unique<HttpStreamByteSource>(item->source.url, options.spoolFolder);
        } else {
            failure = "not a playable address";
        }
        auto fail = [&](std::string why) {
            {
                std::lock_guard lock(item->mutex);
                item->failure = std::move(why);
                item->byteSource = nullptr;
            }
            item->buffer->abort();
            post(weak, item, ItemEvent::Failed);
        };
        if (!source) {
            fail(failure);
            return;
        }
        {
            std::lock_guard lock(item->mutex);
            item->byteSource = source.get();
        }
        // Covers a cancel() that ran before the pointer was published and so found nothing to
        // abort. If it runs later, it sees the pointer and aborts the source itself.
        if (item->cancelled.load())
            source->abort();

        AudioDecoder decoder(*source, { options.equalizerBandFrequencies, false });
        bool opened = decoder.open();
        if (opened)
            item->duration.store(decoder.durationSeconds());
        bool posted = false;
        auto sink = [&](const int16_t* frames, size_t count) { return item->buffer->write(frames, count); };
        while (opened) {
            {
                std::lock_guard lock(item->mutex);
                // Checked once per piece, so a change made while playing is heard only after the
                // frames already buffered.
                if (item->gainsDirty) {
                    for (size_t i = 0; i < item->gains.size(); ++i)
                        decoder.setGain(i, item->gains[i]);
                    item->gainsDirty = false;
                }
            }
            bool more = decoder.decodeNext(sink);
            if (!decoder.filterDescription().empty()) {
                std::lock_guard lock(item->mutex);
                if (item->filterDescription.empty())
                    item->filterDescription = decoder.filterDescription();
            }
            // Tested after each piece and before leaving the loop, so the last piece counts too.
            // With 0.5 s required, the event goes out once 22050 frames are written.
            if (!posted && item->buffer->framesWritten() >= static_cast<int64_t>(requiredFrames)) {
                posted = true;
                post(weak, item, ItemEvent::Prebuffered);
            }
            if (!more)
                break;
        }
        // Comes before the failure check because an aborted read can look like a failed one; a
        // cancelled item must end silently.
        if (item->cancelled.load()) {
            std::lock_guard lock(item->mutex);
            item->byteSource = nullptr;
            return;
        }
        if (!opened || decoder.failed()) {
            fail(decoder.failure());
            return;
        }
        // Falls back on the decoded length when the container gave none: 441000 frames make 10 s.
        // Until then the duration stays 0.
        if (item->duration.load() <= 0)
            item->duration.store(static_cast<double>(decoder.framesDecoded()) / kRate);
        {
            std::lock_guard lock(item->mutex);
            item->byteSource = nullptr;
        }
        item->buffer->markEnd();
        // A source shorter than the required start never reached the threshold, so its event is
        // sent here. The end is already marked by then.
        if (!posted)
            post(weak, item, ItemEvent::Prebuffered);
    }

    void beginOutput()
    {
        if (!current->started) {
            current->started = true;
            out().start(current->buffer);
        } else {
            out().resume();
        }
    }

    void onItemEvent(const std::shared_ptr<PlayerItem>& item, ItemEvent event)
    {
        // Events wait in the loop, so one may arrive after its item was stopped or replaced.
        if (item != current)
            return;
        if (event == ItemEvent::Failed) {
            std::string why;
            {
                // The text was written by the decoding thread, hence the lock around the copy.
                std::lock_guard lock(item->mutex);
                why = item->failure;
            }
            // The item is gone before the delegate hears of the error, so it may start another
            // from any of the callbacks. The order is state, error, finished item.
            auto finished = teardown(AudioPlayerStopReason::Error);
            setState(AudioPlayerState::Error);
            if (delegate)
                delegate->audioPlayerUnexpectedError(why);
            emit(finished);
            return;
        }
        item->prebuffered = true;
        if (delegate)
            delegate->audioPlayerDidFinishBufferingSourceWithQueueItem(item->id);
        // The delegate may have paused, stopped or replaced the item in the call above. If the
        // user paused, resume() starts the output later, as prebuffered is already set.
        if (current != item || state != AudioPlayerState::Buffering || userPaused)
            return;
        bool first = !item->started;
        beginOutput();
        setState(AudioPlayerState::Playing);
        // Compared again because the state change just reported may have led the delegate to stop
        // this item.
        if (first && delegate && current == item)
            delegate->audioPlayerDidStartPlayingQueueItem(item->id);
    }

    void tick()
    {
        if (!current)
            return;
        // A second owner, so the item outlives a teardown further down.
        auto item = current;
        if (state == AudioPlayerState::Playing) {
            int64_t frames = out().framesPlayed();
            if (item->buffer->ended() && frames >= item->buffer->framesWritten()) {
                auto finished = teardown(AudioPlayerStopReason::Eof);
                emit(finished);
                // The delegate may have started the next item from the callback. Then the state is
                // already Buffering, and Stopped is never reported between the two.
                if (!current)
                    setState(AudioPlayerState::Stopped);
                return;
            }
            // Pausing here lets the buffer refill to the restart threshold instead of playing each
            // small piece as it arrives.
            if (out().starved()) {
                starving = true;
                out().pause();
                setState(AudioPlayerState::Buffering);
            }
        } else if (state == AudioPlayerState::Buffering && starving && !userPaused) {
            // An ended buffer will not grow, so waiting for the threshold could last forever; what
            // is left is played out.
            if (item->buffer->ended() || item->buffer->availableFrames() >= framesOf(restartSeconds())) {
                starving = false;
                out().resume();
                setState(AudioPlayerState::Playing);
            }
        }
    }
};

AudioPlayer::AudioPlayer(AudioPlayerOptions options)
    : m_impl(std::make_shared<Impl>(std::move(options)))
{
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setDelegate(AudioPlayerDelegate* delegate)
{
    m_impl->delegate = delegate;
}

void AudioPlayer::setMeteringEnabled(bool on)
{
    m_impl->metering = on;
}

void AudioPlayer::setVolume(float volume)
{
    m_impl->volume = volume;
    if (m_impl->output)
        m_impl->output->setVolume(volume);
}

// Sorts an address into a file, a web stream or neither. What fits none keeps the default kind,
// and decode() fails any kind other than File and Http.
AudioDataSource AudioPlayer::dataSourceFromURL(const std::string& url)
{
    AudioDataSource source;
    source.url = url;
    if (url.rfind("file://", 0) == 0) {
        // Only a file of this machine: no host before the path.
        std::string rest = url.substr(7);
        if (rest.rfind('/', 0) == 0 && rest.find_first_of("?#") == std::string::npos) {
            source.kind = AudioDataSource::Kind::File;
            source.path = percentDecode(rest);
        }
    } else if (url.rfind('/', 0) == 0) {
        source.kind = AudioDataSource::Kind::File;
        // A bare path is taken literally, with no percent-decoding.
        source.path = url;
    } else if (Url(url).isWebAddress()) {
        source.kind = AudioDataSource::Kind::Http;
    }
    return source;
}

void AudioPlayer::setDataSource(const AudioDataSource& source, AudioQueueItemIdPtr item)
{
    m_impl->startItem(source, std::move(item));
}

void AudioPlayer::pause()
{
    auto& d = *m_impl;
    if (!d.current || (d.state != AudioPlayerState::Playing && d.state != AudioPlayerState::Buffering))
        return;
    // Before the start the output has no buffer of this item; userPaused alone then keeps
    // onItemEvent() from starting it.
    if (d.current->started)
        d.out().pause();
    d.userPaused = true;
    d.setState(AudioPlayerState::Paused);
}

void AudioPlayer::resume()
{
    auto& d = *m_impl;
    if (!d.current || d.state != AudioPlayerState::Paused)
        return;
    d.userPaused = false;
    // Otherwise the wait goes on in Buffering, and the prebuffered event or tick() starts the
    // sound once enough frames are there.
    if (d.current->prebuffered && !d.starving) {
        d.beginOutput();
        d.setState(AudioPlayerState::Playing);
    } else {
        d.setState(AudioPlayerState::Buffering);
    }
}

void AudioPlayer::stop()
{
    auto& d = *m_impl;
    if (d.current) {
        auto finished = d.teardown(AudioPlayerStopReason::UserAction);
        d.setState(AudioPlayerState::Stopped);
        d.emit(finished);
        return;
    }
    // With no item, a player that ended in Error moves to Stopped, while one never used or already
    // disposed keeps its state.
    if (d.state != AudioPlayerState::Ready && d.state != AudioPlayerState::Disposed)
        d.setState(AudioPlayerState::Stopped);
}

void AudioPlayer::dispose()
{
    auto& d = *m_impl;
    if (d.current) {
        auto finished = d.teardown(AudioPlayerStopReason::Disposed);
        d.setState(AudioPlayerState::Disposed);
        d.emit(finished);
        return;
    }
    d.setState(AudioPlayerState::Disposed);
}

AudioPlayerState AudioPlayer::state() const
{
    return m_impl->state;
}

double AudioPlayer::progress()
{
    return m_impl->positionNow();
}

double AudioPlayer::duration() const
{
    // Without an item, the last one's duration remains readable, in line with progress().
    return m_impl->current ? m_impl->current->duration.load() : m_impl->lastDuration;
}

bool AudioPlayer::hasCurrentItem() const
{
    return m_impl->current != nullptr;
}

void AudioPlayer::setEqualizerGain(size_t band, double decibels)
{
    auto& d = *m_impl;
    // Bands are fixed at construction; an index beyond them is ignored.
    if (band >= d.gains.size())
        return;
    d.gains[band] = decibels;
    if (d.current) {
        std::lock_guard lock(d.current->mutex);
        d.current->gains = d.gains;
        d.current->gainsDirty = true;
    }
}

const std::vector<double>& AudioPlayer::equalizerBandFrequencies() const
{
    return m_impl->options.equalizerBandFrequencies;
}

std::string AudioPlayer::filterDescription() const
{
    // Empty without an item, and also until the decoding thread has stored the text after a piece.
    if (!m_impl->current)
        return {};
    std::lock_guard lock(m_impl->current->mutex);
    return m_impl->current->filterDescription;
}

float AudioPlayer::averagePowerInDecibels() const
{
    // -160 stands for silence and is also the answer while metering is off or no output is open.
    return m_impl->metering && m_impl->output ? m_impl->output->averagePowerInDecibels() : -160.0F;
}

bool AudioPlayer::isNullOutput() const
{
    // Opens the output if none exists yet, since only then is it known which kind is in use.
    return m_impl->out().isNull();
}

} // namespace platform::media
