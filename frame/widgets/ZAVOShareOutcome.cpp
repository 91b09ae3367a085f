/*
 * Turns the answers of WeChat and QQ into a HUD message and runs the waiting block if the share
 * succeeded. There is a single wait slot for both parties, so a new wait replaces an earlier one
 * of either.
 */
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

void ZAVOShareOutcome::awaitShare(Party party, std::function<void()> onShared)
{
    m_awaited = Awaited { party, std::move(onShared) };
}

// A wait for the other party is left in place.
void ZAVOShareOutcome::forgetAwaited(Party party)
{
    if (isAwaiting(party))
        m_awaited.reset();
}

// The slot is emptied before the caller runs the block, so the block runs at most once and may
// itself start a new wait without having it wiped.
std::function<void()> ZAVOShareOutcome::takeAwaited(Party party)
{
    if (!isAwaiting(party))
        return {};
    auto block = std::move(m_awaited->onShared);
    m_awaited.reset();
    return block;
}

void ZAVOShareOutcome::onResp(const WXApi::SendMessageToWXResp& resp)
{
    // Taken before the result is looked at, so a cancelled or failed share ends the wait too.
    auto awaited = takeAwaited(Party::WeChat);
    if (resp.errCode == WXApi::kErrCodeSuccess) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSharedText);
        if (awaited)
            awaited();
    } else if (resp.errCode == WXApi::kErrCodeUserCancel)
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, kCancelledText);
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, resp.errStr.empty() ? std::string(kFailedText) : resp.errStr);
}

void ZAVOShareOutcome::onResp(const QQApiInterface::QQBaseResp& resp)
{
    auto awaited = takeAwaited(Party::QQ);
    if (resp.result == QQApiInterface::kResultSuccess) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Success, kSharedText);
        if (awaited)
            awaited();
    } else if (resp.result == QQApiInterface::kResultCancelled)
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, kCancelledText);
    else
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, resp.errorDescription.empty() ? std::string(kFailedText) : resp.errorDescription);
}
