#pragma once
// The QQ client: the login through QQ (authorisation in the QQ app, the
// user's simple details from the QQ open interface, then the service's QQ
// login), news messages to a QQ chat or to Qzone through the Tencent
// library, Qzone posts through the open interface (the automatic posts), and
// the library's incremental-authorisation call-backs.
//
// The QQ login is the stored pair "qqToken" and "qqOpenID" (kept in the
// keychain), independent of the service login. Interface calls need it:
// without it they fail at once and send nothing.
//
// Differences from the design it follows: our request signature and common
// headers never go to QQ (setHeaderOfMD5Values sets nothing; the user
// details go through request type 8, which sends QQ none of them either);
// Qzone posts are form-encoded, their ten parameters in the listed order,
// to the configured Qzone base ("qzone_base", the local service stand-in's
// "qzone/" folder by default); logout also forgets the stored pair, so
// isQQLoggedIn() answers NO afterwards and the automatic posts stop.
//
// Main loop only.
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/TencentOAuth.h"
#include "service/social/ZAVOShareLinks.h"
#include "service/social/ZAVOShareMethodProtocol.h"
#include "service/support/ZAVOEntityListImport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Article;
class Commodity;
class Question;
class Topic;

class ZAVOQQHTTPClient : public platform::net::HttpClient,
                         public platform::sdk::TencentOAuth::Delegate,
                         public ZAVOShareMethodProtocol {
public:
    using OperationPtr = platform::net::HttpClient::OperationPtr;
    using ReplySuccess = std::function<void(const OperationPtr& operation, const platform::Json& reply)>;
    using ReplyFailure = std::function<void(const OperationPtr& operation, const platform::Error& error,
        const platform::Json& reply)>;

    static constexpr const char* kTokenKey = "qqToken";
    static constexpr const char* kOpenIdKey = "qqOpenID";
    static constexpr const char* kQzoneBaseKey = "qzone_base";
    static constexpr const char* kDefaultQzoneBase = "http://127.0.0.1:8090/qzone/";
    // A news message's description is cut to this many UTF-16 units.
    static constexpr size_t kMaxDescriptionLength = 512;
    // Type of a news message: 0 a QQ chat, anything else Qzone.
    static constexpr int kTypeQQ = 0;
    static constexpr int kTypeQzone = 1;

    static const std::vector<std::string>& permissions();

    static ZAVOQQHTTPClient& sharedClient();
    static void resetSharedClient();
    // The setting "qqToken" is a non-empty text; makes no instance.
    static bool isQQLoggedIn();
    // The text for a send-result code of the library ("" for codes without one).
    static std::string getErrorStringWithErrorCode(int code);
    static std::string qzoneBase();

    // initWithBaseURL: the transport settings, then `tencentOAuth`.
    explicit ZAVOQQHTTPClient(const std::string& baseURL);
    ~ZAVOQQHTTPClient() override;

    // ZAVOShareMethodProtocol
    void login() override;
    void logout() override;

    // The library's call-backs.
    void tencentDidLogin() override;
    void tencentDidNotLogin(bool cancelled) override;
    void tencentDidNotNetWork() override;
    bool tencentNeedPerformIncrAuth(platform::sdk::TencentOAuth& oauth,
        const std::vector<std::string>& permissions) override;
    void tencentDidUpdate(platform::sdk::TencentOAuth& oauth) override;
    void tencentFailedUpdate(int reason) override;

    // Stores the authorisation's token as "qqToken" and open id as "qqOpenID".
    void setInitDefault();
    // GET "user/get_simple_userinfo" on request type 8.
    void getSimpleUserinfoSuccess(ReplySuccess success, ReplyFailure failure);
    // A Qzone post of the text with the time; only logged (and a new
    // authorisation when the token has expired).
    void addShareWithText(const std::string& text);

    // Qzone posts of an article or a topic through the open interface.
    void addshareWithArticle(const Article& article, ZAVOSuccess success, ZAVOFailure failure);
    void addshareWithTopic(const Topic& topic, ZAVOSuccess success, ZAVOFailure failure);

    void sendToFriendWithArticle(const Article& article, int type, ZAVOSuccess success, ZAVOFailure failure);
    void sendToFriendWithTopic(const Topic& topic, int type, ZAVOSuccess success, ZAVOFailure failure);
    void sendToFriendWithQuestion(const Question& question, int type, ZAVOSuccess success, ZAVOFailure failure);
    void sendToFriendWithCommodity(const Commodity& commodity, int type, ZAVOSuccess success,
        ZAVOFailure failure);
    void sendToFriendWithTitle(const std::string& title, const std::string& content, const std::string& urlString,
        int type, ZAVOSuccess success, ZAVOFailure failure);

    // The text followed by the local time as "(HH:mm)".
    std::string addTimeStampToContent(const std::string& text);
    // The first 19 characters of a text of 20 or more.
    static std::string clipContent(const std::string& text);

    platform::sdk::TencentOAuth& tencentOAuth() { return *m_tencentOAuth; }

    static platform::Error notLoggedInError();

protected:
    // A Qzone share of the text (addShareWithText).
    void postAutomatically(const std::string& text) override;
    // A news message through the library: cut description, send-result
    // code, success for 0 and 7.
    void sendNews(const std::string& url, const std::string& title, const std::string& description, int type,
        ZAVOSuccess success, ZAVOFailure failure);
    // POST to Qzone's "share/add_share" with the items in order; the reply's
    // "ret" 100014 or 100015 starts a new authorisation.
    void postToQzone(const std::vector<platform::QueryItem>& items, ZAVOSuccess success, ZAVOFailure failure);
    std::vector<platform::QueryItem> credentials() const;

private:

    std::unique_ptr<platform::sdk::TencentOAuth> m_tencentOAuth;
    std::optional<platform::DateFormatter> m_timeFormatter;
};
