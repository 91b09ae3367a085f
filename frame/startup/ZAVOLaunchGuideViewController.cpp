/*
 * Builds a full-screen pager of pictures with page dots and two buttons laid over it, and sends
 * each button's tap to a screen made by name. The getters create their view on first call and hand
 * back the same one afterwards, so viewDidLoad and later callers share them. Scrolling reports
 * back to this controller, which turns the offset into the current dot. Both taps end in
 * presentInNavigation, which does nothing further when the registry makes no screen.
 */
#include "frame/startup/ZAVOLaunchGuideViewController.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"

#include <cmath>

namespace {

const ui::Color kRed = ui::Color(1.0, 0.3, 0.3, 1.0);

} // namespace

ZAVOLaunchGuideViewController::ZAVOLaunchGuideViewController() = default;

ZAVOLaunchGuideViewController::~ZAVOLaunchGuideViewController() = default;

namespace {
// One list serves both the static decoding call, which has no controller yet, and the controller's
// own copy, so the picture decoded ahead is the one the first page asks for.
const std::vector<std::string>& guidePictureNames()
{
    static const std::vector<std::string> names { "yd-1", "yd-2", "yd-3", "yd-4" };
    return names;
}
} // namespace

const std::vector<std::string>& ZAVOLaunchGuideViewController::pictureNameArray()
{
    if (m_pictureNameArray.empty())
        m_pictureNameArray = guidePictureNames();
    return m_pictureNameArray;
}

// The worker's lambda holds the image by shared pointer, so it stays alive until decoding ends.
// The surface itself is thrown away: the call matters only for the pixels it leaves in the cached
// image. A missing picture queues no work.
void ZAVOLaunchGuideViewController::decodeFirstPictureAhead()
{
    // Named images are cached: the worker decodes the one the first page
    // shows, and drawing it waits only for what is left of that.
    if (auto image = ui::Image::imageNamed(guidePictureNames().front()))
        platform::DispatchQueue::global().async([image] { (void)image->surface(); });
}

// The delegate pointer shares ownership with the controller but points at its ScrollViewDelegate
// base. shared_from_this needs the controller to be owned by a shared_ptr already.
const std::shared_ptr<ui::ScrollView>& ZAVOLaunchGuideViewController::scrollView()
{
    if (!m_scrollView) {
        ui::Size screen = ZAVOScreen::size();
        m_scrollView = ui::View::make<ui::ScrollView>(view()->bounds());
        // On a 375-point wide screen the content is 375 * 4 = 1500 points wide, so the offset runs
        // from 0 to 1125. A fifth picture name would get a dot and an image view, but lie beyond
        // the reach of the pager; change kPageCount together with the names.
        m_scrollView->setContentSize({ screen.width * kPageCount, screen.height });
        m_scrollView->setPagingEnabled(true);
        m_scrollView->setBounces(false);
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        // The scroll view holds its delegate weakly; the guide outlives it.
        m_scrollView->setDelegate(std::shared_ptr<ui::ScrollViewDelegate>(shared_from_this(), this));
    }
    return m_scrollView;
}

const std::shared_ptr<ui::PageControl>& ZAVOLaunchGuideViewController::pageControl()
{
    if (!m_pageControl) {
        ui::Size screen = ZAVOScreen::size();
        m_pageControl = ui::View::make<ui::PageControl>(
            ui::Rect { screen.width / 4, screen.height * 15 / 18, screen.width / 4, screen.height / 17 });
        // This replaces the x given in the frame and keeps the width: on a 375-point screen the
        // dots are 93.75 wide and centred at 187.5.
        m_pageControl->setCenterX(screen.width / 2);
        m_pageControl->setNumberOfPages(static_cast<int>(pictureNameArray().size()));
        m_pageControl->setPageIndicatorTintColor(ui::Color::white(1, 0.4));
        m_pageControl->setCurrentPageIndicatorTintColor(ui::Color::whiteColor());
        // The dots only display the page. No handler here would move the pager if a touch changed
        // them.
        m_pageControl->setUserInteractionEnabled(false);
    }
    return m_pageControl;
}

