/*
 * Talks to the Weibo library for authorisation and to the Weibo interface over HTTP for user
 * details, posts and following. A login runs from login() through the library's answer in
 * didReceiveWeiboResponse, which stores the authorisation, asks for the user's details with
 * showSuccess and passes them to the service's Weibo login. The share methods only put together a
 * text; postStatus sends it for all of them. What ties these together is the stored login, read
 * afresh for each call, so a logout takes effect on the next one.
 */
#include "service/social/ZAVOWeiboHTTPClient.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/knowledge/Article.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOSharedInstance.h"

using platform::Error;
using platform::Json;
using platform::UserDefaults;
using platform::sdk::WeiboSDK;

namespace {

// Gives an empty string for a value that is no object, a missing key or an entry that is not a
// string. A stored "access_token" of 5 therefore reads as empty and counts as not logged in.
std::string textOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

// The base address is read inside the factory, when the client is made; a changed setting takes
// effect only after resetSharedClient.
ZAVOWeiboHTTPClient& ZAVOWeiboHTTPClient::sharedClient()
{
    return ZAVOSharedInstance<ZAVOWeiboHTTPClient>::get(
        [] { return std::make_unique<ZAVOWeiboHTTPClient>(weiboApiBase()); });
}

void ZAVOWeiboHTTPClient::resetSharedClient()
{
    ZAVOSharedInstance<ZAVOWeiboHTTPClient>::reset();
}

// A setting that is present but empty is treated like a missing one, so the follow request always
// carries a name from the setting or the default.
std::string ZAVOWeiboHTTPClient::officialAccount()
{
    auto name = platform::Configuration::shared().optionalString(kOfficialAccountKey);
    return name && !name->empty() ? *name : ZAVOShareLinks::kOfficialName;
}

std::string ZAVOWeiboHTTPClient::weiboApiBase()
{
    auto base = platform::Configuration::shared().optionalString(kWeiboApiBaseKey);
    return base && !base->empty() ? *base : kDefaultWeiboApiBase;
}

Json ZAVOWeiboHTTPClient::storedLogin()
{
    return UserDefaults::standard().dictionaryForKey(kUserInfoKey);
}

bool ZAVOWeiboHTTPClient::isWeiboLoggedIn()
{
    return !textOf(storedLogin(), "access_token").empty();
}

// Callers below hand only the text of this error to failWithoutLogin, so the code reported there
// has to agree with this one; the tests compare the two.
Error ZAVOWeiboHTTPClient::notLoggedInError()
{
    return Error(Error::kURLErrorDomain, -1013, "请先登录微博");
}

// The JSON serializer makes a reply that is not JSON end in the failure callback, even with status
// 200. The app is registered with the library here, so the client has to exist before login()
// sends an authorisation request.
ZAVOWeiboHTTPClient::ZAVOWeiboHTTPClient(const std::string& baseURL)
    : HttpClient(baseURL)
{
    ZAVOShareLinks::applyTransportSettings(*this);
    requestSerializer().setValue("application/x-www-form-urlencoded;charset=utf-8", "Content-Type");
    setResponseSerializer(platform::net::HttpResponseSerializer(platform::net::HttpResponseSerializer::Kind::Json));
    WeiboSDK::enableDebugMode(true);
    WeiboSDK::registerApp(platform::Configuration::shared().string(platform::Configuration::kWeiboAppKey));
}

// The redirect address is joined to the base without a separator, so the base must end in "/".
// Nothing is stored here; the outcome arrives later in didReceiveWeiboResponse.
void ZAVOWeiboHTTPClient::login()
{
    WeiboSDK::AuthorizeRequest request;
    request.redirectURI = baseURL() + "oauth2/default.html";
    request.scope = "all";
    request.userInfo = storedLogin();
    WeiboSDK::sendRequest(request);
}

// The token has to be read before the entry is removed, because the library needs it to end the
// session. The entry goes without waiting for the library's answer, so isWeiboLoggedIn is false as
// soon as this returns.
void ZAVOWeiboHTTPClient::logout()
{
    WeiboSDK::logOutWithToken(textOf(storedLogin(), "access_token"), nullptr, "");
    auto& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(kUserInfoKey);
    defaults.synchronize();
}

void ZAVOWeiboHTTPClient::didReceiveWeiboRequest(const WeiboSDK::Request& request)
{
    platform::log::debug("weibo request: {}", request.userInfo.dump());
}

// Only an authorisation with a user ID gets past the checks; until then none of the login
// callbacks has run, so a cancelled login stays without even "loading".
void ZAVOWeiboHTTPClient::didReceiveWeiboResponse(const WeiboSDK::Response& response)
{
    platform::log::debug("weibo response: status {} {}", response.statusCode, response.userInfo.dump());
    if (response.kind != WeiboSDK::Response::Kind::Authorize)
        return;
    // A cancelled or refused authorisation brings no user: it ends here,
    // silently.
    if (!response.userInfo.is_object() || response.userID().empty())
        return;
    // Must be stored before showSuccess, which reads the token and uid back from the settings. The
    // entry stays when the details or the service login fail later, so Weibo can be logged in
    // while the service login has failed.
    auto& defaults = UserDefaults::standard();
    defaults.setObject(kUserInfoKey, response.userInfo);
    defaults.synchronize();
    loading();
    setHeaderOfMD5Values();
    ZAVOAppDelegateServices::setHttpHeaderMD5();
    // The details reply is passed on whole as "jsonContent". A failure to get them ends the login
    // through failed(), and the service is then not asked.
    showSuccess([this](const OperationPtr&, const Json& user) {
            serviceLogin("user/login/weibo.json", { { "jsonContent", user.dump() } });
        },
        [this](const OperationPtr&, const Error& error, const Json&) { failed(error); });
}


// Both failure paths pass an empty Json as the third argument; without a stored login the
// operation is null as well, so a failure callback must check it before use. Either callback may
// be empty.
void ZAVOWeiboHTTPClient::showSuccess(ReplySuccess success, ReplyFailure failure)
{
    Json login = storedLogin();
    if (textOf(login, "access_token").empty()) {
        ZAVOShareLinks::failWithoutLogin(notLoggedInError().localizedDescription(),
            [failure = std::move(failure)](const Error& error) {
                if (failure)
                    failure(nullptr, error, Json());
            });
        return;
    }
    GET("2/users/show.json", { { "access_token", textOf(login, "access_token") }, { "uid", textOf(login, "uid") } },
        [success = std::move(success)](const OperationPtr& op, const Json& reply) {
            if (success)
                success(op, reply);
            platform::log::debug("weibo user: {}", reply.dump());
        },
        [failure = std::move(failure)](const OperationPtr& op, const Error& error) {
            ZAVOShareLinks::logInterfaceFailure(op, error);
            if (failure)
                failure(op, error, Json());
        });
}

// The one way out for status posts. Each post asks sharePictureAddress for the picture again,
// which gives a new address each time. Empty callbacks are allowed: the automatic posts pass none
// and leave only log lines.
void ZAVOWeiboHTTPClient::postStatus(const std::string& status, ZAVOSuccess success, ZAVOFailure failure)
{
    Json login = storedLogin();
    if (textOf(login, "access_token").empty()) {
        platform::log::info("weibo post skipped: not logged in to Weibo");
        ZAVOShareLinks::failWithoutLogin(notLoggedInError().localizedDescription(), std::move(failure));
        return;
    }
    POST("2/statuses/upload_url_text.json",
        {
            { "access_token", textOf(login, "access_token") },
            { "uid", textOf(login, "uid") },
            { "status", status },
            { "url", ZAVOShareLinks::sharePictureAddress() },
            { "visible", "0" },
        },
        [success = std::move(success)](const OperationPtr&, const Json& reply) {
            platform::log::debug("weibo post: {}", reply.dump());
            if (success)
                success();
        },
        [failure = std::move(failure)](const OperationPtr& op, const Error& error) {
            ZAVOShareLinks::logInterfaceFailure(op, error);
            if (failure)
                failure(error);
        });
}

void ZAVOWeiboHTTPClient::updateWithText(const std::string& text)
{
    postStatus(text, nullptr, nullptr);
}

// Reached from the automatic posts such as syncAsk, which supply the finished text; the outcome is
// not reported to anyone.
void ZAVOWeiboHTTPClient::postAutomatically(const std::string& text)
{
    updateWithText(text);
}

void ZAVOWeiboHTTPClient::updateWithArticle(const Article& article, ZAVOSuccess success, ZAVOFailure failure)
{
    postStatus(article.title() + ZAVOShareLinks::articleLink(article) + ZAVOShareLinks::kArticleSuffix,
        std::move(success), std::move(failure));
}

void ZAVOWeiboHTTPClient::updateWithTopic(const Topic&, ZAVOSuccess, ZAVOFailure) { }

void ZAVOWeiboHTTPClient::updateWithQuestion(const Question& question, ZAVOSuccess success, ZAVOFailure failure)
{
    postStatus(std::string(ZAVOShareLinks::kQuestionPrefix) + ZAVOShareLinks::questionLink(question)
            + ZAVOShareLinks::kShareSuffix,
        std::move(success), std::move(failure));
}

void ZAVOWeiboHTTPClient::updateWithCommodity(const Commodity& commodity, ZAVOSuccess success,
    ZAVOFailure failure)
{
    postStatus(std::string(ZAVOShareLinks::kCommodityPrefix) + ZAVOShareLinks::commodityLink(commodity)
            + ZAVOShareLinks::kShareSuffix,
        std::move(success), std::move(failure));
}

void ZAVOWeiboHTTPClient::updateInviteSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    postStatus(std::string(ZAVOShareLinks::kInviteText) + ZAVOShareLinks::inviteLink() + ZAVOShareLinks::kShareSuffix,
        std::move(success), std::move(failure));
}

// The content and the address are joined with nothing between them: "B" and "C" are posted as
// "BC". A caller that wants a space must put it in the content.
void ZAVOWeiboHTTPClient::shareWithTitle(const std::string&, const std::string& content, const std::string& urlString,
    ZAVOSuccess success, ZAVOFailure failure)
{
    postStatus(content + urlString, std::move(success), std::move(failure));
}

// Neither callback is used, so the outcome shows only in the log. Without a login it returns after
// a log line, where postStatus would report a failure.
void ZAVOWeiboHTTPClient::createSuccess(ZAVOSuccess, ZAVOFailure)
{
    Json login = storedLogin();
    if (textOf(login, "access_token").empty()) {
        platform::log::info("weibo follow skipped: not logged in to Weibo");
        return;
    }
    POST("2/friendships/create.json",
        { { "access_token", textOf(login, "access_token") }, { "uid", textOf(login, "uid") },
            { "screen_name", officialAccount() } },
        [](const OperationPtr&, const Json& reply) { platform::log::debug("weibo follow: {}", reply.dump()); },
        [](const OperationPtr& op, const Error& error) { ZAVOShareLinks::logInterfaceFailure(op, error); });
}
