/*
 * Stacks an image or a red text over a small grey caption and takes its own size from the two. The
 * accessors build each subview on first use, and the constructor adds all three. layoutViews()
 * then shows the upper one that applies, so the other stays hidden.
 */
#include "frame/widgets/ZAVOToolsActionSmallView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/images/Image.h"

#include <algorithm>

ZAVOToolsActionSmallView::ZAVOToolsActionSmallView(std::optional<std::string> title,
    std::optional<std::string> imageName, std::optional<std::string> ctitle)
    : ZAVOBaseView(ui::Rect {})
    , m_title(std::move(title))
    , m_imageName(std::move(imageName))
    , m_ctitle(std::move(ctitle))
{
    // The accessors read the stored title, image name and text, so these must be set before the
    // first call.
    addSubview(titleLabel());
    addSubview(imgeView());
    addSubview(ctitleLabel());
    layoutViews();
}

const std::shared_ptr<ui::ImageView>& ZAVOToolsActionSmallView::imgeView()
{
    if (!m_imgeView) {
        m_imgeView = ui::View::make<ui::ImageView>();
        if (m_imageName)
            m_imgeView->setImage(ui::Image::imageNamed(*m_imageName));
        m_imgeView->sizeToFit();
        // Hidden until layoutViews() picks it; without an image name it stays so.
        m_imgeView->setHidden(true);
    }
    return m_imgeView;
}

const std::shared_ptr<ui::Label>& ZAVOToolsActionSmallView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = ui::View::make<ui::Label>();
        m_titleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        m_titleLabel->setTextColor(ZAVOColor::purpleGrey());
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_titleLabel->setText(m_title.value_or(""));
        m_titleLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_titleLabel, { 0, 0 }));
    }
    return m_titleLabel;
}

const std::shared_ptr<ui::Label>& ZAVOToolsActionSmallView::ctitleLabel()
{
    if (!m_ctitleLabel) {
        m_ctitleLabel = ui::View::make<ui::Label>();
        m_ctitleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 17));
        m_ctitleLabel->setTextColor(ui::Color(1.0, 0.3, 0.3));
        m_ctitleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_ctitleLabel->setText(m_ctitle.value_or(""));
        m_ctitleLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*m_ctitleLabel, { 0, 0 }));
        m_ctitleLabel->setHidden(true);
    }
    return m_ctitleLabel;
}

// Only the label gets a new size here; the view keeps its own size until layoutViews() runs again.
void ZAVOToolsActionSmallView::setCtitle(std::optional<std::string> ctitle)
{
    m_ctitle = std::move(ctitle);
    auto& label = ctitleLabel();
    label->setText(m_ctitle.value_or(""));
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
}

void ZAVOToolsActionSmallView::layoutViews()
{
    std::shared_ptr<ui::View> top;
    // An image name wins over the text, even when both were given.
    if (m_imageName)
        top = imgeView();
    else
        top = ctitleLabel();
    auto& caption = titleLabel();
    // The wider of the two sets the width: an image of 30 over a caption of 48 gives 48, with both
    // centred at 24.
    double w = std::max(top->width(), caption->width());
    // The height is kept for now, as it follows from the caption's bottom, known only after both
    // are placed.
    setSize({ w, height() });
    top->setHidden(false);
    top->setTop(0);
    top->setCenterX(w / 2);
    // The upper view must be at its place first, since the caption hangs from its bottom.
    caption->setTop(top->bottom() + kCaptionGap);
    caption->setCenterX(w / 2);
    setHeight(caption->bottom());
}
