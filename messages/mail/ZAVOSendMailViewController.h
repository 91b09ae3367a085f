#pragma once
// ZAVOSendMailViewController: the mail composer ("发送私信"): the text of one
// private mail to `fansId`, with dictation from the action bar. "发布" trims
// the text, checks its length (2 to 600 UTF-16 units) and sends it under
// "发送中" with touches blocked; on success the composer closes and, once
// the dismissal has finished, posts "ZAVO_MAIL_NOTIFY_NotificationKey", on
// which the conversation reloads. A failure is told ("发送失败" when the
// error has no text; a cancelled request stays silent) and the text stays.
//
// One mail per send: taps on "发布" while one is on its way do nothing. A
// fansId that is no decimal uid of 1 or more sends nothing. Cancel closes
// without a request and without the notification. Her mail goes under her
// name only (ZAVOSendPipeline): with her session ended behind the composer,
// "发布" offers the login and keeps the text.
//
// Main loop only.
#include "frame/base/ZAVOSendPipeline.h"
#include "frame/base/ZAVOSendViewController.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"

#include <string>

class ZAVOSendMailViewController : public ZAVOSendViewController {
public:
    static constexpr const char* kTitle = "发送私信";
    static constexpr const char* kSending = "发送中";
    static constexpr const char* kSendFailed = "发送失败";
    static constexpr double kActionBarHeight = 50;

    ZAVOSendMailViewController();
    ~ZAVOSendMailViewController() override;

    const std::string& fansId() const { return m_fansId; }
    void setFansId(std::string fansId) { m_fansId = std::move(fansId); }
    // The hint over the empty mail: "写给<name>的私信" (the recipient's
    // stored name), "写私信" without one.
    std::string placeholderText() const;
    const std::shared_ptr<ZAVOTextViewPlaceholder>& placeholder() const { return m_placeholder; }
    bool isSending() const { return m_attempts.isSending(); }

    void addactinBar() override;
    void done() override;
    void deleteEntityAndDissmiss() override;

    std::string className() const override { return "ZAVOSendMailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOSendMailViewController> self();

    std::string m_fansId;
    std::shared_ptr<ZAVOTextViewPlaceholder> m_placeholder;
    ZAVOSendPipeline m_attempts;
};
