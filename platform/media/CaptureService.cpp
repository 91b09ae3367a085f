/*
 * Plays the part of a camera and microphone. A repeating timer on the main loop takes pictures
 * from a video file or a generator, hands them to the preview and, while a recording runs, queues
 * each with a matching stretch of tone for a worker thread that writes the movie. Recording
 * depends on the preview: startVideoCapture only sets up the queue and the worker, and tick()
 * fills it. Ending or cancelling sets flags under the recorder's lock, and the result comes back
 * through the main loop. Permissions come from a script shared by the whole process, and both must
 * be granted before create() gives a service.
 */
#include "platform/media/CaptureService.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Uuid.h"
#include "platform/media/GeneratedSource.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/VideoDecoder.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

constexpr double kExposureDelay = 0.3;
std::atomic<int> g_pendingAnswers { 0 };

// The system answers a permission question on a thread of its own.
void answerLater(std::function<void(bool)> answer, bool granted)
{
    // Raised before the thread starts and lowered after the answer has returned, so a count of
    // zero means that no callback is still running.
    ++g_pendingAnswers;
    std::thread([answer = std::move(answer), granted] {
        answer(granted);
        --g_pendingAnswers;
    }).detach();
}

std::unique_ptr<CaptureScript>& scriptHolder()
{
    static std::unique_ptr<CaptureScript> script;
    return script;
}

// A picture brought to the recording's size (nearest pixels; the camera
// file stand-in only).
VideoFramePtr scaled(const VideoFrame& in, int width, int height)
{
    // The caller's frame is const, so even a frame that already fits is copied.
    if (in.width == width && in.height == height)
        return std::make_shared<VideoFrame>(in);
    auto out = std::make_shared<VideoFrame>();
    out->width = width;
    out->height = height;
    out->stride = width * 4;
    out->bgra.resize(static_cast<size_t>(out->stride) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Integer division picks the source row: from 1080 rows to 360, row 1 reads row 3. As y is
        // below height, the result stays below in.height.
        int sy = y * in.height / height;
        for (int x = 0; x < width; ++x) {
            int sx = x * in.width / width;
            // Each side uses its own stride, as source rows may be padded beyond four bytes a
            // pixel.
            std::memcpy(&out->bgra[static_cast<size_t>(y * out->stride + x * 4)],
                &in.bgra[static_cast<size_t>(sy * in.stride + sx * 4)], 4);
        }
    }
    return out;
}

} // namespace

std::optional<CameraAuthorization> CaptureScript::parseAuthorization(const std::string& text)
{
    if (text == "notDetermined")
        return CameraAuthorization::NotDetermined;
    if (text == "restricted")
        return CameraAuthorization::Restricted;
    if (text == "denied")
        return CameraAuthorization::Denied;
    if (text == "authorized")
        return CameraAuthorization::Authorized;
    // Matching is exact, and fromConfiguration turns any other text into Authorized.
    return std::nullopt;
}

CaptureScript CaptureScript::fromConfiguration()
{
    auto& config = Configuration::shared();
    CaptureScript script;
    script.authorization = parseAuthorization(config.string("camera_authorization")).value_or(CameraAuthorization::Authorized);
    // Only the exact word "deny" refuses; any other value grants.
    script.cameraGrant = config.string("camera_grant") != "deny";
    script.microphoneGrant = config.string("microphone_grant") != "deny";
    script.sourceFile = config.string("camera_source_file");
    return script;
}

CaptureScript& CaptureScript::current()
{
    // Built from the configuration on first use and then kept, so later configuration changes have
    // no effect until resetForTests(). That call also leaves references handed out earlier
    // dangling.
    auto& script = scriptHolder();
    if (!script)
        script = std::make_unique<CaptureScript>(fromConfiguration());
    return *script;
}

void CaptureScript::resetForTests()
{
    scriptHolder().reset();
}

CameraAuthorization CaptureService::authorizationStatus()
{
    return CaptureScript::current().authorization;
}

