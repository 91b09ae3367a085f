/*
 * Collects a written reason and sends it through the account being reported. The views are built
 * on first use and wired in viewDidLoad; viewWillAppear raises the keyboard and follows its frame,
 * from which the text area's height is worked out. done and cancel are the two ways out: done goes
 * through the reason check and the m_sending flag before it starts a request, and cancel may put a
 * question first. Handlers that can run later hold the page weakly and do nothing to it once it is
 * gone.
 */
#include "account/profile/ZAVOReportViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOFont.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Keyboard.h"
#include "service/account/Account.h"
#include "service/support/additions/NSStringZAVOAddition.h"

namespace {

// Whether a report says anything: some character besides white space and
// line breaks. A non-breaking space counts as something said.
bool reportHasReason(const std::string& text)
{
    // The two bytes are U+00A0 in UTF-8. The separate search lets a text of only that character
    // pass, whatever the trimming does with it.
    return !platform::trimmingWhitespaceAndNewlines(text).empty() || text.find("\xC2\xA0") != std::string::npos;
}

} // namespace

ZAVOReportViewController::ZAVOReportViewController() = default;

ZAVOReportViewController::~ZAVOReportViewController()
{
    // The page registers under its raw address, so the entry has to go before that address stops
    // being valid.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

const std::shared_ptr<ui::TextView>& ZAVOReportViewController::textView()
{
    // Text view and placeholder are made together, on the first call. The placeholder takes its
    // words from the account known at that moment; an account set later reaches it through
    // refreshPlaceholder.
    if (!m_textView) {
        double top = titleView() ? titleView()->bottom() : kTitleViewTop + kTitleViewHeight;
        m_textView = ui::View::make<ui::TextView>(ui::Rect { 0, top, ui::Screen::main().bounds().width(), kInitialTextHeight });
        m_textView->setFont(ZAVOFont::w3(kTextSize));
        m_textView->setTextContainerInset({ kTextInset, kTextInset, kTextInset, kTextInset });
        // The placeholder names who is reported and leaves with the first
        // character typed.
        m_placeholderLabel = ZAVOTextViewPlaceholder::attach(m_textView, placeholderText());
    }
    return m_textView;
}

const std::shared_ptr<ZAVOTextViewPlaceholder>& ZAVOReportViewController::placeholderLabel()
{
    // Called for its effect: building the text view is what creates the label.
    textView();
    return m_placeholderLabel;
}

std::string ZAVOReportViewController::placeholderText() const
{
    std::string name = m_account ? m_account->nickname() : std::string();
    return name.empty() ? std::string("请写下举报理由") : "请写下举报“" + NSStringZAVOAddition::isolated(name) + "”的理由";
}

void ZAVOReportViewController::refreshPlaceholder()
{
    // Without a label there is nothing to update, as textView() will read the account when it
    // builds one. This lets setAccount run before the page is loaded.
    if (!m_placeholderLabel)
        return;
    m_placeholderLabel->setText(placeholderText());
    m_placeholderLabel->refresh();
}

const std::shared_ptr<ui::Button>& ZAVOReportViewController::sendButton()
{
    if (!m_sendButton) {
        m_sendButton = ui::View::make<ui::Button>(ui::Rect { ui::Screen::main().bounds().width() - 65, 0, 60, 44 });
        m_sendButton->setImage(ui::Image::imageNamed(kSendImageName));
        // The page owns the button and the button owns its action, so a strong capture here would
        // form a cycle and keep the page alive.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_sendButton->addAction(
            [weak](ui::Control&) {
                if (auto self = std::dynamic_pointer_cast<ZAVOReportViewController>(weak.lock()))
                    self->done();
            },
            ui::ControlEvent::TouchUpInside);
    }
    return m_sendButton;
}

void ZAVOReportViewController::viewDidLoad()
{
    // The base class goes first because the next line already uses the title view.
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("举报");
    view()->addSubview(textView());
    titleView()->addSubview(sendButton());
    auto& left = titleView()->leftButton();
    left->setImage(ui::Image::imageNamed(kCancelImageName));
    // Actions already on the button are dropped, so that a tap runs cancel alone and cannot close
    // the page past its question.
    left->removeAllActions();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    left->addAction(
        [weak](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<ZAVOReportViewController>(weak.lock()))
                self->cancel();
        },
        ui::ControlEvent::TouchUpInside);
}

void ZAVOReportViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    textView()->becomeFirstResponder();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The page can appear more than once. Removing its entries first keeps one registration for
    // each notification; the call has to precede both addObserver calls, or it would undo them.
    center.removeObserver(this);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto follow = [weak](const platform::Notification& notification) {
        if (auto self = std::dynamic_pointer_cast<ZAVOReportViewController>(weak.lock()))
            self->keyboardFrameChanged(notification);
    };
    center.addObserver(this, ui::Keyboard::kWillShowNotification, follow);
    center.addObserver(this, ui::Keyboard::kDidChangeFrameNotification, follow);
}

void ZAVOReportViewController::keyboardFrameChanged(const platform::Notification& notification)
{
    // Only the keyboard's height is used. On a screen 667 high, with the title bar ending at 64
    // and a keyboard of 216, the text area becomes 387 high and ends at 451.
    double keyboard = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndUserInfoKey).height();
    ui::Rect frame = textView()->frame();
    frame.size.height = ui::Screen::main().bounds().height() - titleView()->bottom() - keyboard;
    textView()->setFrame(frame);
}

void ZAVOReportViewController::done()
{
    endEditing();
    if (m_sending || !m_account)
        return;
    // A report without a reason tells the service nothing: ask for one.
    if (!reportHasReason(textView()->text())) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, kNoReason);
        textView()->becomeFirstResponder();
        return;
    }
    // Set before the request starts, so that a second tap returns early above. Both outcomes clear
    // it.
    m_sending = true;
    ui::HUD::showWithStatus("加载中");
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_account->reportWithContent(
        textView()->text(),
        [weak] {
            // The result is shown even if the page has gone meanwhile; only the steps below need
            // it alive.
            HUDZAVOAddition::showResult(ui::HUDStyle::Success, "举报成功");
            if (auto self = std::dynamic_pointer_cast<ZAVOReportViewController>(weak.lock())) {
                self->m_sending = false;
                self->dismissViewController(true);
            }
        },
        [weak](const platform::Error& error) {
            // With the flag cleared the user can send the same text again from the page, which
            // stays open.
            if (auto self = std::dynamic_pointer_cast<ZAVOReportViewController>(weak.lock()))
                self->m_sending = false;
            ZAVOListSupport::showFailureMessage(error, "举报失败");
        });
}

void ZAVOReportViewController::cancel()
{
    endEditing();
    // The test is for emptiness, not for a reason as in done: a single space already brings up the
    // question.
    if (textView()->text().empty()) {
        dismissViewController(true);
        return;
    }
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), std::string(kLossQuestion), ui::AlertControllerStyle::Alert);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Without a handler this choice just closes the alert, and page and text stay as they are.
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        if (auto self = weak.lock())
            self->dismissViewController(true);
    }));
    presentViewController(alert, true);
}
