/*
 * Signs the user in through QQ and shares content to QQ chats and Qzone. A sign-in is a chain:
 * login() asks the library for authorisation, tencentDidLogin() stores the token and open id,
 * fetches the user's details and passes them to the service's own login. Shares go either through
 * sendNews(), whose result code is known at once, or through postToQzone(), whose reply comes
 * later. Interface calls read the token and open id from the settings store and not from the
 * library object, so setInitDefault() has to run before them.
 */
#include "service/social/ZAVOQQHTTPClient.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/sdk/QQApiInterface.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/client/ZAVOHttpQQUrlRequest.h"
#include "service/community/Topic.h"
#include "service/knowledge/Article.h"
#include "service/questions/Question.h"
#include "service/shop/Commodity.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVOSharedInstance.h"

using platform::Error;
using platform::Json;
using platform::QueryItem;
using platform::UserDefaults;
using platform::sdk::QQApiInterface;
using platform::sdk::TencentOAuth;

namespace {

// The library object and the "oauth_consumer_key" of the interface calls both take the id from
// here, so the two agree.
std::string appId()
{
    return platform::Configuration::shared().string(platform::Configuration::kQQAppId);
}

} // namespace

const std::vector<std::string>& ZAVOQQHTTPClient::permissions()
{
    // "get_simple_userinfo" covers the details request that every sign-in makes after the
    // authorisation.
    static const std::vector<std::string> list { "get_simple_userinfo", "add_share", "del_t", "get_info",
        "get_other_info", "get_repost_list", "upload_pic", "get_vip_info", "get_vip_rich_info" };
    return list;
}

// The base address is read from the configuration when the instance is made, so a changed setting
// takes effect only after resetSharedClient().
ZAVOQQHTTPClient& ZAVOQQHTTPClient::sharedClient()
{
    return ZAVOSharedInstance<ZAVOQQHTTPClient>::get(
        [] { return std::make_unique<ZAVOQQHTTPClient>(platform::Configuration::shared().qqOpenBase()); });
}

void ZAVOQQHTTPClient::resetSharedClient()
{
    ZAVOSharedInstance<ZAVOQQHTTPClient>::reset();
}

// Looks only at the stored token and asks nobody whether it is still valid; an expired one shows
// up in the "ret" of a Qzone reply.
bool ZAVOQQHTTPClient::isQQLoggedIn()
{
    return !UserDefaults::standard().stringForKey(kTokenKey).empty();
}

std::string ZAVOQQHTTPClient::getErrorStringWithErrorCode(int code)
{
    switch (code) {
    case -1:
        return "发送失败，网络不给力";
    case 1:
        return "您的手机没有安装QQ";
    case 2:
        return "调用了不被支持的API";
    case 3:
        return "分享的内容类型无效";
    case 4:
        return "分享的内容不能为空";
    case 5:
        return "分享的内容无效";
    case 6:
        return "您使用的的APP没有注册";
    // Codes 0 and 7 end here too, but sendNews() treats them as success and never asks for their
    // text.
    default:
        return "";
    }
}

// A missing and an empty setting both give the default. The path is appended as it is, so a
// configured base must end in "/": "qzone/" + "share/add_share".
std::string ZAVOQQHTTPClient::qzoneBase()
{
    auto base = platform::Configuration::shared().optionalString(kQzoneBaseKey);
    return base && !base->empty() ? *base : kDefaultQzoneBase;
}

// The callers in this class pass on only its text, through failWithoutLogin(), so its domain and
// code are not what their failure handlers are given from here.
Error ZAVOQQHTTPClient::notLoggedInError()
{
    return Error(Error::kURLErrorDomain, -1013, "请先登录QQ");
}

ZAVOQQHTTPClient::ZAVOQQHTTPClient(const std::string& baseURL)
    : HttpClient(baseURL)
{
    ZAVOShareLinks::applyTransportSettings(*this);
    platform::net::HttpResponseSerializer replies(platform::net::HttpResponseSerializer::Kind::Json);
    // Lets a JSON reply labelled text/html be read as well, instead of being turned down for its
    // label.
    replies.addAcceptableContentType("text/html");
    setResponseSerializer(replies);
    // The client owns the library object and is its delegate, so the object does not outlive the
    // client it calls back.
    m_tencentOAuth = std::make_unique<TencentOAuth>(appId(), this);
}

