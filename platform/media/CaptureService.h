#pragma once
// The camera stand-in: a capture service with a preview and movie
// recording. The back camera (0) shows libavfilter's moving "testsrc2"
// pattern, the front camera (1) "smptebars", or both the pictures of the
// configured "camera_source_file"; the microphone a sine tone. The preview
// moves at 15 frames a second on the main run loop's clock; a recording
// encodes exactly those frames (H.264, AAC, MP4) on a worker into
// Library/Caches/kzrp/videoCapture/<UUID>.mp4.
//
// Permissions come from the configuration, as the location stand-in's do:
//   "camera_authorization"  notDetermined | restricted | denied |
//                           authorized (the default)
//   "camera_grant", "microphone_grant"  allow | deny: the user's answers
//                           (a microphone is granted unless denied)
// Events reach the delegate on the main run loop. Main thread only.
#include "platform/foundation/Error.h"
#include "platform/media/VideoFrame.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Timer;
}

namespace platform::media {

enum class CameraAuthorization { NotDetermined, Restricted, Denied, Authorized };

struct CaptureScript {
    CameraAuthorization authorization = CameraAuthorization::Authorized;
    bool cameraGrant = true;
    bool microphoneGrant = true;
    bool microphoneAsked = false;
    std::filesystem::path sourceFile;

    static CaptureScript& current();
    static void resetForTests();
    static CaptureScript fromConfiguration();
    static std::optional<CameraAuthorization> parseAuthorization(const std::string& text);
};

// A point of interest: 0..1 across and down the camera's picture.
struct CapturePoint {
    double x = 0;
    double y = 0;
    bool operator==(const CapturePoint&) const = default;
};

class CaptureServiceDelegate {
public:
    virtual ~CaptureServiceDelegate() = default;
    virtual void captureDidStart() {}
    // Seconds of video captured so far, after each recorded frame.
    virtual void videoSampleCaptured(double seconds) { (void)seconds; }
    virtual void exposureDidChange() {}
    // The path of the finished file, or an error (kDomain/kCancelled for a
    // cancelled recording, whose file is deleted).
    virtual void videoCaptured(const std::optional<std::string>& path, const std::optional<Error>& error) = 0;
};

class CaptureService {
public:
    static constexpr const char* kDomain = "media.capture";
    static constexpr long kCancelled = 100;
    static constexpr int kFramesPerSecond = 15;
    static constexpr int kBackCamera = 0;
    static constexpr int kFrontCamera = 1;

    struct VideoConfiguration {
        int outputFormat = 3; // 4:3
        int width = 320;
        int height = 240;
        int64_t averageBitRate = 500000;
    };

    static CameraAuthorization authorizationStatus();
    // The answer comes on another thread, as the system's does.
    static void requestCameraAccess(std::function<void(bool granted)> answer);
    static void requestRecordPermission(std::function<void(bool granted)> answer);
    static bool microphoneGranted();
    // Answers asked for and not given yet (tests wait for them).
    static int pendingPermissionAnswers();
    // None unless the camera is authorised and the microphone granted.
    static std::unique_ptr<CaptureService> create();
    // The folder recordings go to.
    static std::filesystem::path captureFolder();

    ~CaptureService();
    CaptureService(const CaptureService&) = delete;
    CaptureService& operator=(const CaptureService&) = delete;

    void setDelegate(CaptureServiceDelegate* delegate) { m_delegate = delegate; }
    CaptureServiceDelegate* delegate() const { return m_delegate; }
    bool isCameraDeviceAvailable(int device) const { return device == kBackCamera || device == kFrontCamera; }
    void setCameraDevice(int device);
    int cameraDevice() const { return m_device; }
    void setCameraMode(int mode) { m_cameraMode = mode; }
    void setCameraOrientation(int orientation) { m_orientation = orientation; }
    void setFocusMode(int mode) { m_focusMode = mode; }
    int focusMode() const { return m_focusMode; }
    void setVideoConfiguration(const VideoConfiguration& configuration) { m_configuration = configuration; }
    const VideoConfiguration& videoConfiguration() const { return m_configuration; }

    void startPreview();
    void stopPreview();
    bool isPreviewRunning() const;
    // The picture the preview shows now; nullptr before the first.
    VideoFramePtr previewFrame() const { return m_frame; }
    void setPreviewListener(std::function<void()> listener) { m_previewListener = std::move(listener); }

    void startVideoCapture();
    void pauseVideoCapture() { m_paused = true; }
    void resumeVideoCapture() { m_paused = false; }
    void endVideoCapture();
    void cancelVideoCapture();
    bool isRecording() const { return m_recording; }
    double capturedVideoSeconds() const;

    // A point of the preview in view coordinates as a point of interest
    // (0..1 in both directions) of a preview of `frame`.
    static CapturePoint convertToPointOfInterest(double x, double y, double frameX, double frameY, double frameWidth,
        double frameHeight);
    // Focus, exposure and white balance there; the exposure changes 0.3 s later.
    void focusAtPointOfInterest(CapturePoint point);
    std::optional<CapturePoint> pointOfInterest() const { return m_pointOfInterest; }

private:
    CaptureService();
    struct Recorder;
    void tick();
    void openSource();
    VideoFramePtr nextPicture();
    void finishRecording(bool cancel);

    CaptureServiceDelegate* m_delegate = nullptr;
    int m_device = kBackCamera;
    int m_cameraMode = 0;
    int m_orientation = 0;
    int m_focusMode = 0;
    VideoConfiguration m_configuration;
    struct Sources;
    std::unique_ptr<Sources> m_sources;
    std::shared_ptr<Timer> m_previewTimer;
    std::shared_ptr<Timer> m_exposureTimer;
    std::function<void()> m_previewListener;
    VideoFramePtr m_frame;
    std::shared_ptr<Recorder> m_recorder;
    bool m_recording = false;
    bool m_paused = false;
    int64_t m_framesRecorded = 0;
    std::optional<CapturePoint> m_pointOfInterest;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform::media
