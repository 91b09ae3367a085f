/*
 * Both send methods share one helper, which logs the message, takes a result code from the script
 * and, after a successful send, posts a main-loop task that reopens the app with a nonce in the
 * address. handleOpenURL() later trades that nonce for the stored answer and gives it to the
 * delegate. Script, log, nonces and waiting answers sit in one static state, which a reset
 * replaces as a whole.
 */
#include "platform/sdk/QQApiInterface.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/StandInConfiguration.h"

#include <map>

namespace platform::sdk {

namespace {

QQApiInterface::Script qqScriptFromConfiguration()
{
    QQApiInterface::Script script;
    script.installed = StandInConfiguration::flag("sdk_qq_installed", true);
    using Share = StandInConfiguration::ShareAnswer;
    Share share = StandInConfiguration::shareAnswer("sdk_qq_share");
    script.shareAnswer = share == Share::Success ? QQApiInterface::kResultSuccess
        : share == Share::Failure                ? QQApiInterface::kResultFailed
                                                 : QQApiInterface::kResultCancelled;
    return script;
}

struct QQState {
    // The initialiser runs for each new state, so a reset also reads the configuration again.
    QQApiInterface::Script script = qqScriptFromConfiguration();
    SdkCallLog log;
    CallbackNonces nonces;
    std::map<std::string, QQApiInterface::QQBaseResp> answers; // by nonce
};

// Builds the scheme for both the outgoing address and the check in handleOpenURL(), so the two
// must keep using it to match.
std::string qqScheme() { return "tencent" + StandInConfiguration::text("qq_app_id", ""); }


QQState& qqState()
{
    static QQState s;
    return s;
}

int send(const char* call, const QQApiInterface::NewsObject& news)
{
    auto& s = qqState();
    s.log.record(call,
        { { "url", news.url }, { "title", news.title }, { "description", news.description },
            { "previewImageURL", news.previewImageURL } });
    // A scripted sendResult wins over the installed flag: with sendResult 0 and installed false
    // the send still succeeds and an answer follows.
    int code = s.script.sendResult.value_or(s.script.installed ? QQApiInterface::kSendSuccess
                                                                : QQApiInterface::kQQNotInstalled);
    if (code == QQApiInterface::kSendSuccess && s.script.shareAnswer) {
        // The answer is copied now, so changing the script after the send does not alter it.
        QQApiInterface::QQBaseResp resp { .result = *s.script.shareAnswer, .errorDescription = {} };
        RunLoop::main().post([resp] {
            auto& s = qqState();
            std::string nonce = s.nonces.keepAnswer(s.answers, resp);
            AppSwitch::shared().openApp(qqScheme() + "://response_from_qq?nonce=" + nonce);
        });
    }
    return code;
}

} // namespace

bool QQApiInterface::isQQInstalled()
{
    auto& s = qqState();
    s.log.record("isQQInstalled");
    return s.script.installed;
}

int QQApiInterface::sendReq(const NewsObject& news)
{
    return send("sendReq", news);
}

int QQApiInterface::SendReqToQZone(const NewsObject& news)
{
    return send("SendReqToQZone", news);
}

bool QQApiInterface::handleOpenURL(const std::string& url, Delegate* delegate)
{
    auto& s = qqState();
    Url parsed(url);
    // Addresses of another shape leave before the record, so the log holds only those addressed to
    // this interface.
    if (!parsed.isValid() || parsed.scheme() != qqScheme() || parsed.host() != "response_from_qq")
        return false;
    s.log.record("handleOpenURL", { { "url", url } });
    auto resp = s.nonces.redeemAnswer(parsed.queryValue("nonce"), s.answers);
    if (!resp)
        return false;
    // The answer is already redeemed here; with a null delegate it is dropped and the call still
    // returns true.
    if (delegate)
        delegate->onResp(*resp);
    return true;
}

QQApiInterface::Script& QQApiInterface::script()
{
    return qqState().script;
}

SdkCallLog& QQApiInterface::log()
{
    return qqState().log;
}

void QQApiInterface::resetForTests()
{
    qqState() = QQState();
}

} // namespace platform::sdk
