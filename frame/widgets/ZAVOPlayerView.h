#pragma once
// ZAVOPlayerView: an inline video player in a post: the cover picture with
// a play button over it. Tapping play starts the video; pause() stops it
// and shows the play button again.
//
// This is the player's outline: playing belongs to the music and video
// part of the app, reached by the named action "playVideo" of the screen
// registry (with "videoUrl" and "isLocalPath"); until that part is there
// the registry logs "not built yet: playVideo" and the cover stays.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <string>

class ZAVOPlayerView : public ZAVOBaseView {
public:
    ZAVOPlayerView(ui::Rect frame, std::string videoUrl, std::string coverUrl, bool isLocalPath);
    ~ZAVOPlayerView() override;

    const std::string& videoUrl() const { return m_videoUrl; }
    const std::string& coverUrl() const { return m_coverUrl; }
    bool isLocalPath() const { return m_isLocalPath; }
    bool isPlaying() const { return m_playing; }

    // Starts playing (the play button's action).
    void play();
    void pause();

    const std::shared_ptr<ui::ImageView>& coverView() const { return m_coverView; }
    const std::shared_ptr<ui::Button>& playButton() const { return m_playButton; }

    std::string className() const override { return "ZAVOPlayerView"; }

protected:
    void layoutSubviews() override;

private:
    std::string m_videoUrl;
    std::string m_coverUrl;
    bool m_isLocalPath;
    bool m_playing = false;
    std::shared_ptr<ui::ImageView> m_coverView;
    std::shared_ptr<ui::Button> m_playButton;
};
