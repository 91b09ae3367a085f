/*
 * Shows the stored welcome picture over the given frame while it slowly zooms, and goes away when
 * the zoom ends, on skip, or on a tap. The constructor reads the picture from the store, builds
 * the subviews from it and starts the animation. A tap first follows the picture's jump type and
 * value to a screen or web address, then closes the view. The ways out all meet in
 * removeFromSuperview, which does its work once.
 */
#include "frame/ZAVOAdView.h"

#include "frame/ZAVOScreenRegistry.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "service/media/Attachment.h"
#include "service/system/WelcomePicture.h"

#include <charconv>

namespace {

// A board or page number: decimal digits only (a leading "+" allowed).
std::optional<int64_t> decimalJumpValue(const std::string& value)
{
    // 19 characters are enough for the largest int64_t, 9223372036854775807. A leading "+" counts
    // towards them.
    if (value.empty() || value.size() > 19)
        return std::nullopt;
    const char* first = value.data();
    const char* last = first + value.size();
    if (*first == '+')
        ++first;
    int64_t number = 0;
    auto [end, error] = std::from_chars(first, last, number);
    // Rejects overflow and anything left over: "12a" stops at the "a", so end is not last. The "+"
    // is skipped above because from_chars does not accept one.
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return number;
}

bool isJumpId(const std::string& value)
{
    if (value.empty())
        return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they could be
    // negative and fall below 0x20.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

bool isWebAddress(const std::string& value)
{
    platform::Url url(value);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().empty();
}

} // namespace

ZAVOAdView::ZAVOAdView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    // Has to precede backImgView(), which takes the image from it once, on first use.
    m_welcomePicture = platform::store::Context::defaultContext().findFirst<WelcomePicture>();
    addSubview(backImgView());
    addSubview(skipButton());
    ZAVOAutoLayoutSubViews();
    startAnimation();
    // The view owns the tap's recogniser and its block.
    setViewTapBlock([this] { viewTap(); });
}

ZAVOAdView::~ZAVOAdView() = default;

const std::shared_ptr<ui::ImageView>& ZAVOAdView::backImgView()
{
    if (!m_backImgView) {
        m_backImgView = ui::View::make<ui::ImageView>();
        m_backImgView->setBackgroundColor(ui::Color::clear());
        m_backImgView->setContentMode(ui::ContentMode::ScaleToFill);
        std::optional<platform::store::Data> bytes;
        if (m_welcomePicture) {
            auto attachments = m_welcomePicture->attachments();
            if (!attachments.empty() && attachments.front())
                bytes = attachments.front()->image();
        }
        // Without a picture, an attachment or bytes, the image stays unset and hasPicture()
        // returns false.
        if (bytes)
            m_backImgView->setImage(ui::Image::imageWithData(std::string(bytes->begin(), bytes->end())));
    }
    return m_backImgView;
}

const std::shared_ptr<ui::Button>& ZAVOAdView::skipButton()
{
    if (!m_skipButton) {
        m_skipButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_skipButton->setBackgroundColor(ui::Color(0, 0, 0, 0.3));
        m_skipButton->setBorderWidth(2);
        m_skipButton->setBorderColor(ui::Color(1, 1, 1, 0.3));
        m_skipButton->setCornerRadius(15);
        m_skipButton->setTitle("跳过");
        m_skipButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        m_skipButton->setTitleColor(ui::Color::whiteColor());
        m_skipButton->removeAllActions();
        // The view owns its button.
        m_skipButton->addAction([this](ui::Control&) { removeFromSuperview(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_skipButton;
}

bool ZAVOAdView::hasPicture() { return backImgView()->image() != nullptr; }

void ZAVOAdView::ZAVOAutoLayoutSubViews()
{
    ui::Rect b = bounds();
    backImgView()->setFrame(b);
    // The right edge stays 30 from the view's edge: in a view 375 wide at the origin, x is 285 and
    // the button ends at 345.
    skipButton()->setFrame({ b.maxX() - 30 - 60, b.minY() + 30, 60, 30 });
}

void ZAVOAdView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    ZAVOAutoLayoutSubViews();
}

// The zoom also serves as the display timer, since its end closes the view. The completion goes
// through a weak reference because it may run after the view has gone.
void ZAVOAdView::startAnimation()
{
    ui::BasicAnimation zoom;
    zoom.property = ui::AnimatedProperty::Scale;
    zoom.from = { 1.0, 1.0 };
    zoom.to = { kZoomScale, kZoomScale };
    zoom.duration = kZoomDuration;
    zoom.repeatCount = 1;
    zoom.autoreverses = true;
    zoom.curve = ui::AnimationCurve::EaseInOut;
    ZAVOWeakRef<ZAVOAdView> self(this, m_token);
    ui::Animator::add(backImgView(), kZoomKey, zoom, [self](bool finished) {
        if (auto* view = self.get())
            view->animationDidStop(finished);
    });
}

// Finished or cut short, the end of the zoom closes the view.
void ZAVOAdView::animationDidStop(bool finished)
{
    (void)finished;
    removeFromSuperview();
}

void ZAVOAdView::viewTap()
{
    // Routes while the view is still in place, as removal may drop its last owner.
    route();
    removeFromSuperview();
}

// The jump type decides how the value is read: a number for 1 and 2, an address for 3 and 4, an id
// for 5 and 6. A value that fails its check, or an unknown type, opens nothing, and viewTap still
// closes the view.
void ZAVOAdView::route()
{
    if (!m_welcomePicture)
        return;
    const std::string value = m_welcomePicture->jumpValue();
    auto& registry = ZAVOScreenRegistry::shared();
    switch (m_welcomePicture->jumpType()) {
    case 1:
        if (auto board = decimalJumpValue(value))
            registry.perform("gotoBoardWithBoardId", { { "boardId", *board } });
        break;
    case 2:
        // Just two pages exist here; a number such as 3 parses but goes nowhere.
        if (auto page = decimalJumpValue(value)) {
            if (*page == 1)
                registry.perform("gotoAskViewController");
            else if (*page == 2)
                registry.perform("goToKnowledgeViewController");
        }
        break;
    case 3:
        if (!value.empty())
            registry.perform("gotoWebViewControllerWithUrl", { { "url", value } });
        break;
    case 4:
        // Only web addresses leave the app; nothing else may open another app.
        if (isWebAddress(value))
            ui::Application::shared().openURL(value);
        break;
    case 5:
        if (isJumpId(value))
            registry.perform("goToQuestionDetailViewControllerWithQuestionId", { { "questionId", value } });
        break;
    case 6:
        if (isJumpId(value))
            registry.perform("goToTopicDetailViewControllerWithTopicId", { { "topicId", value }, { "topicType", int64_t(6) } });
        break;
    default:
        break;
    }
}

void ZAVOAdView::removeFromSuperview()
{
    if (m_removed)
        return;
    // Set before the animation is removed: should that run the completion, animationDidStop comes
    // back here and must find the work already claimed.
    m_removed = true;
    ui::Animator::removeAnimation(m_backImgView.get(), kZoomKey);
    ZAVOBaseView::removeFromSuperview();
}
