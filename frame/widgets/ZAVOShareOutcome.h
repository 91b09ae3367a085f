#pragma once
// What the user is told when WeChat or QQ comes back after a share: the
// outside app answers through the app's call-back address (the app
// delegate's open-URL entry passes it here), and the HUD says whether the
// share went out ("分享成功"), was cancelled ("已取消分享") or failed
// ("分享失败"). Weibo's share needs no answer of its own: it is sent over
// the open interface, whose reply the sharing screen tells.
//
// What a share earns waits for that answer: a page awaits the next answer
// of the party it handed the message to, and its block runs only when that
// answer says shared. Any answer of that party ends the wait, and so does a
// later wait; a WeChat message sent by any page ends a WeChat wait before
// it goes (ZAVOShareView::sendWebPageToWeChat), so an answer rewards only
// the message it belongs to.
//
// Main run loop only.
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/WXApi.h"

#include <functional>
#include <optional>

class ZAVOShareOutcome final : public platform::sdk::WXApi::Delegate, public platform::sdk::QQApiInterface::Delegate {
public:
    static constexpr const char* kSharedText = "分享成功";
    static constexpr const char* kCancelledText = "已取消分享";
    static constexpr const char* kFailedText = "分享失败";

    enum class Party { WeChat, QQ };

    static ZAVOShareOutcome& shared();

    // `onShared` runs once if the next answer of `party` says shared.
    void awaitShare(Party party, std::function<void()> onShared);
    // No block waits for `party` any more.
    void forgetAwaited(Party party);
    bool isAwaiting(Party party) const { return m_awaited && m_awaited->party == party; }
    // Tests: nothing awaited.
    void resetForTests() { m_awaited.reset(); }

    void onResp(const platform::sdk::WXApi::SendMessageToWXResp& resp) override;
    void onResp(const platform::sdk::QQApiInterface::QQBaseResp& resp) override;

private:
    ZAVOShareOutcome() = default;
    // The block awaiting `party`'s answer, taken out of the wait.
    std::function<void()> takeAwaited(Party party);

    struct Awaited {
        Party party;
        std::function<void()> onShared;
    };
    std::optional<Awaited> m_awaited;
};
