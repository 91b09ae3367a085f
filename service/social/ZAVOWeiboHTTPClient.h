#pragma once
// The Weibo client: the login through Weibo (authorisation in the Weibo
// app, the user's Weibo details, then the service's Weibo login), status
// posts that share a question, goods, an invitation or a web page, the
// automatic posts, and following the app's official account.
//
// The Weibo login is the stored authorisation "KAppUserInfoKey" (kept in
// the keychain like every token; see UserDefaults), independent of the
// service login. Posts and reads of the Weibo interface need it: without it
// they fail at once and send nothing.
//
// Differences from the design it follows: our request signature and common
// headers are never sent to Weibo (setHeaderOfMD5Values sets nothing here);
// posts are form-encoded, which the Weibo interface takes; the interface's
// paths are resolved against the configured base ("weibo_api_base", the
// local service stand-in's "weibo/" folder by default) without their
// leading "/".
//
// Main loop only.
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/WeiboSDK.h"
#include "service/social/ZAVOShareLinks.h"
#include "service/social/ZAVOShareMethodProtocol.h"
#include "service/support/ZAVOEntityListImport.h"

#include <functional>
#include <string>

class Article;
class Commodity;
class Question;
class Topic;

class ZAVOWeiboHTTPClient : public platform::net::HttpClient,
                            public platform::sdk::WeiboSDK::Delegate,
                            public ZAVOShareMethodProtocol {
public:
    using OperationPtr = platform::net::HttpClient::OperationPtr;
    using ReplySuccess = std::function<void(const OperationPtr& operation, const platform::Json& reply)>;
    using ReplyFailure = std::function<void(const OperationPtr& operation, const platform::Error& error,
        const platform::Json& reply)>;

    static constexpr const char* kUserInfoKey = "KAppUserInfoKey";
    static constexpr const char* kWeiboApiBaseKey = "weibo_api_base";
    static constexpr const char* kDefaultWeiboApiBase = "http://127.0.0.1:8090/weibo/";
    // The screen name of the account that createSuccess follows: a setting,
    // so that no real account is followed by accident.
    static constexpr const char* kOfficialAccountKey = "weibo_official_account";

    static ZAVOWeiboHTTPClient& sharedClient();
    // Tests: the next sharedClient() is made again.
    static void resetSharedClient();
    // "KAppUserInfoKey" holds a non-empty "access_token"; makes no instance.
    static bool isWeiboLoggedIn();
    // The configured Weibo interface base.
    static std::string weiboApiBase();
    // The configured official account (ZAVOShareLinks::kOfficialName
    // without one).
    static std::string officialAccount();

    // initWithBaseURL: the transport settings, the library's debug mode,
    // the app's registration with the library.
    explicit ZAVOWeiboHTTPClient(const std::string& baseURL);

    // ZAVOShareMethodProtocol
    void login() override;
    void logout() override;

    // The library's call-backs.
    void didReceiveWeiboRequest(const platform::sdk::WeiboSDK::Request& request) override;
    void didReceiveWeiboResponse(const platform::sdk::WeiboSDK::Response& response) override;


    // GET "2/users/show.json": the Weibo user's details.
    void showSuccess(ReplySuccess success, ReplyFailure failure);
    // A status post of the text as it is; only logged.
    void updateWithText(const std::string& text);
    // The article's title, its link, " @乐享购APP".
    void updateWithArticle(const Article& article, ZAVOSuccess success, ZAVOFailure failure);
    void updateWithQuestion(const Question& question, ZAVOSuccess success, ZAVOFailure failure);
    // Sends nothing and calls neither callback.
    void updateWithTopic(const Topic& topic, ZAVOSuccess success, ZAVOFailure failure);
    void updateWithCommodity(const Commodity& commodity, ZAVOSuccess success, ZAVOFailure failure);
    void updateInviteSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // Posts the content followed by the address; the title is not sent.
    void shareWithTitle(const std::string& title, const std::string& content, const std::string& urlString,
        ZAVOSuccess success, ZAVOFailure failure);
    // Follows the official account (officialAccount); the callbacks are
    // kept and never called.
    void createSuccess(ZAVOSuccess success, ZAVOFailure failure);

    // The error of an interface call made without a stored Weibo login.
    static platform::Error notLoggedInError();

protected:
    // A status post of the text (updateWithText).
    void postAutomatically(const std::string& text) override;

private:
    void postStatus(const std::string& status, ZAVOSuccess success, ZAVOFailure failure);
    static platform::Json storedLogin();
};
