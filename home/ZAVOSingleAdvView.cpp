/*
 * Builds a banner of one picture with a tag laid over it, showing a bundled placeholder first and
 * loading the real picture once a URL is set.
 */
#include "home/ZAVOSingleAdvView.h"

#include "home/ZAVOHomeFeedTags.h"
#include "home/ZAVOHomePicture.h"
#include "platform/ui/core/Screen.h"

ZAVOSingleAdvView::ZAVOSingleAdvView()
    : ZAVOBaseView(ui::Rect { 0, 0, ui::Screen::main().bounds().width() - 10, kHeight })
{
    m_advImgView = ui::View::make<ui::ImageView>(bounds());
    m_advImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill can scale the picture past the view's edges, so the overflow must be cut.
    m_advImgView->setClipsToBounds(true);
    m_advImgView->setImage(ui::Image::imageNamed("图片默认"));
    addSubview(m_advImgView);

    m_tagButton = ZAVOHomeFeedTags::tagButton("推广", ui::Color::rgb(255, 200, 0), { 0, 10, 40, 22 });
    // Replaces the provisional x of 0.
    m_tagButton->setRight(width() - 10);
    addSubview(m_tagButton);
}

void ZAVOSingleAdvView::setAdvPicUrl(std::string url)
{
    // After this move url is spent, so the load reads the member.
    m_advPicUrl = std::move(url);
    // The link's picture stays out of the disk cache: these change often.
    ZAVOHomePicture::load(m_advImgView, m_advPicUrl, "图片默认", true);
}
