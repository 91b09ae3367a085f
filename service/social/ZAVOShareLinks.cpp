/*
 * Builds the addresses and texts that go into posts and shares. The product site and picture host
 * come from the platform configuration through configured(), while question, goods and topic pages
 * take their prefix from the server configuration through prefixed(). The address and text
 * builders keep no state here, so a changed setting shows in the next link built. The last
 * functions serve the network clients: failure logging, transport settings and the error for a
 * missing login.
 */
#include "service/social/ZAVOShareLinks.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "service/account/CurrentUser.h"
#include "service/knowledge/Article.h"
#include "service/questions/Question.h"
#include "service/shop/Commodity.h"
#include "service/support/ZAVOMediaTags.h"
#include "service/system/SysConfig.h"

#include <cstdlib>

namespace {

constexpr const char* kDefaultSite = "http://127.0.0.1:8090/site/";

std::string configured(const char* key)
{
    auto value = platform::Configuration::shared().optionalString(key);
    // An empty value counts as missing. The value is used as it stands and callers append paths
    // directly, so it must already end in "/": "site" would give "siteinvite/7.html".
    return value && !value->empty() ? *value : kDefaultSite;
}

// The prefix of a detail page from the server configuration; "" without one.
std::string prefixed(std::string (SysConfig::*prefix)() const, std::string_view id, std::string_view suffix)
{
    auto config = SysConfig::sysConfig();
    // The member pointer chooses the prefix getter, which lets three link builders share one empty
    // check. No configuration and an empty prefix end the same way.
    std::string start = config ? ((*config).*prefix)() : std::string();
    // Without this return, question 12 would yield the bare text "12.html" instead of "", which
    // callers can test for.
    if (start.empty())
        return {};
    return start + std::string(id) + std::string(suffix);
}

} // namespace

std::string ZAVOShareLinks::productWebAddress()
{
    return configured(kProductWebUrlKey);
}

std::string ZAVOShareLinks::sharePictureAddress()
{
    // The number is in the query, so the path stays the same while the full address varies.
    return configured(kSharePictureHostKey) + "files/yunying.jpg?" + std::to_string(::random());
}

std::string ZAVOShareLinks::inviteLink()
{
    return productWebAddress() + "invite/" + currentUidText() + ".html";
}

std::string ZAVOShareLinks::questionLink(const Question& question)
{
    return prefixed(&SysConfig::askDetailPrefix, question.questionId(), ".html");
}

std::string ZAVOShareLinks::commodityLink(const Commodity& commodity)
{
    return prefixed(&SysConfig::commodityDetailPrefix, commodity.commodityId(), "");
}

std::string ZAVOShareLinks::commodityShareText(const Commodity& commodity)
{
    // Tags go before the trimming because removing one can expose spaces at an end: a tag, " pram
    // " and another tag leave " pram ", then "pram".
    std::string text = ZAVOMediaTags::removed(platform::validUtf8(commodity.commodityDesc()));
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    // Nothing but spaces is left, for instance when the description held only tags. Going on would
    // make substr throw, since npos lies past the end.
    if (first == std::string::npos)
        return {};
    // Both positions are inclusive, hence the + 1: in " ab " they are 1 and 2, giving length 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string ZAVOShareLinks::articleLink(const Article& article)
{
    return article.fixedUrl() + "type=other";
}

std::string ZAVOShareLinks::topicLink(std::string_view topicId)
{
    return prefixed(&SysConfig::topicDetailPrefix, topicId, ".html");
}

std::string ZAVOShareLinks::cutToUtf16Units(std::string_view text, size_t maxUnits)
{
    return platform::utf16Prefix(text, maxUnits);
}

void ZAVOShareLinks::logInterfaceFailure(const std::shared_ptr<platform::net::HttpOperation>& operation,
    const platform::Error& error)
{
    // The operation may be null; its two fields are then logged empty and the error still appears.
    platform::log::error("operation:{}\nerror:{}\nJSON:{}", operation ? operation->description() : std::string(),
        error.description(), operation ? operation->responseString() : std::string());
}

void ZAVOShareLinks::applyTransportSettings(platform::net::HttpClient& client)
{
    client.requestSerializer().setParameterEncoding(platform::net::HttpRequestSerializer::ParameterEncoding::Form);
    client.requestSerializer().setValue("application/json", "Accept");
    client.operationQueue().setMaxConcurrentOperationCount(kMaxConcurrentRequests);
}

void ZAVOShareLinks::failWithoutLogin(const std::string& message, std::function<void(const platform::Error&)> failure)
{
    // Posting, rather than calling directly, keeps the callback from running inside the caller.
    // The closure owns the message and the callback, so both outlive this call.
    platform::RunLoop::main().post([message, failure = std::move(failure)] {
        if (failure)
            failure(platform::Error(platform::Error::kURLErrorDomain, -1013, message));
    });
}