void CaptureService::requestCameraAccess(std::function<void(bool)> answer)
{
    auto& script = CaptureScript::current();
    // Only an open question is decided here, and the decision is kept. With notDetermined and a
    // "deny" grant the status becomes Denied, and later requests answer false. Restricted and
    // Denied are never changed by asking.
    if (script.authorization == CameraAuthorization::NotDetermined)
        script.authorization = script.cameraGrant ? CameraAuthorization::Authorized : CameraAuthorization::Denied;
    // The callback runs on another thread, so a caller that touches main-thread state has to
    // switch over itself.
    answerLater(std::move(answer), script.authorization == CameraAuthorization::Authorized);
}

void CaptureService::requestRecordPermission(std::function<void(bool)> answer)
{
    auto& script = CaptureScript::current();
    // Set before the answer is sent, so that microphoneGranted() is already right when the
    // callback runs.
    script.microphoneAsked = true;
    answerLater(std::move(answer), script.microphoneGrant);
}

int CaptureService::pendingPermissionAnswers()
{
    return g_pendingAnswers;
}

bool CaptureService::microphoneGranted()
{
    auto& script = CaptureScript::current();
    return script.microphoneAsked && script.microphoneGrant;
}

std::filesystem::path CaptureService::captureFolder()
{
    return Folders::caches() / "kzrp" / "videoCapture";
}

std::unique_ptr<CaptureService> CaptureService::create()
{
    // A microphone grant in the script isn't enough: requestRecordPermission must have been called
    // first.
    if (authorizationStatus() != CameraAuthorization::Authorized || !microphoneGranted())
        return nullptr;
    return std::unique_ptr<CaptureService>(new CaptureService());
}

// The pattern is made only when no file could be opened, while the tone is made in either case.
struct CaptureService::Sources {
    std::unique_ptr<GeneratedSource> pattern;
    std::unique_ptr<VideoDecoder> file;
    std::unique_ptr<GeneratedSource> tone;
};

// One recording: frames and sound handed to a worker that encodes them.
struct CaptureService::Recorder {
    struct Piece {
        VideoFramePtr frame;
        std::vector<float> samples;
    };
    std::filesystem::path file;
    // Guards pieces, done and cancelled, which both threads use. The file path is set before the
    // worker starts, so it is read without the lock.
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Piece> pieces;
    bool done = false;
    bool cancelled = false;
    std::thread worker;

    ~Recorder()
    {
        if (worker.joinable())
            worker.join();
    }

    void add(Piece piece)
    {
        {
            std::lock_guard lock(mutex);
            pieces.push_back(std::move(piece));
        }
        // Notified after the lock is released, so the woken worker doesn't run straight into a
        // held mutex.
        cv.notify_one();
    }

    // On the worker: true when the file was finished.
    bool run(const VideoConfiguration& configuration, std::string& failure)
    {
        MovieWriter writer;
        MovieWriter::Options options;
        options.width = configuration.width;
        options.height = configuration.height;
        options.framesPerSecond = kFramesPerSecond;
        options.bitRate = configuration.averageBitRate;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        // If this fails, the worker still empties the queue until it is told to stop, and the
        // failure is reported at the end of the recording.
        bool ok = writer.open(file, options);
        for (;;) {
            Piece piece;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return done || cancelled || !pieces.empty(); });
                // Tested before the queue, so cancelling throws away the pieces that still wait.
                if (cancelled)
                    break;
                // An empty queue at this point means done was set. Pieces queued before the end
                // are therefore all written first.
                if (pieces.empty())
                    break;
                piece = std::move(pieces.front());
                pieces.pop_front();
            }
            // Encoding happens outside the lock, so add() on the main loop never waits for the
            // encoder.
            if (ok)
                ok = writer.writeVideo(*piece.frame) && writer.writeAudio(piece.samples.data(), piece.samples.size());
        }
        bool wasCancelled;
        {
            std::lock_guard lock(mutex);
            // Read again because the service's destructor may cancel after the loop has already
            // ended through done.
            wasCancelled = cancelled;
        }
        if (!wasCancelled && ok)
            ok = writer.finish();
        if (!ok)
            failure = writer.failure();
        return ok && !wasCancelled;
    }
};

CaptureService::CaptureService()
{
    setCameraDevice(kBackCamera);
}

