/*
 * Builds the launch advertisement and takes it down again. The constructor reads the stored
 * picture, makes the image view and the skip button, lays them out and starts the zoom, so the
 * view is already running before it is added to a window. A tap turns the record's jump type and
 * value into a named action or an outside address. The skip button, the tap and the end of the
 * zoom all finish in removeFromSuperview(), where m_removed lets only the first one through.
 */
#include "frame/startup/ZAVOAdView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/text/Font.h"
#include "service/media/Attachment.h"
#include "service/system/WelcomePicture.h"

ZAVOAdView::ZAVOAdView(ui::Rect frame)
    : ZAVOBaseView(frame)
{
    // Must come before backImgView(): the image view is made once and kept, so a picture found
    // later would not reach it.
    m_welcomePicture = platform::store::Context::defaultContext().findFirst<WelcomePicture>();
    addSubview(backImgView());
    addSubview(skipButton());
    ZAVOAutoLayoutSubViews();
    // A view that is made but never shown therefore has a zoom to stop too; ZAVOFrameRegistration
    // calls removeFromSuperview() on such a view.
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
        // Each link may be missing: no record, no attachment, a null first one, or one without
        // image bytes. The image view then stays without an image, which hasPicture() reports as
        // false.
        if (m_welcomePicture) {
            auto attachments = m_welcomePicture->attachments();
            if (!attachments.empty() && attachments.front())
                bytes = attachments.front()->image();
        }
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
    // In a view 375 wide at the origin the left edge is 375 - 30 - 60 = 285 and the top is 30.
    skipButton()->setFrame({ b.maxX() - 30 - 60, b.minY() + 30, 60, 30 });
}

void ZAVOAdView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    ZAVOAutoLayoutSubViews();
}

void ZAVOAdView::startAnimation()
{
    ui::BasicAnimation zoom;
    zoom.property = ui::AnimatedProperty::Scale;
    zoom.from = { 1.0, 1.0 };
    zoom.to = { kZoomScale, kZoomScale };
    zoom.duration = kZoomDuration;
    zoom.repeatCount = 1;
    // kZoomDuration is one way: 2.5 seconds in and 2.5 back make five before the completion runs.
    zoom.autoreverses = true;
    zoom.curve = ui::AnimationCurve::EaseInOut;
    ZAVOWeakRef<ZAVOAdView> self(this, m_token);
    ui::Animator::add(backImgView(), kZoomKey, zoom, [self](bool finished) {
        if (auto* view = self.get())
            view->animationDidStop(finished);
    });
}

void ZAVOAdView::animationDidStop(bool finished)
{
    (void)finished;
    removeFromSuperview();
}

void ZAVOAdView::viewTap()
{
    // The route comes first because removal may release the last owner of the view, and route()
    // still reads m_welcomePicture.
    route();
    removeFromSuperview();
}

std::optional<ZAVOAdView::Jump> ZAVOAdView::jumpFor(int64_t jumpType, const std::string& value)
{
    switch (jumpType) {
    case 1:
        if (auto board = ZAVOViewControllerTransManage::decimalJumpValue(value))
            return Jump { ZAVOFrameActions::kGotoBoardWithBoardId, { { ZAVOArgumentKeys::kBoardId, *board } }, {} };
        break;
    case 2:
        if (auto page = ZAVOViewControllerTransManage::decimalJumpValue(value)) {
            // "3" is a number but matches neither page, so it leaves by the break and gives
            // nullopt, as text that is no number does.
            if (*page == 1)
                return Jump { ZAVOFrameActions::kGotoAskViewController, {}, {} };
            if (*page == 2)
                return Jump { ZAVOFrameActions::kGoToKnowledgeViewController, {}, {} };
        }
        break;
    case 3:
        if (!value.empty())
            return Jump { ZAVOFrameActions::kGotoWebViewControllerWithUrl, { { ZAVOArgumentKeys::kUrl, value } }, {} };
        break;
    case 4:
        // Only web addresses leave the app; nothing else may open another app.
        if (platform::Url(value).isWebAddress())
            return Jump { {}, {}, value };
        break;
    case 5:
        if (ZAVOViewControllerTransManage::isJumpId(value))
            return Jump { ZAVOFrameActions::kGoToQuestionDetailViewController, { { ZAVOArgumentKeys::kQuestionId, value } }, {} };
        break;
    case 6:
        // The topic route does nothing unless it gets both an id and a type, so the fixed type
        // travels with the id.
        if (ZAVOViewControllerTransManage::isJumpId(value))
            return Jump { ZAVOFrameActions::kGoToTopicDetailViewController, { { ZAVOArgumentKeys::kTopicId, value }, { ZAVOArgumentKeys::kTopicType, int64_t(6) } }, {} };
        break;
    default:
        break;
    }
    return std::nullopt;
}

void ZAVOAdView::route()
{
    if (!m_welcomePicture)
        return;
    auto jump = jumpFor(m_welcomePicture->jumpType(), m_welcomePicture->jumpValue());
    if (!jump)
        return;
    if (!jump->outsideUrl.empty())
        ui::Application::shared().openURL(jump->outsideUrl);
    else
        ZAVOScreenRegistry::shared().perform(jump->action, jump->arguments);
}

void ZAVOAdView::removeFromSuperview()
{
    if (m_removed)
        return;
    // Set before the zoom is stopped, so a completion called during the stop returns at the check
    // above. Nothing resets it: a view that has left cannot be shown and closed a second time.
    m_removed = true;
    ui::Animator::removeAnimation(m_backImgView.get(), kZoomKey);
    ZAVOBaseView::removeFromSuperview();
}
