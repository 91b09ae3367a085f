#include "service/client/ZAVOBaseHttpRequest.h"

#include "platform/foundation/ClampedInteger.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOError.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/support/ZAVOSharedInstance.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>

using platform::Error;
using platform::Json;
using platform::UserDefaults;

namespace {
// A reply that is not a JSON object carries no envelope to read.
Error malformedReplyError()
{
    return Error(Error::kURLErrorDomain, Error::kCannotDecode, "未能读取数据，因为它的格式不正确。");
}

std::function<void()>& sessionEndedHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<void()>& serviceAnsweredHandler()
{
    static std::function<void()> handler;
    return handler;
}

// The uid and token a request carried, when it carried both.
struct SentLogin {
    std::string uid;
    std::string token;
};

std::optional<SentLogin> sentLogin(const Json& sent)
{
    auto uid = sent.find("uid");
    auto token = sent.find("token");
    if (uid == sent.end() || token == sent.end() || !uid->is_string() || !token->is_string())
        return std::nullopt;
    return SentLogin { uid->get<std::string>(), token->get<std::string>() };
}

// Whether the login a request carried is the member's login of now: a
// guest's, or one a later login or logout replaced, is no session of hers.
bool isCurrentMemberLogin(const SentLogin& login)
{
    if (login.token.empty() || login.uid != currentUidText())
        return false;
    if (login.token != UserDefaults::standard().stringForKey(ZAVOSettingsKeys::kToken))
        return false;
    return !Account::isGuestAccount();
}
} // namespace

ZAVOBaseHttpRequest& ZAVOBaseHttpRequest::sharedClient()
{
    return ZAVOSharedInstance<ZAVOBaseHttpRequest>::get(
        [] { return std::make_unique<ZAVOBaseHttpRequest>(platform::Configuration::shared().serviceBase()); });
}

void ZAVOBaseHttpRequest::resetSharedClient()
{
    ZAVOSharedInstance<ZAVOBaseHttpRequest>::reset();
}

ZAVOBaseHttpRequest::ZAVOBaseHttpRequest(const std::string& baseURL)
    : HttpClient(baseURL)
{
    requestSerializer().setTimeoutInterval(kTimeoutInterval);
    requestSerializer().setParameterEncoding(platform::net::HttpRequestSerializer::ParameterEncoding::Form);
    platform::net::HttpResponseSerializer replies(platform::net::HttpResponseSerializer::Kind::Json);
    replies.addAcceptableContentType("text/html");
    replies.addAcceptableContentType("text/plain");
    setResponseSerializer(replies);
    operationQueue().setMaxConcurrentOperationCount(kMaxConcurrentRequests);
    initHttpRequestHead();
}

ZAVOBaseHttpRequest::~ZAVOBaseHttpRequest() = default;

void ZAVOBaseHttpRequest::setHttpHeaderValue(std::optional<std::string> value, const std::string& field)
{
    requestSerializer().setValue(std::move(value), field);
}

void ZAVOBaseHttpRequest::initHttpRequestHead()
{
    auto& defaults = UserDefaults::standard();
    setHttpHeaderValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    setHttpHeaderValue("application/json", "Accept");
    for (const char* key : { "device", ZAVOSettingsKeys::kDeviceId, "ver", "channel", "X-APPID" })
        setHttpHeaderValue(defaults.optionalStringForKey(key), key);
    setHttpHeaderValue(kInterfaceVersion, "X-VER");
    setHeaderOfMD5Values();
}

std::string ZAVOBaseHttpRequest::signature(const std::string& uidText, const std::string& deviceIdText,
    const std::string& clientTime, const std::string& signingConstant)
{
    return platform::md5Hex(uidText + deviceIdText + clientTime + signingConstant);
}

void ZAVOBaseHttpRequest::setHeaderOfMD5Values()
{
    auto& defaults = UserDefaults::standard();
    // Milliseconds since 1970, the fraction dropped; the small allowance keeps
    // a time like x.123 s from reading as x122.99999 ms.
    double now = platform::RunLoop::main().now();
    auto millis = platform::clampedInteger<long long>(std::floor(now * 1000.0 + 1e-3));
    std::string clientTime = std::to_string(millis);
    std::string uid = currentUidText();
    std::string deviceId = defaults.stringForKey(ZAVOSettingsKeys::kDeviceId);
    std::string constant = platform::Configuration::shared().signingKey();
    if (constant.empty())
        platform::log::warn("request signing: no signing constant is configured");
    setHttpHeaderValue(signature(uid.empty() ? "0" : uid, deviceId.empty() ? "0" : deviceId, clientTime, constant),
        "uuToken");
    setHttpHeaderValue(clientTime, "clientTime");
}

void ZAVOBaseHttpRequest::setHttpHeaderOfDayType(int64_t dayType, int64_t dayCount)
{
    setHttpHeaderValue(std::to_string(dayType), "dayType");
    setHttpHeaderValue(std::to_string(dayCount), "dayCount");
}

