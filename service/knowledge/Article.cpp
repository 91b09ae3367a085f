/*
 * Fetches articles over HTTP into the store and reports favourite changes to the service. The two
 * calls for a day's article share one path: request, delete the rows being replaced, import the
 * reply, then correct the day on the new row. The list calls hand their paths, parameters and row
 * set to the shared list importer, which does the paging and deleting. The knowledge list and a
 * keyword's tips use the same row set, the whole table, so a first page of either one also clears
 * the other's rows.
 */
#include "service/knowledge/Article.h"

#include "platform/store/Context.h"
#include "service/knowledge/ArticleKey.h"
#include "service/knowledge/ArticleProperty.h"
#include "service/knowledge/ArticleTask.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Article);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;
using NextPage = ZAVOEntityListImport::NextPage;

constexpr const char* kTodayPath = "article/today/detail_2.json";
constexpr const char* kTipsPath = "tips/tipsKey/get.json";

// An empty predicate matches every row, and the empty second argument means that imported rows get
// no extra marking.
List everyArticle()
{
    return List::of<Article>(Predicate {}, {});
}

// The article of a day: `stale` are the rows it replaces, `settle` what the
// imported article is given afterwards.
void retrieveDayArticle(int32_t dayType, int32_t dayCount, std::function<void()> replace,
    std::function<void(Article&)> settle, Article::ArticleSuccess success, ZAVOFailure failure)
{
    // The closures own copies of what they need, because the reply arrives after this function has
    // returned.
    ZAVOEntityListImport::jsonGet(
        ZAVORequestType::kBasic, kTodayPath, Json { { "dayType", dayType }, { "dayCount", dayCount } },
        [replace = std::move(replace), settle = std::move(settle), success = std::move(success)](const Json& result) {
            // Stays null when the reply is not an object; success still runs, so the caller can
            // tell "no article" from a failure.
            Article::Ptr article;
            // A reply without an article leaves the day's row in place.
            if (result.is_object()) {
                // Deletion must come before the import: afterwards the same predicate could match
                // the new row, whose reply may carry the same day.
                replace();
                article = Context::defaultContext().importFromObject<Article>(result);
                // Runs last so that the day asked for overwrites the imported one: a reply with
                // dayType 9 to a request for 2 ends up as 2.
                settle(*article);
            }
            if (success)
                success(article);
        },
        std::move(failure));
}

} // namespace

// Both parts of the day must match for a row to go: asking for (2, 100) replaces that row and
// leaves (2, 101) alone. The old row's companions go through the cascade rule.
void Article::getTodayArticleWithDayType(int32_t dayType, int32_t dayCount, ArticleSuccess success,
    ZAVOFailure failure)
{
    retrieveDayArticle(
        dayType, dayCount,
        [dayType, dayCount] {
            for (auto& stale :
                Context::defaultContext().fetch<Article>(key("dayType") == dayType && key("dayCount") == dayCount))
                Context::defaultContext().deleteObject(stale);
        },
        [dayType, dayCount](Article& article) {
            article.setDayType(dayType);
            article.setDayCount(dayCount);
        },
        std::move(success), std::move(failure));
}

// Here dayCount goes into the request only. It is not written to the row, which keeps what the
// import gave it, so a later lookup by day count may not find this article.
void Article::retrieveTodayArticleWithDayType(int32_t dayType, int32_t dayCount, ArticleSuccess success,
    ZAVOFailure failure)
{
    retrieveDayArticle(
        dayType, dayCount,
        [dayType] {
            for (auto& stale : Context::defaultContext().fetch<Article>(key("dayType") == dayType))
                Context::defaultContext().deleteObject(stale);
            // The truncation reaches beyond the day type: an article of another type keeps its row
            // but loses its keywords, facts and tasks. It has to precede the import, or the new
            // article's companions would go too.
            Context::defaultContext().truncate<ArticleKey>();
            Context::defaultContext().truncate<ArticleProperty>();
            Context::defaultContext().truncate<ArticleTask>();
        },
        [dayType](Article& article) { article.setDayType(dayType); }, std::move(success), std::move(failure));
}

void Article::retrieveSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Article>(ZAVORequestType::kBasic, "article/list.json", Json::object(),
        FirstPage { .list = everyArticle(), .saveAfterImport = true }, std::move(success), std::move(failure));
}

void Article::retrieveMoreWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Article>(ZAVORequestType::kBasic, "article/list.json", Json { { "maxSeqId", maxSeqId } },
        NextPage { .list = everyArticle(), .saveAfterImport = true }, std::move(success), std::move(failure));
}

// The importer's favourites calls take no row set from here; they pick and mark the `isFav` rows
// themselves.
void Article::retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFavourites<Article>(ZAVORequestType::kBasic, "article/fav/list.json", queryUid,
        std::move(success), std::move(failure));
}

void Article::retrieveFavMoreWithMaxSeqId(int64_t maxSeqId, int32_t queryUid, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveMoreFavourites<Article>(ZAVORequestType::kBasic, "article/fav/list.json", queryUid,
        maxSeqId, std::move(success), std::move(failure));
}

void Article::retrieveTipsWithIKeyId(int32_t keyId, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Article>(ZAVORequestType::kBasic, kTipsPath, Json { { "keyId", keyId } },
        FirstPage { .list = everyArticle(), .saveAfterImport = true }, std::move(success), std::move(failure));
}

// The paging mark of this path is `minTipsId`, not the knowledge list's `maxSeqId`; the two are
// not interchangeable.
void Article::retrieveMoreTipsWithIKeyId(int32_t keyId, int64_t minTipsId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Article>(ZAVORequestType::kBasic, kTipsPath,
        Json { { "keyId", keyId }, { "minTipsId", minTipsId } },
        NextPage { .list = everyArticle(), .saveAfterImport = true }, std::move(success), std::move(failure));
}

// Sends this row's articleId and leaves the row untouched, so a failed call has no local mark to
// undo.
void Article::syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "article/fav/add.json",
        Json { { "articleId", articleId() } }, std::move(success), std::move(failure));
}

void Article::syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "article/fav/del.json",
        Json { { "articleId", articleId() } }, std::move(success), std::move(failure));
}

std::string Article::fixedUrl() const
{
    std::string link = url();
    return link + (link.find('?') == std::string::npos ? "?" : "&");
}
