#include "platform/sdk/QQApiInterface.h"

#include "platform/sdk/StandInConfiguration.h"

namespace platform::sdk {

namespace {

QQApiInterface::Script scriptFromConfiguration()
{
    QQApiInterface::Script script;
    script.installed = StandInConfiguration::flag("sdk_qq_installed", true);
    return script;
}

struct State {
    QQApiInterface::Script script = scriptFromConfiguration();
    SdkCallLog log;
};


State& state()
{
    static State s;
    return s;
}

int send(const char* call, const QQApiInterface::NewsObject& news)
{
    auto& s = state();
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
    auto& s = state();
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
    return state().script;
}

SdkCallLog& QQApiInterface::log()
{
    return state().log;
}

void QQApiInterface::resetForTests()
{
    state() = State();
}

} // namespace platform::sdk