ZAVOQQHTTPClient::~ZAVOQQHTTPClient() = default;

void ZAVOQQHTTPClient::login()
{
    m_tencentOAuth->authorize(permissions(), false);
}

// The library's authorisation and the stored pair are separate. isQQLoggedIn() reads the stored
// token, so dropping only the library's side would leave the automatic posts running.
void ZAVOQQHTTPClient::logout()
{
    m_tencentOAuth->logout(nullptr);
    auto& defaults = UserDefaults::standard();
    defaults.removeObjectForKey(kTokenKey);
    defaults.removeObjectForKey(kOpenIdKey);
    defaults.synchronize();
}

// Callers check first that the token is not empty: storing an empty one would overwrite a good
// login and read as logged out.
void ZAVOQQHTTPClient::setInitDefault()
{
    auto& defaults = UserDefaults::standard();
    defaults.setString(kTokenKey, m_tencentOAuth->accessToken());
    defaults.setString(kOpenIdKey, m_tencentOAuth->openId());
    defaults.synchronize();
}

void ZAVOQQHTTPClient::tencentDidLogin()
{
    // An answer without a token counts as a failure without an error, and whatever pair was stored
    // before stays.
    if (m_tencentOAuth->accessToken().empty()) {
        platform::log::debug("login failed");
        failed(std::nullopt);
        return;
    }
    // This must come before the details request, which refuses to run without a stored token and
    // takes its credentials from the store.
    setInitDefault();
    loading();
    setHeaderOfMD5Values();
    ZAVOAppDelegateServices::setHttpHeaderMD5();
    // The whole details reply goes on as text in "jsonContent", with the open id beside it. If the
    // details fail, the service is never asked, but the QQ pair stored above remains, so
    // isQQLoggedIn() is true although the service login failed.
    getSimpleUserinfoSuccess([this](const OperationPtr&, const Json& user) {
            serviceLogin("user/login/qq.json",
                { { "jsonContent", user.dump() }, { "openid", m_tencentOAuth->openId() } });
        },
        [this](const OperationPtr&, const Error& error, const Json&) { failed(error); });
}

// A cancellation and any other refusal are reported alike, as a failure without an error.
void ZAVOQQHTTPClient::tencentDidNotLogin(bool)
{
    failed(std::nullopt);
}

void ZAVOQQHTTPClient::tencentDidNotNetWork() { }

// Requests the further permissions at once; the outcome arrives in tencentDidUpdate() or
// tencentFailedUpdate().
bool ZAVOQQHTTPClient::tencentNeedPerformIncrAuth(TencentOAuth& oauth, const std::vector<std::string>& permissions)
{
    oauth.incrAuthWithPermissions(permissions);
    return true;
}

void ZAVOQQHTTPClient::tencentDidUpdate(TencentOAuth& oauth)
{
    platform::log::debug("增量授权完成");
    // Without a new token the stored pair is left alone.
    if (!oauth.accessToken().empty())
        setInitDefault();
}

void ZAVOQQHTTPClient::tencentFailedUpdate(int reason)
{
    platform::log::debug("增量授权失败:{}", reason);
}


void ZAVOQQHTTPClient::getSimpleUserinfoSuccess(ReplySuccess success, ReplyFailure failure)
{
    if (!isQQLoggedIn()) {
        // failWithoutLogin() takes a handler with one argument, so the caller's is wrapped. It
        // then gets a null operation and an empty reply, and must not read the operation
        // unchecked.
        ZAVOShareLinks::failWithoutLogin(notLoggedInError().localizedDescription(),
            [failure = std::move(failure)](const Error& error) {
                if (failure)
                    failure(nullptr, error, Json());
            });
        return;
    }
    auto& defaults = UserDefaults::standard();
    // The interface's plain GET: no service envelope, no uid or token of ours.
    ZAVOHttpQQUrlRequest::sharedInstance().GET("user/get_simple_userinfo",
        { { "access_token", defaults.stringForKey(kTokenKey) }, { "oauth_consumer_key", appId() },
            { "openid", defaults.stringForKey(kOpenIdKey) } },
        [success = std::move(success)](const OperationPtr& op, const Json& reply) {
            if (success)
                success(op, reply);
            platform::log::debug("qq user: {}", reply.dump());
        },
        [failure = std::move(failure)](const OperationPtr& op, const Error& error) {
            ZAVOShareLinks::logInterfaceFailure(op, error);
            if (failure)
                failure(op, error, Json());
        });
}

