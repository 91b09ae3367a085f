/*
 * Plays a looping run of frame images in an image view that fills the view when it is built. The
 * animation starts in the constructor and neither showing nor dismissing touches it, so one
 * instance can be moved from parent to parent. The shared instance is made on first use and kept
 * for good.
 */
#include "frame/base/ZAVOLoadingView.h"

#include <mutex>
#include <string>

ZAVOLoadingView::ZAVOLoadingView(ui::Rect frame) : ZAVOBaseView(frame)
{
    // A frame whose image is not found is skipped, so the list can be shorter than sixteen.
    for (int i = 1; i <= 16; ++i)
        if (auto image = ui::Image::imageNamed("loading" + std::to_string(i)))
            m_imgNameArray.push_back(image);
    setBackgroundColor(ui::Color::clear());
    m_imageView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, width(), height() });
    m_imageView->setClipsToBounds(true);
    m_imageView->setBackgroundColor(ui::Color::clear());
    addSubview(m_imageView);
    m_imageView->setAnimationImages(m_imgNameArray);
    m_imageView->setAnimationDuration(0.45);
    m_imageView->setAnimationRepeatCount(0);
    m_imageView->startAnimating();
}

void ZAVOLoadingView::showInView(const std::shared_ptr<ui::View>& parent)
{
    if (!parent)
        return;
    parent->addSubview(shared());
    // Brings it to the front even if it was already a child of this parent.
    parent->bringSubviewToFront(this);
    // Centred from the parent's present size, so the parent should have its size by now.
    setLeft((parent->width() - width()) / 2);
    setTop((parent->height() - height()) / 2);
    // Equal flexible margins keep the view centred at its size.
    setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleRightMargin
        | ui::AutoresizingMask::FlexibleTopMargin | ui::AutoresizingMask::FlexibleBottomMargin);
}

void ZAVOLoadingView::dismiss() { removeFromSuperview(); }

std::shared_ptr<ZAVOLoadingView> ZAVOLoadingView::sharedView()
{
    static std::once_flag once;
    static std::shared_ptr<ZAVOLoadingView> view;
    std::call_once(once, [] { view = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, 60, 60 }); });
    return view;
}

void ZAVOLoadingView::showSharedInView(const std::shared_ptr<ui::View>& parent) { sharedView()->showInView(parent); }
void ZAVOLoadingView::dismissShared() { sharedView()->dismiss(); }