std::shared_ptr<ui::Button> ZAVOLaunchGuideViewController::makeButton(const std::string& title, const ui::Color& titleColor,
    const ui::Color& highlightedTitleColor, const ui::Color& background, const ui::Color& highlightedBackground)
{
    ui::Size screen = ZAVOScreen::size();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // The x of 0 is provisional; each caller then places the button against the middle of the
    // screen. Both sides come from the width, so a 375-point screen gives 131.25 by 45.
    button->setFrame({ 0, screen.height * 16 / 18, screen.width * 0.35, screen.width * 0.12 });
    button->setCornerRadius(5);
    button->setBorderColor(ui::Color::whiteColor());
    button->setBorderWidth(1);
    // Without clipping, the square background picture would cover the rounded corners.
    button->setClipsToBounds(true);
    button->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    button->setTitle(title);
    button->setTitleColor(titleColor);
    button->setTitleColor(highlightedTitleColor, ui::ControlState::Highlighted);
    button->setBackgroundImage(UIImageImageColor::imageWithColor(background));
    button->setBackgroundImage(UIImageImageColor::imageWithColor(highlightedBackground), ui::ControlState::Highlighted);
    return button;
}

std::shared_ptr<ZAVOLaunchGuideViewController> ZAVOLaunchGuideViewController::self()
{
    return std::static_pointer_cast<ZAVOLaunchGuideViewController>(shared_from_this());
}

const std::shared_ptr<ui::Button>& ZAVOLaunchGuideViewController::leftButton()
{
    if (!m_leftButton) {
        m_leftButton = makeButton("立即登录", kRed, ui::Color::whiteColor(), ui::Color::whiteColor(), kRed);
        // At a width of 375 the right edge lands on 177.5, and the other button starts at 197.5,
        // which leaves a gap of 20 points around the middle.
        m_leftButton->setRight(ZAVOScreen::width() / 2 - 10);
        m_leftButton->addTarget(self(), &ZAVOLaunchGuideViewController::leftButtonOnClick, ui::ControlEvent::TouchUpInside);
    }
    return m_leftButton;
}

const std::shared_ptr<ui::Button>& ZAVOLaunchGuideViewController::rightButton()
{
    if (!m_rightButton) {
        m_rightButton = makeButton("随便逛逛", ui::Color::whiteColor(), kRed, kRed, ui::Color::whiteColor());
        m_rightButton->setLeft(ZAVOScreen::width() / 2 + 10);
        m_rightButton->addTarget(self(), &ZAVOLaunchGuideViewController::rightButtonOnClick, ui::ControlEvent::TouchUpInside);
    }
    return m_rightButton;
}

void ZAVOLaunchGuideViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    addPicture();
    view()->addSubview(scrollView());
    view()->addSubview(pageControl());
    // The buttons go in after the full-screen pager, so they lie above it and get their taps
    // before it does.
    view()->addSubview(leftButton());
    view()->addSubview(rightButton());
}

void ZAVOLaunchGuideViewController::addPicture()
{
    ui::Size screen = ZAVOScreen::size();
    const auto& names = pictureNameArray();
    for (size_t i = 0; i < names.size(); ++i) {
        auto imageView = ui::View::make<ui::ImageView>(ui::Rect { double(i) * screen.width, 0, screen.width, screen.height });
        imageView->setImage(ui::Image::imageNamed(names[i]));
        scrollView()->addSubview(imageView);
    }
}

void ZAVOLaunchGuideViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    double width = ZAVOScreen::width();
    // Truncation lights a dot only once its page has fully arrived: at a width of 375, offset 374
    // is still page 0 and 375 is page 1. The member is tested instead of calling pageControl(), so
    // a scroll event that comes early does not build the dots. The width check avoids a division
    // by zero.
    if (width > 0 && m_pageControl)
        m_pageControl->setCurrentPage(static_cast<int>(std::trunc(scrollView.contentOffset().x / width)));
}

void ZAVOLaunchGuideViewController::leftButtonOnClick() { presentInNavigation(kLoginScreen); }

void ZAVOLaunchGuideViewController::rightButtonOnClick() { presentInNavigation(kLifeStageScreen); }

void ZAVOLaunchGuideViewController::presentInNavigation(const std::string& screenName)
{
    auto screen = ZAVOScreenRegistry::shared().makeScreen(screenName);
    if (!screen)
        return;
    // The new screen becomes the root of its own navigation stack, and the bar is hidden before
    // presenting so that it is not seen during the animation.
    auto navigation = ui::ViewController::make<ui::NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    presentViewController(navigation, true);
}