// Read afresh for each post, so a renewed token is used from the next post on. These three items
// stand first in every form.
std::vector<QueryItem> ZAVOQQHTTPClient::credentials() const
{
    auto& defaults = UserDefaults::standard();
    return { { "access_token", defaults.stringForKey(kTokenKey) }, { "oauth_consumer_key", appId() },
        { "openid", defaults.stringForKey(kOpenIdKey) } };
}

void ZAVOQQHTTPClient::postToQzone(const std::vector<QueryItem>& items, ZAVOSuccess success, ZAVOFailure failure)
{
    if (!isQQLoggedIn()) {
        platform::log::info("qzone post skipped: not logged in to QQ");
        ZAVOShareLinks::failWithoutLogin(notLoggedInError().localizedDescription(), std::move(failure));
        return;
    }
    // The request is built without parameters and its body set by hand from the list, because the
    // list keeps the order of the items.
    auto request = requestSerializer().requestWithMethod("POST", qzoneBase() + "share/add_share", Json::object());
    request.body = platform::queryStringFromItems(items);
    request.setHeader("Content-Type", "application/x-www-form-urlencoded; charset=utf-8");
    auto op = operationWithRequest(
        std::move(request),
        [this, success = std::move(success)](const OperationPtr&, const Json& reply) {
            platform::log::debug("qzone post: {}", reply.dump());
            // "ret" may be a number or a text: "100015" reads as 100015. A missing or unreadable
            // one counts as 0 and starts no new authorisation.
            const Json* retValue = NSDictionaryVerified::verifiedObjectForKey(reply, "ret");
            int64_t ret = retValue ? NSDictionaryVerified::integerValue(*retValue).value_or(0) : 0;
            // An expired or revoked token: ask the user to authorise again.
            if (ret == 100014 || ret == 100015)
                login();
            // Success means that a readable reply came, whatever "ret" says: with 100015 login()
            // starts and success is still called.
            if (success)
                success();
        },
        [failure = std::move(failure)](const OperationPtr& op, const Error& error) {
            ZAVOShareLinks::logInterfaceFailure(op, error);
            if (failure)
                failure(error);
        });
    enqueue(op);
}

void ZAVOQQHTTPClient::addShareWithText(const std::string& text)
{
    std::vector<QueryItem> items = credentials();
    std::string site = ZAVOShareLinks::productWebAddress();
    items.push_back({ "comment", addTimeStampToContent(text) });
    items.push_back({ "title", ZAVOShareLinks::kOfficialName });
    items.push_back({ "url", site });
    items.push_back({ "summary", ZAVOShareLinks::kQzoneSummary });
    items.push_back({ "images", ZAVOShareLinks::sharePictureAddress() });
    items.push_back({ "site", ZAVOShareLinks::kOfficialName });
    items.push_back({ "formurl", site });
    // No handlers: the outcome of an automatic post is only logged.
    postToQzone(items, nullptr, nullptr);
}

void ZAVOQQHTTPClient::postAutomatically(const std::string& text)
{
    addShareWithText(text);
}

void ZAVOQQHTTPClient::sendNews(const std::string& url, const std::string& title, const std::string& description,
    int type, ZAVOSuccess success, ZAVOFailure failure)
{
    // Only the description is cut; the title and the address go out as given.
    QQApiInterface::NewsObject news { url, title,
        ZAVOShareLinks::cutToUtf16Units(description, kMaxDescriptionLength), ZAVOShareLinks::sharePictureAddress() };
    int code = type == kTypeQQ ? QQApiInterface::sendReq(news) : QQApiInterface::SendReqToQZone(news);
    platform::log::debug("{}", code);
    if (code == QQApiInterface::kSendSuccess || code == QQApiInterface::kAppShareAsync) {
        if (success)
            success();
        return;
    }
    if (failure) {
        Error error;
        // The readable text is carried in the domain and the library's number in the code, so a
        // screen must show the domain. Code 8, which has no text, gives an empty domain with code
        // 8.
        error.domain = getErrorStringWithErrorCode(code);
        error.code = code;
        failure(error);
    }
}

