#pragma once
// ZAVOReportViewController: a free-text report about a user, presented by
// the router over the top screen with the account to report. The title bar
// holds cancel ("取消发送") and send ("确定发送"); the text area ends at the
// keyboard's top whenever the keyboard shows or changes its frame.
//
// Send waits for the service with the HUD, one request at a time: an
// accepted report closes the screen with "举报成功"; a refused one keeps the
// screen and the text and shows the service's description ("举报失败"
// without one, nothing for a cancelled request). The text is sent as typed;
// a text of only spaces and line breaks is not sent: the HUD asks for a
// reason. The empty text area names who is reported (its placeholder). Cancel closes at once when nothing was typed, else asks
// first whether the typed text may be lost.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextView.h"

#include <memory>

class Account;
class ZAVOTextViewPlaceholder;

class ZAVOReportViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kCancelImageName = "取消发送";
    static constexpr const char* kSendImageName = "确定发送";
    static constexpr const char* kLossQuestion = "该行为将导致已经输入的文字丢失";
    static constexpr double kInitialTextHeight = 250;
    static constexpr double kTextSize = 15;
    static constexpr double kTextInset = 10;
    static constexpr const char* kNoReason = "请写下举报理由";

    ZAVOReportViewController();
    ~ZAVOReportViewController() override;

    const std::shared_ptr<Account>& account() const { return m_account; }
    void setAccount(std::shared_ptr<Account> account)
    {
        m_account = std::move(account);
        refreshPlaceholder();
    }
    const std::shared_ptr<ui::TextView>& textView();
    const std::shared_ptr<ui::Button>& sendButton();
    // Shown over the empty text area.
    const std::shared_ptr<ZAVOTextViewPlaceholder>& placeholderLabel();
    std::string placeholderText() const;

    void cancel();
    void done();

    std::string className() const override { return "ZAVOReportViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void keyboardFrameChanged(const platform::Notification& notification);
    void refreshPlaceholder();

    std::shared_ptr<Account> m_account;
    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<ZAVOTextViewPlaceholder> m_placeholderLabel;
    std::shared_ptr<ui::Button> m_sendButton;
    bool m_sending = false;
};
