#pragma once
// The base client of the service interface. Every request-type client is an
// instance of this class or of a subclass, made with its own base URL; all of
// them share the transport settings, the common headers, the request
// signature, the "uid"/"token" parameter rule and the reply envelope settled
// here.
//
// A request-type client with another base:
//     class ZAVOHttpSearchRequest : public ZAVOBaseHttpRequest {
//     public:
//         ZAVOHttpSearchRequest() : ZAVOBaseHttpRequest(Configuration::shared().searchBase()) {}
//     };
// Headers are set on a client with setHttpHeaderValue() (or its request
// serializer) and reach every later request of that client; the network
// manager calls initHttpRequestHead() and setHttpHeaderOfDayType() on each.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "service/client/ZAVOError.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

class ZAVOBaseHttpRequest : public platform::net::HttpClient {
public:
    using OperationPtr = platform::net::HttpClient::OperationPtr;
    // result: the reply's "result" (null when absent).
    using Success = std::function<void(const OperationPtr& operation, const platform::Json& result)>;
    // A service error: a ZAVOError and the whole decoded reply. A transport
    // error: the platform's error and a null reply.
    using Failure = std::function<void(const OperationPtr& operation, const platform::Error& error,
        const platform::Json& reply)>;
    // The decoded reply, or the transport error (then the reply is null).
    using ReplyHandler = std::function<void(const OperationPtr& operation, const platform::Json& reply,
        const platform::Error* transportError)>;

    static constexpr double kTimeoutInterval = 10;
    static constexpr size_t kMaxConcurrentRequests = 4;
    static constexpr const char* kInterfaceVersion = "521";

    // Request type 1: the service's "/rest/" base from the configuration.
    static ZAVOBaseHttpRequest& sharedClient();
    // Tests: the next sharedClient() is made again (from the configuration).
    static void resetSharedClient();

    // initWithBaseURL: the transport settings, then initHttpRequestHead().
    explicit ZAVOBaseHttpRequest(const std::string& baseURL);
    ~ZAVOBaseHttpRequest() override;

    // The common headers from the settings store as they are now (a header
    // whose setting is absent is removed), then setHeaderOfMD5Values().
    // Virtual so that a client speaking to another party can refuse them.
    virtual void initHttpRequestHead();
    // "uuToken" and "clientTime" from the settings, the run loop's clock and
    // the configured signing constant.
    virtual void setHeaderOfMD5Values();
    virtual void setHttpHeaderOfDayType(int64_t dayType, int64_t dayCount);
    // Sets a header on every later request of this client; nullopt removes it.
    void setHttpHeaderValue(std::optional<std::string> value, const std::string& field);

    // A copy of the parameters (an empty object for null) with the stored
    // "uid" and "token" when the stored uid reads as 1 or more.
    static platform::Json addUidAndToken(const platform::Json& parameters);

    void jsonGetPath(const std::string& path, const platform::Json& parameters, Success success, Failure failure);
    void jsonPostPath(const std::string& path, const platform::Json& parameters, Success success, Failure failure);
    void cancelAllHttpRequest();

    // The signature: MD5 of uid, device id, time and constant, lower-case hex.
    static std::string signature(const std::string& uidText, const std::string& deviceIdText,
        const std::string& clientTime, const std::string& signingConstant);
    // The code of a reply that holds one nobody can read as a whole number
    // (a word, a fraction, null, a list): never 0, in no table.
    static constexpr int64_t kUnreadableCode = ZAVOError::kUnreadableCode;
    // The reply's "code": a JSON integer, or a text of decimal digits with
    // an optional leading "-" (absent: 0; anything else: kUnreadableCode).
    static int64_t replyCode(const platform::Json& reply);
    // The member `key` of a reply object, null when absent: the decoded
    // reply is handed on in place, never copied.
    static const platform::Json& replyValue(const platform::Json& reply, const char* key);

    // For request-type clients with their own reply handling: sends with the
    // parameters passed through addUidAndToken() and hands over the decoded
    // reply or the transport error, on the main loop. Nothing is logged here.
    void sendJson(const std::string& method, const std::string& path, const platform::Json& parameters,
        ReplyHandler handler);

    // A session the service ended: a reply of -403 (帐号验证失败) to a
    // request that carried her uid and token, both still the current ones,
    // while she is a member (not a guest), runs the handler on the main
    // loop right after the request's own callback. A guest's request, one
    // made before her latest login or logout, and one that carried no token
    // run nothing. Every request of every client goes through sendJson, so
    // this is the one place the service's verdict is heard; the photo
    // uploads read their own replies and keep their own handling. The app
    // frame installs what ends the session on this phone. Main loop only.
    static constexpr int64_t kSessionEndedCode = -403;
    static void setSessionEndedHandler(std::function<void()> handler);
    // The service at work again: a reply whose code is success, to any
    // request, runs the handler on the main loop right after the request's
    // own callback (the app frame registers a guest whose registration the
    // service never answered). Main loop only.
    static void setServiceAnsweredHandler(std::function<void()> handler);

    // While one is alive, the requests its thread makes (by any client) are
    // background requests: the start-up's loading of the pages
    // under the one in view, which may all wait on a slow service without
    // holding up the request of a page opened at launch.
    class BackgroundScope {
    public:
        BackgroundScope();
        ~BackgroundScope();
        BackgroundScope(const BackgroundScope&) = delete;
        BackgroundScope& operator=(const BackgroundScope&) = delete;
        static bool active();
    };

private:
    void jsonRequest(const std::string& method, const std::string& path, const platform::Json& parameters,
        Success success, Failure failure);
};
