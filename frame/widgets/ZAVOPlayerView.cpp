#include "frame/widgets/ZAVOPlayerView.h"

#include "frame/router/ZAVOScreenRegistry.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"

ZAVOPlayerView::ZAVOPlayerView(ui::Rect frame, std::string videoUrl, std::string coverUrl, bool isLocalPath)
    : ZAVOBaseView(frame)
    , m_videoUrl(std::move(videoUrl))
    , m_coverUrl(std::move(coverUrl))
    , m_isLocalPath(isLocalPath)
{
    setBackgroundColor(ui::Color(0, 0, 0, 1));
    setClipsToBounds(true);
    m_coverView = View::make<ui::ImageView>(bounds());
    m_coverView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_coverView->setClipsToBounds(true);
    addSubview(m_coverView);
    if (ui::ImageLoader::isFetchableURL(m_coverUrl))
        ui::ImageLoader::setImage(m_coverView, m_coverUrl, ui::Image::imageNamed("图片默认"));
    else
        m_coverView->setImage(ui::Image::imageNamed("图片默认"));
    m_playButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_playButton->setImage(ui::Image::imageNamed("video_play"), ui::ControlState::Normal);
    m_playButton->setFrame({ 0, 0, 60, 60 });
    // The button belongs to this view; its action goes with the view.
    m_playButton->addAction([this](ui::Control&) { play(); }, ui::ControlEvent::TouchUpInside);
    addSubview(m_playButton);
    setNeedsLayout();
}

ZAVOPlayerView::~ZAVOPlayerView()
{
    m_playButton->removeAllActions();
}

void ZAVOPlayerView::layoutSubviews()
{
    m_coverView->setFrame(bounds());
    m_playButton->setCenter({ bounds().size.width / 2, bounds().size.height / 2 });
}

void ZAVOPlayerView::play()
{
    bool started = ZAVOScreenRegistry::shared().perform("playVideo",
        { { "videoUrl", m_videoUrl }, { "isLocalPath", m_isLocalPath } });
    if (!started)
        return;
    m_playing = true;
    m_playButton->setHidden(true);
}

void ZAVOPlayerView::pause()
{
    if (m_playing)
        ZAVOScreenRegistry::shared().perform("pauseVideo", { { "videoUrl", m_videoUrl } });
    m_playing = false;
    m_playButton->setHidden(false);
}
