#include "frame/widgets/ZAVOShareOutcome.h"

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
        ui::HUD::showSuccessWithStatus(kSharedText);
    else if (resp.errCode == WXApi::kErrCodeUserCancel)
        ui::HUD::showInfoWithStatus(kCancelledText);
    else
        ui::HUD::showErrorWithStatus(resp.errStr.empty() ? std::string(kFailedText) : resp.errStr);
}

void ZAVOShareOutcome::onResp(const QQApiInterface::QQBaseResp& resp)
{
    if (resp.result == QQApiInterface::kResultSuccess)
        ui::HUD::showSuccessWithStatus(kSharedText);
    else if (resp.result == QQApiInterface::kResultCancelled)
        ui::HUD::showInfoWithStatus(kCancelledText);
    else
        ui::HUD::showErrorWithStatus(resp.errorDescription.empty() ? std::string(kFailedText) : resp.errorDescription);
}