// The timers stop first, so no tick can add a piece. The worker is then cancelled and joined, and
// only after that is the file removed, as the worker could still be writing it. A recorder still
// held here has not reported its result, so even a finished file is deleted.
CaptureService::~CaptureService()
{
    *m_alive = false;
    stopPreview();
    if (m_exposureTimer)
        m_exposureTimer->invalidate();
    if (m_recorder) {
        {
            std::lock_guard lock(m_recorder->mutex);
            m_recorder->cancelled = true;
        }
        m_recorder->cv.notify_all();
        if (m_recorder->worker.joinable())
            m_recorder->worker.join();
        std::error_code ec;
        std::filesystem::remove(m_recorder->file, ec);
    }
}

void CaptureService::setCameraDevice(int device)
{
    m_device = device == kFrontCamera ? kFrontCamera : kBackCamera;
    // Dropped sources are opened again by the next picture, which is how the new device's pattern
    // appears. A source file starts from its beginning.
    m_sources.reset();
}

void CaptureService::openSource()
{
    m_sources = std::make_unique<Sources>();
    const auto& source = CaptureScript::current().sourceFile;
    if (!source.empty()) {
        auto decoder = std::make_unique<VideoDecoder>();
        // Decoded at the recording's size: a large file never costs its
        // whole size in pixels on the main loop.
        decoder->setMaxFrameSize(m_configuration.width, m_configuration.height);
        if (decoder->open(source))
            m_sources->file = std::move(decoder);
        else
            log::warn("camera_source_file {} is not a video; the generated pictures are shown", source.string());
    }
    if (!m_sources->file)
        m_sources->pattern = GeneratedSource::pictures(m_device == kFrontCamera ? "smptebars" : "testsrc2",
            m_configuration.width, m_configuration.height, kFramesPerSecond);
    m_sources->tone = GeneratedSource::tone(440);
}

VideoFramePtr CaptureService::nextPicture()
{
    if (!m_sources)
        openSource();
    if (m_sources->file) {
        auto frame = m_sources->file->next();
        // If the file can't be reopened, the old decoder stays and is asked once more. When that
        // gives nothing either, the tick is skipped.
        if (!frame) {
            // The file starts over.
            auto again = std::make_unique<VideoDecoder>();
            again->setMaxFrameSize(m_configuration.width, m_configuration.height);
            if (again->open(CaptureScript::current().sourceFile))
                m_sources->file = std::move(again);
            frame = m_sources->file->next();
        }
        // The movie writer is opened with the configured width and height, so every picture has to
        // arrive at that size.
        return frame ? scaled(*frame, m_configuration.width, m_configuration.height) : nullptr;
    }
    return m_sources->pattern ? m_sources->pattern->nextFrame() : nullptr;
}

void CaptureService::startPreview()
{
    if (m_previewTimer)
        return;
    // Expires with the service, so a callback that fires later does nothing.
    std::weak_ptr<bool> alive = m_alive;
    m_previewTimer = Timer::scheduled(1.0 / kFramesPerSecond, true, [this, alive](Timer&) {
        if (alive.lock())
            tick();
    });
    // Shows the first picture at once instead of one timer interval later.
    tick();
}

void CaptureService::stopPreview()
{
    if (m_previewTimer)
        m_previewTimer->invalidate();
    m_previewTimer.reset();
}

bool CaptureService::isPreviewRunning() const
{
    return m_previewTimer != nullptr;
}

void CaptureService::tick()
{
    auto frame = nextPicture();
    if (!frame)
        return;
    // Stored before the listener is called, so that the listener finds the new picture.
    m_frame = frame;
    if (m_previewListener)
        m_previewListener();
    // The preview goes on during a pause, but nothing is queued or counted, so the movie continues
    // without a gap.
    if (!m_recording || m_paused || !m_recorder)
        return;
    Recorder::Piece piece;
    piece.frame = frame;
    // The sound that belongs to one picture: a rate of 44100 at 30 pictures a second would give
    // 1470 samples.
    const size_t samples = MovieWriter::kSampleRate / kFramesPerSecond;
    while (m_sources->tone && piece.samples.size() < samples) {
        if (!m_sources->tone->nextSamples(piece.samples))
            break;
    }
    // Cuts what is too much and fills what is missing with silence, so sound and picture stay
    // equally long.
    piece.samples.resize(samples, 0.0F);
    m_recorder->add(std::move(piece));
    ++m_framesRecorded;
    if (m_delegate)
        m_delegate->videoSampleCaptured(capturedVideoSeconds());
}

