#pragma once
// The reply of the last search, kept as one row: the kind of result, the
// words the service split the keyword into (the search pages highlight
// them) and the results. The results themselves are imported as Question or
// Topic rows under the search tag 8 of those entities; every first page
// replaces that tag's rows, and a result also cached in another list is the
// same row and takes the tag.
//
// Questions found are numbered for display in `Question::searchIndex` (page
// P's row i is P × 20 + i), never in their `seqId`: a question that another
// list also shows keeps the service's number there. Posts found raise the
// newest posts' mark "maxTopicID".
//
// The question search and its suggested keywords go to the search host
// (request type 3), the post search to the service (type 2). A keyword is
// sent as typed. A reply whose result is not an object fails and changes
// nothing. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SearchResult final : public platform::store::ManagedObject {
    STORE_ENTITY(SearchResult);
    STORE_INT16(searchType, setSearchType);
    // Kept as their compact JSON text; read and written as arrays below.
    STORE_ATTRIBUTE_(spiltWords, Text);
    STORE_ATTRIBUTE_(resultList, Text);

public:
    using Ptr = std::shared_ptr<SearchResult>;
    // A first page's success: the split words that are texts, in order.
    using WordsSuccess = std::function<void(const std::vector<std::string>& words)>;

    // `searchType` of question results.
    static constexpr int16_t kQuestionResults = 1;
    // The cache names of the search pages' fetched-results lists.
    static constexpr const char* kQuestionSearchCache = "QuestionSearchCache";
    static constexpr const char* kTopicSearchCache = "TopicSearchResult";

    // --- the question search (request type 3) ---------------------------------
    // GET "words.json": the suggested keywords, handed over when the reply is
    // an array, else null.
    static void retrieveSearchKeywordsSuccess(ZAVOResultHandler success, ZAVOFailure failure);
    // GET "search.json" with "keywords", "actionType" 0 and "pagesize" 20
    // (`searchType` is not sent). Question results replace the tag-8
    // questions, numbered from 0; success gets the split words whatever the
    // kind of result.
    static void retrieveSearchRelustWithKeyword(const std::string& keyword, int16_t searchType,
        WordsSuccess success, ZAVOFailure failure);
    // Page `curPage` ("curPage", "actionType" 1): question results are added,
    // numbered from curPage × 20; more pages when the results held 20 or
    // more, whatever their kind.
    static void retrieveMoreSearchRelustWithKeyword(const std::string& keyword, int32_t curPage,
        int16_t searchType, ZAVOMoreSuccess success, ZAVOFailure failure);

    // --- the post search (request type 2) -------------------------------------
    // GET "topic/search.json", as the question search: the posts found
    // replace the tag-8 posts (a next page adds to them).
    static void retrieveSearchTopicRelustWithKeyword(const std::string& keyword, WordsSuccess success,
        ZAVOFailure failure);
    static void retrieveMoreSearchTopicRelustWithKeyword(const std::string& keyword, int32_t curPage,
        ZAVOMoreSuccess success, ZAVOFailure failure);

    // --- the store steps of a reply ---------------------------------------------
    // A question search's `result` stored as the last search, its question
    // results imported (the first page when `curPage` is empty). Null, and
    // nothing changed, when the result is not an object.
    static Ptr importQuestionSearch(const platform::Json& result, std::optional<int32_t> curPage);
    // A post search's `result`, likewise; a first page replaces the tag-8 posts.
    static Ptr importTopicSearch(const platform::Json& result, bool firstPage);

    // The stored last search, or null.
    static Ptr lastSearchResult();

    // The stored arrays; a stored value that is not an array reads as empty.
    platform::Json spiltWords() const;
    platform::Json resultList() const;
    void setSpiltWords(const platform::Json& words);
    void setResultList(const platform::Json& results);
    // The split words that are texts.
    std::vector<std::string> words() const;

    void didImport(const platform::Json& object) override;
};
