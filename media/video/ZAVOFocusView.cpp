/*
 * Shows a ring image and runs its animations in three stages. startAnimation() sets the large,
 * clear starting look and animates to normal, and the completion of that run adds the endless
 * pulse. stopAnimation() replaces whatever is running with a shrink and then takes the view out of
 * its superview, so the owner has to add it again before the next start.
 */
#include "media/video/ZAVOFocusView.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/images/Image.h"

ZAVOFocusView::ZAVOFocusView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    setBackgroundColor(ui::Color(0, 0, 0, 0));
    setContentMode(ui::ContentMode::ScaleToFill);
    m_focuRingView = View::make<ui::ImageView>(ui::Rect { 0, 0, frame.width(), frame.height() });
    m_focuRingView->setImage(ui::Image::imageNamed("capture_focus"));
    addSubview(m_focuRingView);
    setFrame({ frame.x(), frame.y(), m_focuRingView->frame().width(), m_focuRingView->frame().height() });
    // Touches go through the ring to the view below, which takes the taps.
    setUserInteractionEnabled(false);
}

ZAVOFocusView::~ZAVOFocusView()
{
    ui::Animator::removeAllAnimations(this);
}

void ZAVOFocusView::startAnimation()
{
    ui::Animator::removeAllAnimations(this);
    setTransform(ui::AffineTransform::scale(1.4, 1.4));
    setAlpha(0);
    // This needs the view to be held by a shared_ptr already, so it cannot be called from a
    // constructor.
    auto self = std::static_pointer_cast<ZAVOFocusView>(shared_from_this());
    std::weak_ptr<ZAVOFocusView> weak = self;
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseIn;
    ui::Animator::animate(0.4, 0, options,
        [self] {
            self->setTransform(ui::AffineTransform());
            self->setAlpha(1);
        },
        [weak](bool finished) {
            auto view = weak.lock();
            // A run that was cut short by a stop or a new start must not add its pulse on top of
            // what replaced it.
            if (!view || !finished)
                return;
            ui::BasicAnimation pulse;
            pulse.property = ui::AnimatedProperty::Scale;
            pulse.from = { 1, 1 };
            pulse.to = { 1.1, 1.1 };
            pulse.duration = 0.4;
            // The pulse has no end of its own; it runs until the animations of this view are
            // removed.
            pulse.repeatCount = ui::Animator::kInfinity;
            pulse.autoreverses = true;
            ui::Animator::add(view, "pulse", pulse);
        });
}

void ZAVOFocusView::stopAnimation()
{
    ui::Animator::removeAllAnimations(this);
    auto self = std::static_pointer_cast<ZAVOFocusView>(shared_from_this());
    std::weak_ptr<ZAVOFocusView> weak = self;
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseOut;
    ui::Animator::animate(0.2, 0, options,
        [self] {
            self->setTransform(ui::AffineTransform::scale(0.1, 0.1));
            self->setAlpha(0);
        },
        [weak](bool) {
            if (auto view = weak.lock())
                view->removeFromSuperview();
        });
}
