#include "frame/widgets/ZAVOShareOutcome.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"

using platform::sdk::QQApiInterface;
using platform::sdk::WXApi;

ZAVOShareOutcome& ZAVOShareOutcome::shared()
{
    static ZAVOShareOutcome outcome;
    return outcome;
}

void ZAVOShareOutcome::onResp(const WXApi::SendMessageToWXResp& resp)
{
    if (resp.errCode == WXApi::kErrCodeSuccess)
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSharedText);
    else if (resp.errCode == WXApi::kErrCodeUserCancel)
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, kCancelledText);
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, resp.errStr.empty() ? std::string(kFailedText) : resp.errStr);
}

void ZAVOShareOutcome::onResp(const QQApiInterface::QQBaseResp& resp)
{
    if (resp.result == QQApiInterface::kResultSuccess)
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSharedText);
    else if (resp.result == QQApiInterface::kResultCancelled)
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, kCancelledText);
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, resp.errorDescription.empty() ? std::string(kFailedText) : resp.errorDescription);
}
