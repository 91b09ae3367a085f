#pragma once
// A knowledge article: the article of a day of the user's life stage (the
// knowledge pages and the home header), the articles of the knowledge list
// and a user's favourites, with the facts, tasks and keywords an article of
// the day carries.
//
// The lists are told apart without a tag: the article of a day is the row
// of its (dayType, dayCount); the favourites are the rows marked `isFav`;
// the knowledge list is every row (its first page empties the table, the
// day's articles and favourites included). An article's companions go with
// it when it is deleted.
//
// Paging marks are 64-bit. Main run loop only; the lists that the app
// imports in a save of their own save the store before success.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ArticleKey;
class ArticleProperty;
class ArticleTask;

class Article final : public platform::store::ManagedObject {
    STORE_ENTITY(Article);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(articleId, setArticleId);
    STORE_TEXT(url, setUrl);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_TEXT(summaryTxt, setSummaryTxt);
    STORE_TEXT(updateTime, setUpdateTime);
    STORE_TEXT(picUrl, setPicUrl);
    STORE_INT16(count, setCount);
    STORE_TEXT(groupLabel, setGroupLabel);
    STORE_INT16(groupId, setGroupId);
    STORE_BOOL(isFav, setIsFav);
    STORE_INT32(articleUserId, setArticleUserId);
    STORE_TEXT(dayDesc, setDayDesc);
    STORE_INT32(dayType, setDayType);
    STORE_INT32(dayCount, setDayCount);
    STORE_TO_MANY(ArticleProperty, articlePropertys, setArticlePropertys,
                  .deleteRule = platform::store::DeleteRule::Cascade);
    STORE_TO_MANY(ArticleTask, articleTasks, setArticleTasks, .deleteRule = platform::store::DeleteRule::Cascade);
    STORE_TO_MANY(ArticleKey, articleKeys, setArticleKeys, .deleteRule = platform::store::DeleteRule::Cascade);

public:
    using Ptr = std::shared_ptr<Article>;
    using ArticleSuccess = std::function<void(const Ptr& article)>;

    // --- the article of a day ---------------------------------------------------
    // The day's row is replaced by the reply's article, which takes the day
    // asked for; other days stay. Success gets the article, or null (and
    // nothing changes) when the reply holds none.
    static void getTodayArticleWithDayType(int32_t dayType, int32_t dayCount, ArticleSuccess success,
        ZAVOFailure failure);
    // Replaces every article of the day type and every companion row.
    static void retrieveTodayArticleWithDayType(int32_t dayType, int32_t dayCount, ArticleSuccess success,
        ZAVOFailure failure);

    // --- lists ------------------------------------------------------------------
    // The knowledge list: the first page empties the table.
    static void retrieveSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // Favourites: the first page replaces every favourite article.
    static void retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveFavMoreWithMaxSeqId(int64_t maxSeqId, int32_t queryUid, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // A keyword's tips as articles: the first page empties the table.
    static void retrieveTipsWithIKeyId(int32_t keyId, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreTipsWithIKeyId(int32_t keyId, int64_t minTipsId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // --- changes ----------------------------------------------------------------
    // The caller changes `isFav`.
    void syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure);
    void syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure);

    // `url` ready for a query part: followed by "&" when it holds a "?",
    // else by "?".
    std::string fixedUrl() const;
};
