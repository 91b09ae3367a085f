#pragma once
// What the Weibo and QQ clients share: the texts and links of the automatic posts,
// the prefixes and suffixes of shared articles, questions and goods, the
// invitation, and the addresses that go with them (the product's web site,
// the share picture with its fresh random number, the detail pages named by
// the server configuration's prefixes).
//
// The product's web site and the host of the share picture are deployment
// values ("product_web_url", "share_picture_host", both ending in "/"); they
// default to the local service stand-in's "site/" folder.
#include "platform/foundation/Error.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Article;
class Commodity;
class Question;

class ZAVOShareLinks {
public:
    ZAVOShareLinks() = delete;

    // The requests each client runs at once.
    static constexpr size_t kMaxConcurrentRequests = 3;
    static constexpr const char* kProductWebUrlKey = "product_web_url";
    static constexpr const char* kSharePictureHostKey = "share_picture_host";

    // Automatic posts.
    static constexpr const char* kLoginText = "#禾禾育儿# 今天用了手机软件《禾禾育儿》，感觉很好，可以快速解决我在育儿方面的疑惑，还能回答获取金币兑换奖品，很不错，妈妈们都来用一下吧。";
    static constexpr const char* kAskText = "#禾禾育儿# 刚才在手机软件《禾禾育儿》上提了一个问题，感觉很好，妈妈们也来用一下吧。";
    static constexpr const char* kAnswerText = "#禾禾育儿# 刚才回答了手机软件《禾禾育儿》上的问题，还获取了可兑换奖品的金币，感觉很好，妈妈们也来用一下吧。";
    static constexpr const char* kThankText = "#禾禾育儿# 刚才在手机软件《禾禾育儿》上赞了一个回答，帮我解决了育儿方面的疑惑，感觉很好，妈妈们也来用一下吧。";
    static constexpr const char* kAcceptText = "#禾禾育儿# 刚才在手机软件《禾禾育儿》上为自己的提问采纳了一个最佳答案，解决了自己的疑问，感觉很好，妈妈们也来用一下吧。";
    // Shares.
    static constexpr const char* kArticleSuffix = " @乐享购APP";
    static constexpr const char* kQuestionPrefix = "乐享购——备孕、怀孕、育儿、妇科";
    static constexpr const char* kCommodityPrefix = "禾禾育儿——备孕、怀孕、育儿、妇科";
    static constexpr const char* kShareSuffix = " @乐享购";
    static constexpr const char* kInviteText = "强力推荐@乐享购，超赞的手机软件，在这里可以和很多有经验的妈妈们交流，获得育儿知识的同时，还可以获得金币，我刚用金币换了奖品，奖品还挺丰富的，赶快来下载试试看吧。";
    static constexpr const char* kOfficialName = "禾禾育儿";
    static constexpr const char* kQzoneSummary = "《禾禾育儿》—您的随身妈妈顾问团";

    // The plain http address of the product's web site, ending in "/".
    static std::string productWebAddress();
    // "<share picture host>files/yunying.jpg?<random()>", a new number each call.
    static std::string sharePictureAddress();
    // "<site>invite/<setting uid>.html".
    static std::string inviteLink();
    // "askDetailPrefix" + questionId + ".html"; "" without a prefix.
    static std::string questionLink(const Question& question);
    // "commodityDetailPrefix" + commodityId; "" without a prefix.
    static std::string commodityLink(const Commodity& commodity);
    // A goods description as a chat shows it: the media tags that stand for
    // its pictures and videos ("{#ZAVO class=image value=…/ZAVO#}") left out,
    // and the spaces at the ends trimmed.
    static std::string commodityShareText(const Commodity& commodity);
    // The article's address ready for a query, then "type=other".
    static std::string articleLink(const Article& article);
    // "topicDetailPrefix" + topicId + ".html"; "" without a prefix.
    static std::string topicLink(std::string_view topicId);

    // The first `maxUnits` UTF-16 units of `text` when it is longer, never
    // cutting a character in two (a pair of surrogates stays whole or goes).
    static std::string cutToUtf16Units(std::string_view text, size_t maxUnits);

    // A failed call of a social network's interface, at error level:
    // "operation:…\nerror:…\nJSON:…" (the reply's text; the logger blanks
    // tokens in it).
    static void logInterfaceFailure(const std::shared_ptr<platform::net::HttpOperation>& operation,
        const platform::Error& error);

    // The transport settings of both clients: form-encoded requests, JSON
    // asked for, at most three requests at once.
    static void applyTransportSettings(platform::net::HttpClient& client);
    // The error of an interface call made without a stored login, handed
    // to `failure` on the main loop after the call returned.
    static void failWithoutLogin(const std::string& message, std::function<void(const platform::Error&)> failure);
};
