#pragma once
// ZAVOPlayerView: plays one short video inside a page. With a cover it waits
// behind the cover picture and the play button until tapped; a remote video
// is downloaded into the video cache first, the ring around the button
// filling with the bytes, and its VideoCache row recorded. Without a cover
// it starts at once, loops and ignores taps (the composer's preview). It
// pauses when the app resigns active and plays again when it comes back.
//
// A video that cannot be played brings the cover and the play button back
// with "视频播放失败"; a tap tries again. Local paths play only when they
// are regular files inside the app's folder; remote videos only from http
// and https addresses, each cached under the MD5 of its address.
#include "frame/base/ZAVOBaseView.h"
#include "frame/widgets/ZAVOProgressRing.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayer.h"
#include "platform/media/views/MoviePlayerView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "service/media/VideoCache.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class ZAVOPlayerView : public ZAVOBaseView {
public:
    static constexpr const char* kPlaybackFailedText = "视频播放失败";

    // An empty `coverUrl` is no cover.
    ZAVOPlayerView(ui::Rect frame, std::string videoUrl, std::string coverUrl, bool isLocalPath);
    ~ZAVOPlayerView() override;

    const std::string& videoUrl() const { return m_videoUrl; }
    const std::string& coverUrl() const { return m_coverUrl; }
    bool isLocalPath() const { return m_isLocalPath; }
    bool withCover() const { return m_withCover; }
    bool playEnd() const { return m_playEnd; }
    bool playPause() const { return m_playPause; }
    // The player exists and plays.
    bool isPlaying() const;

    void play();
    void pause();
    // A fresh player view, the video from the cache, a download or the file.
    void videoPlay();
    void startplay(const std::string& path);
    // Sized by the still of the clip (decoded on a worker), the player
    // starts; no still is the failure.
    void showStill(const std::shared_ptr<ui::Image>& still);
    void downVideo(const std::string& urlString, const std::string& fileName);
    void playTouch(ui::GestureRecognizer& recognizer);
    void moviePlayDidEnd();

    // The picture at 0.1 s, turned as the video is shown, no larger than
    // the screen's pixels (its shape kept); nullptr when the file holds no
    // picture.
    static std::shared_ptr<ui::Image> thumbnailImageForVideo(const std::string& path);
    // Stills on their way from a worker (a picture load still to come).
    static size_t pendingStillCount();
    // Tests: told of every still decoded, and whether on the main loop.
    static std::function<void(bool onMainLoop)>& stillDecodeObserverForTests();
    // The cache file name of an address: MD5 of the address plus its
    // extension (letters and digits only, else ".mp4").
    static std::string cacheFileName(const std::string& urlString);

    const std::shared_ptr<ui::ImageView>& coverImageview() const { return m_coverImageview; }
    const std::shared_ptr<ui::ImageView>& playBtnView() const { return m_playBtnView; }
    const std::shared_ptr<ZAVOProgressRing>& progressLayer() const { return m_progressLayer; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGestyreRecognizer() const { return m_tapGestyreRecognizer; }
    const std::shared_ptr<platform::media::MoviePlayerView>& playerView() const { return m_playerView; }
    const std::shared_ptr<platform::media::MoviePlayer>& player() const { return m_player; }
    const VideoCache::Ptr& vcache() const { return m_vcache; }
    const std::shared_ptr<ui::Label>& failureLabel() const { return m_failureLabel; }

    std::string className() const override { return "ZAVOPlayerView"; }

protected:
    void layoutSubviews() override;

private:
    void showFailure();
    void applicationWillEnterForeground();
    bool isPlayableLocalFile(const std::filesystem::path& path) const;

    std::string m_videoUrl;
    std::string m_coverUrl;
    bool m_isLocalPath;
    bool m_withCover;
    bool m_playEnd = false;
    bool m_playPause = false;
    std::shared_ptr<ui::ImageView> m_coverImageview;
    std::shared_ptr<ui::ImageView> m_playBtnView;
    std::shared_ptr<ZAVOProgressRing> m_progressLayer;
    std::shared_ptr<ui::TapGestureRecognizer> m_tapGestyreRecognizer;
    std::shared_ptr<ui::Label> m_failureLabel;
    std::shared_ptr<platform::media::MoviePlayerView> m_playerView;
    std::shared_ptr<platform::media::MoviePlayer> m_player;
    VideoCache::Ptr m_vcache;
    platform::NotificationCenter::Token m_resignObserver;
    platform::NotificationCenter::Token m_foregroundObserver;
    // Goes with the view: work posted from the constructor checks it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
