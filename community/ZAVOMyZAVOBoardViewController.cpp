/*
 * Makes the page's two parts on demand and stacks them under the title bar. The button comes
 * first, because the board view's height is taken from the button's top edge, so asking for
 * myboardView also makes the button. viewDidLoad attaches both once, and each appearance then
 * refreshes the board view.
 */
#include "community/ZAVOMyZAVOBoardViewController.h"

#include "community/ZAVOMyBoardView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"

namespace {

constexpr double kMoreWidth = 280;
constexpr double kMoreHeight = 35;

} // namespace

const std::shared_ptr<ui::Button>& ZAVOMyZAVOBoardViewController::moreButton()
{
    if (!m_moreButton) {
        ui::Rect screen = ui::Screen::main().bounds();
        m_moreButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // Centred across the screen and 15 above its foot: on a screen of 320 × 568 the button
        // stands at x 20, y 518.
        m_moreButton->setFrame({ (screen.width() - kMoreWidth) * 0.5, screen.height() - kMoreHeight - 15, kMoreWidth, kMoreHeight });
        m_moreButton->setCornerRadius(5);
        m_moreButton->setClipsToBounds(true);
        m_moreButton->setBackgroundColor(ui::Color::withPatternImage(ui::Image::imageNamed("顶部背景")));

        auto label = ui::View::make<ui::Label>();
        label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        label->setTextColor(ui::Color::whiteColor());
        label->setText(kMoreTitle);
        // Measured after font and text are set, since the centring below needs the label's final
        // width.
        label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
        label->setUserInteractionEnabled(false);
        auto image = ui::View::make<ui::ImageView>(ui::Image::imageNamed("订阅+"));
        image->setUserInteractionEnabled(false);
        // Picture, a gap of 10 and label are centred as one group: a picture 20 wide and a label
        // 60 wide give left 95, the label at 125, and 95 free after it.
        image->setLeft((kMoreWidth - label->width() - image->width() - 10) * 0.5);
        image->setCenterY(kMoreHeight / 2);
        label->setLeft(image->right() + 10);
        label->setCenterY(kMoreHeight / 2);
        m_moreButton->addSubview(image);
        m_moreButton->addSubview(label);
        m_moreButton->addAction([](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().gotoBoardListViewController(); },
            ui::ControlEvent::TouchUpInside);
    }
    return m_moreButton;
}

const std::shared_ptr<ZAVOMyBoardView>& ZAVOMyZAVOBoardViewController::myboardView()
{
    if (!m_myboardView) {
        // Fills the space between title bar and button. The frame is worked out on the first call
        // alone, so the title view and the page's width must be settled by then.
        double top = titleView()->bottom();
        m_myboardView = ui::View::make<ZAVOMyBoardView>(ui::Rect { 0, top, view()->width(), moreButton()->top() - top });
    }
    return m_myboardView;
}

void ZAVOMyZAVOBoardViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(moreButton());
    view()->addSubview(myboardView());
}

void ZAVOMyZAVOBoardViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    myboardView()->refresh();
}
