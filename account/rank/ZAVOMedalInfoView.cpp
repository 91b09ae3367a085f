/*
 * Builds a medal card completely in its constructor and then only adds it to the key window or
 * removes it. The backdrop carries the single tap handler, and the card and its contents refuse
 * touches so that taps reach it. Texts are set first, then measured, and the frames follow from
 * the measured sizes. The view must be owned by a shared pointer before it is shown.
 */
#include "account/rank/ZAVOMedalInfoView.h"

#include "account/rank/ZAVOMedalPicture.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/account/UserMedal.h"

#include <algorithm>

ZAVOMedalInfoView::ZAVOMedalInfoView(ui::Rect frame, const std::shared_ptr<UserMedal>& medal)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color::clear());
    m_backdrop = ui::View::make<ui::View>(ui::Rect { 0, 0, frame.width(), frame.height() });
    m_backdrop->setBackgroundColor(ui::Color::black());
    m_backdrop->setAlpha(0.6);
    // Captures the bare pointer: shared ownership does not exist yet inside the constructor, and a
    // strong capture held by the view's own backdrop would form a cycle.
    m_backdrop->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hideView(); }));
    addSubview(m_backdrop);

    const double screenWidth = ui::Screen::main().bounds().width();
    // The screen height picks the fraction, but the top is taken from the frame: a frame 568 high
    // on such a screen gives 113.6, one 667 high on a taller screen 166.75.
    const double top = ui::Screen::main().bounds().height() <= 568 ? frame.height() / 5 : frame.height() / 4;
    m_background = ui::View::make<ui::ImageView>(ui::Rect { screenWidth / 2 - 120, top, 240, 260 });
    m_background->setImage(ui::Image::imageNamed("勋章说明背景"));
    m_background->setUserInteractionEnabled(false);
    addSubview(m_background);

    // Positions from here on are relative to the 240 wide card, not the screen; the 75 wide
    // picture starts at 82.5.
    m_medalView = ui::View::make<ui::ImageView>(ui::Rect { 240 / 2 - 75 / 2.0, 25, 75, 75 });
    m_smallView = ui::View::make<ui::ImageView>(ui::Rect { m_medalView->left(), m_medalView->bottom() + 20, 15, 15 });
    m_nameLabel = ui::View::make<ui::Label>();
    m_nameLabel->setFont(ui::Font::systemFontOfSize(15));
    m_nameLabel->setTextColor(ui::Color::white(0.2));
    m_descLabel = ui::View::make<ui::Label>();
    m_descLabel->setFont(ui::Font::systemFontOfSize(14));
    m_descLabel->setTextColor(ui::Color::white(0.2));
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    // Without a medal the card still appears, with no pictures and empty texts.
    if (medal) {
        ZAVOMedalPicture::show(m_medalView, *medal, medal->iosPic_1());
        // The small picture stays blank when its address cannot be fetched.
        if (ui::ImageLoader::isFetchableURL(medal->iosPic_0()))
            ui::ImageLoader::setImage(m_smallView, medal->iosPic_0());
        m_nameLabel->setText(medal->title());
        m_descLabel->setText(medal->medalDesc());
    }
    ui::Size name = m_nameLabel->sizeThatFits({ 180, 20 });
    // Caps the measured size, so a long name is held to 180 and cannot push the pair past the
    // card's edges.
    name.width = std::min(name.width, 180.0);
    name.height = std::min(name.height, 20.0);
    // The small picture and the name, centred together.
    double pair = m_smallView->width() + 5 + name.width;
    // A name 60 wide makes the pair 15 + 5 + 60 = 80, so the picture starts at 80 and the name at
    // 100.
    m_smallView->setLeft((240 - pair) / 2);
    m_nameLabel->setFrame({ m_smallView->right() + 5, m_smallView->top() - 2, name.width, name.height });
    ui::Size desc = m_descLabel->sizeThatFits({ 200, 40 });
    // The width and height follow the text up to 200 by 40, always from the same left and top.
    m_descLabel->setFrame({ 20, 180, std::min(desc.width, 200.0), std::min(desc.height, 40.0) });
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { m_medalView, m_smallView, m_nameLabel, m_descLabel }) {
        view->setUserInteractionEnabled(false);
        m_background->addSubview(view);
    }
}

void ZAVOMedalInfoView::showMedalInfoView()
{
    // With no key window nothing is shown. shared_from_this() needs a view already held by a
    // shared pointer, as one created with make is.
    if (auto window = ui::Window::keyWindow())
        window->addSubview(shared_from_this());
}

void ZAVOMedalInfoView::hideView()
{
    removeFromSuperview();
}