double CaptureService::capturedVideoSeconds() const
{
    // Counts recorded pictures, not elapsed time: at 30 a second, 45 pictures are 1.5 seconds,
    // however long a pause lasted.
    return static_cast<double>(m_framesRecorded) / kFramesPerSecond;
}

void CaptureService::startVideoCapture()
{
    if (m_recording)
        return;
    // An earlier recorder may still be finishing its file; its own worker keeps it alive when this
    // pointer moves on.
    m_recorder = std::make_shared<Recorder>();
    m_recorder->file = captureFolder() / (makeUuid() + ".mp4");
    m_framesRecorded = 0;
    m_paused = false;
    m_recording = true;
    std::weak_ptr<bool> alive = m_alive;
    auto recorder = m_recorder;
    // A copy, so the worker doesn't read a member that the main thread may change.
    auto configuration = m_configuration;
    recorder->worker = std::thread([this, alive, recorder, configuration] {
        std::string failure;
        bool ok = recorder->run(configuration, failure);
        bool cancelled;
        {
            std::lock_guard lock(recorder->mutex);
            cancelled = recorder->cancelled;
        }
        // Covers failed and cancelled recordings alike, so no partial movie is left behind.
        if (!ok) {
            std::error_code ec;
            std::filesystem::remove(recorder->file, ec);
        }
        // The worker touches the service only through this block, which runs on the main loop like
        // the rest of its state.
        RunLoop::main().post([this, alive, recorder, ok, cancelled, failure] {
            if (!alive.lock())
                return;
            if (recorder->worker.joinable())
                recorder->worker.join();
            // A new recording may have started before this result arrived, and its recorder must
            // not be dropped.
            if (m_recorder == recorder)
                m_recorder.reset();
            if (!m_delegate)
                return;
            if (ok)
                m_delegate->videoCaptured(recorder->file.string(), std::nullopt);
            else if (cancelled)
                m_delegate->videoCaptured(std::nullopt, Error(kDomain, kCancelled, "the recording was cancelled"));
            else
                m_delegate->videoCaptured(std::nullopt, Error(kDomain, 1, failure));
        });
    });
    if (m_delegate)
        m_delegate->captureDidStart();
}

void CaptureService::finishRecording(bool cancel)
{
    if (!m_recording || !m_recorder)
        return;
    // Stops tick() from adding pieces. The recorder stays until its result arrives, and a second
    // call returns above, so cancelling after the end has no effect.
    m_recording = false;
    {
        std::lock_guard lock(m_recorder->mutex);
        m_recorder->done = true;
        m_recorder->cancelled = cancel;
    }
    m_recorder->cv.notify_all();
}

void CaptureService::endVideoCapture()
{
    finishRecording(false);
}

void CaptureService::cancelVideoCapture()
{
    finishRecording(true);
}

CapturePoint CaptureService::convertToPointOfInterest(double x, double y, double frameX, double frameY,
    double frameWidth, double frameHeight)
{
    if (frameWidth <= 0 || frameHeight <= 0)
        return { 0.5, 0.5 };
    // For a frame at x 100 and 200 wide, x 150 gives 0.25. Points outside are moved to the nearest
    // edge, and an empty frame gives the centre.
    return { std::clamp((x - frameX) / frameWidth, 0.0, 1.0), std::clamp((y - frameY) / frameHeight, 0.0, 1.0) };
}

void CaptureService::focusAtPointOfInterest(CapturePoint point)
{
    m_pointOfInterest = point;
    // A new point restarts the delay, so of several quick calls only the last one is reported.
    if (m_exposureTimer)
        m_exposureTimer->invalidate();
    std::weak_ptr<bool> alive = m_alive;
    m_exposureTimer = Timer::scheduled(kExposureDelay, false, [this, alive](Timer&) {
        if (alive.lock() && m_delegate)
            m_delegate->exposureDidChange();
    });
}

} // namespace platform::media
