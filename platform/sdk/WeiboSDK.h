#pragma once
// Stand-in of the Weibo client library: registering the app, the
// authorisation through the Weibo app, the hand-back of its answer through
// the call-back address, and signing out.
//
// The authorisation request is recorded and answered from the script: the
// "Weibo app" opens this app with "wb<app key>://response?nonce=…" through
// the app switch, and handleOpenURL() of an address it issued hands the
// answer to the delegate given there, as the library does. In the app the
// script is a user who cancels, unless "sdk_weibo_login" is "grant" (a grant
// for the Weibo user "sdk_weibo_uid"). Nothing reaches Weibo.
//
// Mapping: the library's class operations are static members; its request
// and response objects are the value types below.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"

#include <string>

namespace platform::sdk {

class WeiboSDK {
public:
    // The library's response status codes.
    static constexpr int kStatusSuccess = 0;
    static constexpr int kStatusUserCancel = -1;
    static constexpr int kStatusSentFail = -2;
    static constexpr int kStatusAuthDeny = -3;

    struct AuthorizeRequest {
        std::string redirectURI;
        std::string scope;
        Json userInfo; // handed back in the response
    };

    // A request the Weibo app sends to this app (none in the stand-in).
    struct Request {
        Json userInfo;
    };

    struct Response {
        enum class Kind { Authorize, SendMessage };
        Kind kind = Kind::Authorize;
        int statusCode = kStatusSuccess;
        // An authorisation's user information ("uid", "access_token",
        // "expires_in", ...), null when the user did not grant.
        Json userInfo;
        Json requestUserInfo;
        std::string userID() const;
        std::string accessToken() const;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didReceiveWeiboRequest(const Request& request) = 0;
        virtual void didReceiveWeiboResponse(const Response& response) = 0;
    };

    // The library's HTTP-request delegate (sign-out's answer).
    class RequestDelegate {
    public:
        virtual ~RequestDelegate() = default;
        virtual void didFinishLoadingWithResult(const Json& result) { (void)result; }
        virtual void didFailWithError(const Error& error) { (void)error; }
    };

    static bool registerApp(const std::string& appKey);
    static void enableDebugMode(bool enabled);
    static bool isWeiboAppInstalled();
    // False (and nothing sent) before registerApp.
    static bool sendRequest(const AuthorizeRequest& request);
    // True for an answer this library issued and had not handed back yet;
    // the delegate (when given) receives it before this returns.
    static bool handleOpenURL(const std::string& url, Delegate* delegate);
    static void logOutWithToken(const std::string& token, RequestDelegate* delegate, const std::string& tag);

    // --- stand-in --------------------------------------------------------
    struct Script {
        enum class Authorize { Grant, Cancel, Refuse, NoUid, OtherResponse };
        Authorize authorize = Authorize::Cancel;
        // The user information of a grant.
        Json grant = Json::object();
        bool installed = true;
    };
    static Script& script();
    static SdkCallLog& log();
    static const std::string& registeredAppKey();
    // Tests: the script from the configuration, no calls, no registration,
    // no answers outstanding.
    static void resetForTests();
};

} // namespace platform::sdk