Json ZAVOBaseHttpRequest::addUidAndToken(const Json& parameters)
{
    Json params = parameters.is_object() ? parameters : Json::object();
    auto& defaults = UserDefaults::standard();
    if (currentUid() >= 1) {
        params["uid"] = currentUidText();
        // Without a stored token nothing can stand for it: the caller's own
        // "token" goes too, as the stored value would have replaced it.
        if (auto token = defaults.optionalStringForKey(ZAVOSettingsKeys::kToken))
            params["token"] = *token;
        else
            params.erase("token");
    }
    return params;
}

int64_t ZAVOBaseHttpRequest::replyCode(const Json& reply)
{
    if (!reply.is_object())
        return 0;
    auto it = reply.find("code");
    if (it == reply.end())
        return 0;
    // Only a whole number is a code: anything else ("fail", null, 0.5, a
    // list) is a reply we cannot read, and reading it as 0 would report a
    // failed exchange or payment as done.
    // (An unsigned number is an integer too: asked first, so that one past
    // the signed range is not read as a negative code.)
    if (it->is_number_unsigned()) {
        uint64_t value = it->get<uint64_t>();
        return value <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(value)
                                                                                  : kUnreadableCode;
    }
    if (it->is_number_integer())
        return it->get<int64_t>();
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
        if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos)
            return kUnreadableCode;
        int64_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size())
            return kUnreadableCode;
        // Only "0" itself is success: "-0" or "00" is no code the service writes.
        return value == 0 && text != "0" ? kUnreadableCode : value;
    }
    return kUnreadableCode;
}

const Json& ZAVOBaseHttpRequest::replyValue(const Json& reply, const char* key)
{
    static const Json null;
    if (!reply.is_object())
        return null;
    auto it = reply.find(key);
    return it == reply.end() ? null : *it;
}

void ZAVOBaseHttpRequest::sendJson(const std::string& method, const std::string& path, const Json& parameters,
    ReplyHandler handler)
{
    auto shared = std::make_shared<ReplyHandler>(std::move(handler));
    Json sent = addUidAndToken(parameters);
    auto login = sentLogin(sent);
    auto request = requestSerializer().requestWithMethod(method, urlForPath(path), sent);
    auto operation = operationWithRequest(
        std::move(request),
        [shared, login = std::move(login)](const OperationPtr& op, const Json& reply) {
            if (!reply.is_object()) {
                Error error = malformedReplyError();
                (*shared)(op, Json(), &error);
                return;
            }
            // Judged before the request's own callback, which may log in or out.
            bool sessionEnded = login && replyCode(reply) == kSessionEndedCode && isCurrentMemberLogin(*login);
            const bool answered = replyCode(reply) == 0;
            (*shared)(op, reply, nullptr);
            if (sessionEnded && sessionEndedHandler())
                sessionEndedHandler()();
            if (answered && serviceAnsweredHandler())
                serviceAnsweredHandler()();
        },
        [shared](const OperationPtr& op, const Error& error) { (*shared)(op, Json(), &error); });
    operation->setBackground(BackgroundScope::active());
    enqueue(operation);
}

namespace {
// Per thread: a request made on another thread is never in the main loop's scope.
int& backgroundScopeDepth()
{
    thread_local int depth = 0;
    return depth;
}
} // namespace

ZAVOBaseHttpRequest::BackgroundScope::BackgroundScope() { ++backgroundScopeDepth(); }

ZAVOBaseHttpRequest::BackgroundScope::~BackgroundScope() { --backgroundScopeDepth(); }

bool ZAVOBaseHttpRequest::BackgroundScope::active() { return backgroundScopeDepth() > 0; }

void ZAVOBaseHttpRequest::setSessionEndedHandler(std::function<void()> handler)
{
    sessionEndedHandler() = std::move(handler);
}

void ZAVOBaseHttpRequest::setServiceAnsweredHandler(std::function<void()> handler)
{
    serviceAnsweredHandler() = std::move(handler);
}

void ZAVOBaseHttpRequest::jsonRequest(const std::string& method, const std::string& path, const Json& parameters,
    Success success, Failure failure)
{
    // Captures no client: a callback may arrive after the client is gone.
    sendJson(method, path, parameters,
        [success = std::move(success), failure = std::move(failure)](const OperationPtr& op, const Json& reply,
            const Error* transportError) {
            if (transportError) {
                platform::log::error("operation: {} \n error: {}", op->description(), transportError->description());
                if (failure)
                    failure(op, *transportError, Json());
                return;
            }
            int64_t code = replyCode(reply);
            if (code == 0) {
                if (success)
                    success(op, replyValue(reply, "result"));
                return;
            }
            if (failure)
                failure(op, ZAVOError::errorWithCode(static_cast<long>(code)), reply);
        });
}

void ZAVOBaseHttpRequest::jsonGetPath(const std::string& path, const Json& parameters, Success success,
    Failure failure)
{
    jsonRequest("GET", path, parameters, std::move(success), std::move(failure));
}

void ZAVOBaseHttpRequest::jsonPostPath(const std::string& path, const Json& parameters, Success success,
    Failure failure)
{
    jsonRequest("POST", path, parameters, std::move(success), std::move(failure));
}

void ZAVOBaseHttpRequest::cancelAllHttpRequest()
{
    cancelAllOperations();
}