void ZAVOQQHTTPClient::addshareWithArticle(const Article& article, ZAVOSuccess success, ZAVOFailure failure)
{
    std::vector<QueryItem> items = credentials();
    items.push_back({ "title", article.title() });
    // "url" is the share link and "formurl" further down the article's own address: for an address
    // ending in "?id=3" the first ends in "?id=3&type=other", the second stays as it is.
    items.push_back({ "url", ZAVOShareLinks::articleLink(article) });
    items.push_back({ "summary", article.summaryTxt() });
    items.push_back({ "images", ZAVOShareLinks::sharePictureAddress() });
    items.push_back({ "site", ZAVOShareLinks::kOfficialName });
    items.push_back({ "formurl", article.url() });
    postToQzone(items, std::move(success), std::move(failure));
}

// A topic's post has no link and no picture: three credentials and three items make six
// parameters. Its content is not cut, unlike in a news message.
void ZAVOQQHTTPClient::addshareWithTopic(const Topic& topic, ZAVOSuccess success, ZAVOFailure failure)
{
    std::vector<QueryItem> items = credentials();
    items.push_back({ "title", topic.title() });
    items.push_back({ "summary", topic.content() });
    items.push_back({ "site", ZAVOShareLinks::kOfficialName });
    postToQzone(items, std::move(success), std::move(failure));
}

void ZAVOQQHTTPClient::sendToFriendWithArticle(const Article& article, int type, ZAVOSuccess success,
    ZAVOFailure failure)
{
    sendNews(ZAVOShareLinks::articleLink(article), article.title(), article.summaryTxt(), type, std::move(success),
        std::move(failure));
}

void ZAVOQQHTTPClient::sendToFriendWithTopic(const Topic& topic, int type, ZAVOSuccess success, ZAVOFailure failure)
{
    sendNews(ZAVOShareLinks::topicLink(topic.topicId()), topic.title(), topic.content(), type, std::move(success),
        std::move(failure));
}

void ZAVOQQHTTPClient::sendToFriendWithQuestion(const Question& question, int type, ZAVOSuccess success,
    ZAVOFailure failure)
{
    // A question is sent without a title of its own, so a fixed heading takes that place and its
    // content becomes the description.
    sendNews(ZAVOShareLinks::questionLink(question), ZAVOShareLinks::kCommodityPrefix, question.content(), type,
        std::move(success), std::move(failure));
}

void ZAVOQQHTTPClient::sendToFriendWithCommodity(const Commodity& commodity, int type,
    ZAVOSuccess success, ZAVOFailure failure)
{
    sendNews(ZAVOShareLinks::commodityLink(commodity), commodity.commodityName(), ZAVOShareLinks::commodityShareText(commodity), type,
        std::move(success), std::move(failure));
}

// The link is used exactly as the caller gives it; no share link is built here.
void ZAVOQQHTTPClient::sendToFriendWithTitle(const std::string& title, const std::string& content,
    const std::string& urlString, int type, ZAVOSuccess success, ZAVOFailure failure)
{
    sendNews(urlString, title, content, type, std::move(success), std::move(failure));
}

std::string ZAVOQQHTTPClient::addTimeStampToContent(const std::string& text)
{
    // The formatter is made on first use and kept for later posts.
    if (!m_timeFormatter)
        m_timeFormatter.emplace("HH:mm");
    // At 09:05 the text "X" becomes "X(09:05)".
    return text + "(" + m_timeFormatter->stringFromDate(platform::Date::now()) + ")";
}

std::string ZAVOQQHTTPClient::clipContent(const std::string& text)
{
    if (platform::utf16Length(text) < 20)
        return text;
    // Lengths are in UTF-16 units, and a surrogate pair is not split: 18 plain characters and an
    // emoji make 20 units, and the cut leaves the 18.
    return ZAVOShareLinks::cutToUtf16Units(text, 19);
}
