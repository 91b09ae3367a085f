#pragma once
// What the user is told when WeChat or QQ comes back after a share: the
// outside app answers through the app's call-back address (the app
// delegate's open-URL entry passes it here), and the HUD says whether the
// share went out ("分享成功"), was cancelled ("已取消分享") or failed
// ("分享失败"). Weibo's share needs no answer of its own: it is sent over
// the open interface, whose reply the sharing screen tells.
//
// Main run loop only.
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/WXApi.h"

class ZAVOShareOutcome final : public platform::sdk::WXApi::Delegate, public platform::sdk::QQApiInterface::Delegate {
public:
    static constexpr const char* kSharedText = "分享成功";
    static constexpr const char* kCancelledText = "已取消分享";
    static constexpr const char* kFailedText = "分享失败";

    static ZAVOShareOutcome& shared();

    void onResp(const platform::sdk::WXApi::SendMessageToWXResp& resp) override;
    void onResp(const platform::sdk::QQApiInterface::QQBaseResp& resp) override;

private:
    ZAVOShareOutcome() = default;
};
