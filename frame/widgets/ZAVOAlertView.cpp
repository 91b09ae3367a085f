/*
 * Lays a content view and its close button over the whole screen; the button and the tap block
 * both end in disMiss.
 */
#include "frame/widgets/ZAVOAlertView.h"

#include "platform/ui/core/Screen.h"

ZAVOAlertView::ZAVOAlertView(std::shared_ptr<ui::View> subView)
    : ZAVOBaseView(ui::Screen::main().bounds())
    , m_subView(std::move(subView))
{
    setBackgroundColor(ui::Color::white(0, 0.6));
    if (m_subView)
        addSubview(m_subView);
    auto image = ui::Image::imageNamed("关闭");
    // Without the picture the button still gets a 30 x 30 area to tap.
    m_closeButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, image ? image->size().width : 30, image ? image->size().height : 30 });
    m_closeButton->setImage(image);
    m_closeButton->removeAllActions();
    // The button belongs to the popup, so its action may hold the popup.
    m_closeButton->addAction([this](ui::Control&) { disMiss(); }, ui::ControlEvent::TouchUpInside);
    addSubview(m_closeButton);
    setViewTapBlock([this] { disMiss(); });
    layoutSubviews();
}

void ZAVOAlertView::layoutSubviews()
{
    if (!m_subView) {
        m_closeButton->setHidden(true);
        return;
    }
    // The content is centred first, because the button takes its place from the content's edges.
    m_subView->setCenter({ bounds().width() / 2, bounds().height() / 2 });
    m_closeButton->setCenter({ m_subView->right(), m_subView->top() });
}

void ZAVOAlertView::disMiss()
{
    // Leaving the parent may drop the last other reference to the popup; this one keeps it alive
    // while m_subView is still used below.
    auto keep = shared();
    removeFromSuperview();
    if (m_subView)
        m_subView->removeFromSuperview();
    m_subView.reset();
}
