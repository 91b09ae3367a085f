#include "platform/sdk/QQApiInterface.h"

#include "platform/sdk/StandInConfiguration.h"

namespace platform::sdk {

namespace {

QQApiInterface::Script qqScriptFromConfiguration()
{
    QQApiInterface::Script script;
    script.installed = StandInConfiguration::flag("sdk_qq_installed", true);
    return script;
}

struct QQState {
    QQApiInterface::Script script = qqScriptFromConfiguration();
    SdkCallLog log;
};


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
    if (s.script.sendResult)
        return *s.script.sendResult;
    return s.script.installed ? QQApiInterface::kSendSuccess : QQApiInterface::kQQNotInstalled;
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
