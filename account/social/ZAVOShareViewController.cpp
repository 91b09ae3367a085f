/*
 * Builds the page in code and, on the button's tap, turns the two options into at most one post.
 * The selected flag of each option button is the whole state: a tap flips it, showChoice() redraws
 * it, and goToStatusSetting() reads it together with the Weibo login. Whatever was chosen, the
 * same tap then opens the next screen and posts the notification.
 */
#include "account/social/ZAVOShareViewController.h"

#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/social/ZAVOWeiboHTTPClient.h"

namespace {

const ui::Color kCoral = ZAVOColor::coral();

// A chosen option is filled, an open one only outlined.
void showChoice(ui::Button& option)
{
    // Reads the selected flag, so it has to run after each setSelected() or the box shows the old
    // state.
    option.setBackgroundColor(option.isSelected() ? kCoral : ui::Color::clear());
}

} // namespace

ZAVOShareViewController::ZAVOShareViewController() = default;
ZAVOShareViewController::~ZAVOShareViewController() = default;

std::shared_ptr<ui::Button> ZAVOShareViewController::commonButtonwithFrame(ui::Rect frame)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    return button;
}

std::shared_ptr<ui::Label> ZAVOShareViewController::commonLabelwithFrame(ui::Rect frame)
{
    auto label = ui::View::make<ui::Label>(frame);
    label->setTextColor(kCoral);
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

void ZAVOShareViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    const ui::Size screen = ui::Screen::main().bounds().size;
    view()->setBackgroundColor(ui::Color::rgb(240, 239, 231));
    // The page owns the button and the button owns its action; a strong reference in the action
    // would close a cycle and keep the page alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();

    m_settingButton = commonButtonwithFrame({ 35, screen.height - 100, screen.width - 70, 40 });
    m_settingButton->setBackgroundColor(kCoral);
    m_settingButton->setCornerRadius(3);
    m_settingButton->setTitle("设置个人资料");
    m_settingButton->setTitleColor(ui::Color::whiteColor());
    m_settingButton->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
    m_settingButton->addAction([weak](ui::Control&) {
        if (auto page = std::static_pointer_cast<ZAVOShareViewController>(weak.lock()))
            page->goToStatusSetting();
    }, ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_settingButton);

    // The rest is placed upwards from the button. On a screen 700 high top is 600: the picture
    // spans 260 to 530, the follow caption starts at 532 and the share caption at 560.
    const double top = m_settingButton->top();
    m_imageView = ui::View::make<ui::ImageView>(ui::Rect { 0, top - 340, screen.width, 270 });
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_imageView->setImage(ui::Image::imageNamed(kPictureName));
    view()->addSubview(m_imageView);

    // The share option names what it does, as the follow option does; the
    // page has a title like every other.
    titleView()->setTitle(kTitle);
    m_shareLabel = commonLabelwithFrame({ 116, top - 40, screen.width - 160, 14 });
    m_shareLabel->setText(kShareText);
    view()->addSubview(m_shareLabel);
    // The box is 16 high and its caption 14, so it starts one point higher to share the same
    // centre line.
    m_shareButton = commonButtonwithFrame({ 88, top - 41, 16, 16 });
    m_followLabel = commonLabelwithFrame({ 116, m_shareLabel->top() - 28, screen.width - 160, 14 });
    m_followLabel->setText(kFollowText);
    view()->addSubview(m_followLabel);
    m_followButton = commonButtonwithFrame({ 88, m_shareButton->top() - 28, 16, 16 });
    for (const auto& option : { m_followButton, m_shareButton }) {
        option->setBorderColor(kCoral);
        option->setBorderWidth(1);
        option->setSelected(false);
        showChoice(*option);
        // Captures nothing and works on the control it is handed, so one handler serves both boxes
        // and each toggles by itself. The cast holds because it is added to buttons only.
        option->addAction([](ui::Control& control) {
            auto& button = static_cast<ui::Button&>(control);
            button.setSelected(!button.isSelected());
            showChoice(button);
        }, ui::ControlEvent::TouchUpInside);
        view()->addSubview(option);
    }
}

void ZAVOShareViewController::goToStatusSetting()
{
    // The login is read at the tap, not when the page loads. Without Weibo a chosen follow is
    // dropped without a message.
    if (ZAVOShareUtilities::isWeiboLoggedIn()) {
        if (m_followButton->isSelected())
            sinaCreate();
        else if (m_shareButton->isSelected())
            sinaUpdate();
    } else if (m_shareButton->isSelected()) {
        addQQShare();
    }
    // Outside the branches, so it also runs when nothing was chosen. The chooser is requested
    // before the notification goes out, and observers can rely on that order.
    ZAVOViewControllerTransManage::sharedInstance().gotoMotherStatusViewController();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kLoginFinishNotify);
}

// Despite its name, syncLogin() is the call that sends the recommendation; the page's test counts
// one Qzone request for it.
void ZAVOShareViewController::addQQShare() { ZAVOQQHTTPClient::sharedClient().syncLogin(); }

void ZAVOShareViewController::sinaUpdate() { ZAVOWeiboHTTPClient::sharedClient().syncLogin(); }

void ZAVOShareViewController::sinaCreate() { ZAVOWeiboHTTPClient::sharedClient().createSuccess({}, {}); }
