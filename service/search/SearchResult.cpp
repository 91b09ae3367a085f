/*
 * Runs the question search and the post search and keeps the last reply as a stored row. Both go
 * through retrieveSearch, whose import step first replaces the SearchResult row, then reads the
 * results back from that row and turns them into Question or Topic rows under the search tag. The
 * success handler runs after that, taking the split words from a first page or the more-pages flag
 * from a later one. Because each step reads the stored row, the two array texts must be in place
 * before the results are imported.
 */
#include "service/search/SearchResult.h"

#include "platform/store/Context.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"
#include "service/support/NSDictionaryVerified.h"

STORE_DEFINE_ENTITY(SearchResult);

namespace {

using platform::Json;
using List = ZAVOEntityListImport::List;

constexpr int kSearchRequestType = 3;
constexpr int kTopicRequestType = 2;
constexpr const char* kSearchPath = "search.json";
constexpr const char* kKeywordsPath = "words.json";
constexpr const char* kTopicSearchPath = "topic/search.json";
// Used both as the "pagesize" sent and as the step between pages when questions are numbered. If
// the two differed, numbers of neighbouring pages would overlap or leave gaps.
constexpr int kPageSize = static_cast<int>(ZAVOEntityListImport::kPageSize);

using ReplyHandler = std::function<void(const SearchResult::Ptr& reply)>;

Json firstPageParameters(const std::string& keyword)
{
    return Json { { "keywords", keyword }, { "actionType", 0 }, { "pagesize", kPageSize } };
}

Json nextPageParameters(const std::string& keyword, int32_t curPage)
{
    // Nothing here remembers the running search, so the caller has to pass the first page's
    // keyword again along with the page number.
    return Json { { "keywords", keyword }, { "curPage", curPage }, { "actionType", 1 }, { "pagesize", kPageSize } };
}

// GET a search: `import` stores a result object and hands over the stored
// reply; a result it refuses fails and changes nothing.
void retrieveSearch(int requestType, const char* path, const Json& parameters,
    std::function<SearchResult::Ptr(const Json&)> import, ReplyHandler onReply, ZAVOFailure failure)
{
    // `failure` is copied into the reply handler and also passed on, since a search can fail in
    // the request or later in the import.
    ZAVOEntityListImport::jsonGet(requestType, path, parameters,
        [import = std::move(import), onReply = std::move(onReply), failure](const Json& result) {
            SearchResult::Ptr reply = import(result);
            if (!reply) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            // Called without a check, so callers pass a real handler here and test their own
            // `success` inside it.
            onReply(reply);
        },
        failure);
}

// Gives the questions found their display numbers, from `first` on.
void numberQuestions(const std::vector<std::shared_ptr<Question>>& questions, int64_t first)
{
    // Counts the questions imported, not the elements of the reply, so a skipped element leaves no
    // gap: three questions from 40 on get 40, 41 and 42.
    for (size_t i = 0; i < questions.size(); ++i)
        questions[i]->setSearchIndex(first + static_cast<int64_t>(i));
}

List questionResults()
{
    return List::tagged("type", Question::kSearch);
}

List topicResults()
{
    return List::tagged("type", Topic::kSearch);
}

bool hasMore(const SearchResult& reply)
{
    // Looks at the raw results kept in the row rather than at the rows imported from them, so
    // results of another kind count too.
    return ZAVOEntityListImport::hasMore(reply.resultList());
}

// A stored array text read back; anything else is empty.
Json storedArray(const std::optional<std::string>& text)
{
    if (!text)
        return Json::array();
    // Text that does not parse is treated like a missing one, so callers can loop over what they
    // get without testing it.
    std::optional<Json> value = platform::parseJson(*text);
    return value && value->is_array() ? *value : Json::array();
}

} // namespace

// --- the question search -------------------------------------------------------

void SearchResult::retrieveSearchKeywordsSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(kSearchRequestType, kKeywordsPath, Json::object(),
        [success = std::move(success)](const Json& result) {
            // A reply of another kind is still a success here, so the handler has to test for null
            // before it uses the value.
            if (success)
                success(result.is_array() ? result : Json());
        },
        std::move(failure));
}

void SearchResult::retrieveSearchRelustWithKeyword(const std::string& keyword, int16_t, WordsSuccess success,
    ZAVOFailure failure)
{
    // The empty page number makes the import replace the earlier questions; the next-page method
    // passes its `curPage` and so adds to them.
    retrieveSearch(
        kSearchRequestType, kSearchPath, firstPageParameters(keyword),
        [](const Json& result) { return importQuestionSearch(result, std::nullopt); },
        [success = std::move(success)](const Ptr& reply) {
            if (success)
                success(reply->words());
        },
        std::move(failure));
}

void SearchResult::retrieveMoreSearchRelustWithKeyword(const std::string& keyword, int32_t curPage, int16_t,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveSearch(
        kSearchRequestType, kSearchPath, nextPageParameters(keyword, curPage),
        [curPage](const Json& result) { return importQuestionSearch(result, curPage); },
        [success = std::move(success)](const Ptr& reply) {
            if (success)
                success(hasMore(*reply));
        },
        std::move(failure));
}

SearchResult::Ptr SearchResult::importQuestionSearch(const Json& result, std::optional<int32_t> curPage)
{
    // Tested before the store is touched, so a refused reply leaves the last search and its
    // questions as they were.
    if (!result.is_object())
        return nullptr;
    Ptr reply = ZAVOEntityListImport::replaceAll<SearchResult>(result);
    // Results of another kind stay in the reply row alone, and the questions of the earlier search
    // keep their tag and numbers.
    if (reply->searchType() != kQuestionResults)
        return reply;
    // Page 2 starts at 2 × 20 = 40. The page is widened before the product, because the product of
    // two 32-bit values could overflow.
    if (curPage)
        numberQuestions(ZAVOEntityListImport::appendList<Question>(questionResults(), reply->resultList()),
            int64_t(*curPage) * kPageSize);
    else
        numberQuestions(ZAVOEntityListImport::replaceList<Question>({ .list = questionResults() }, reply->resultList()),
            0);
    return reply;
}

// --- the post search -----------------------------------------------------------

void SearchResult::retrieveSearchTopicRelustWithKeyword(const std::string& keyword, WordsSuccess success,
    ZAVOFailure failure)
{
    retrieveSearch(
        kTopicRequestType, kTopicSearchPath, firstPageParameters(keyword),
        [](const Json& result) { return importTopicSearch(result, true); },
        [success = std::move(success)](const Ptr& reply) {
            if (success)
                success(reply->words());
        },
        std::move(failure));
}

void SearchResult::retrieveMoreSearchTopicRelustWithKeyword(const std::string& keyword, int32_t curPage,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveSearch(
        kTopicRequestType, kTopicSearchPath, nextPageParameters(keyword, curPage),
        [](const Json& result) { return importTopicSearch(result, false); },
        [success = std::move(success)](const Ptr& reply) {
            if (success)
                success(hasMore(*reply));
        },
        std::move(failure));
}

SearchResult::Ptr SearchResult::importTopicSearch(const Json& result, bool firstPage)
{
    // Unlike the question search, this one does not look at `searchType`: the results of an object
    // reply all go to the Topic import, and no display numbers are given.
    if (!result.is_object())
        return nullptr;
    Ptr reply = ZAVOEntityListImport::replaceAll<SearchResult>(result);
    // Posts found raise the newest posts' mark, from every page.
    std::vector<ZAVOEntityListImport::Mark> marks { { .settingsKey = ZAVOCountChangeUtilities::kMaxTopicID } };
    if (firstPage)
        ZAVOEntityListImport::replaceList<Topic>({ .list = topicResults(), .marks = marks }, reply->resultList());
    else
        ZAVOEntityListImport::appendPage<Topic>({ .list = topicResults(), .marks = marks }, reply->resultList());
    return reply;
}

// --- the stored reply ----------------------------------------------------------

SearchResult::Ptr SearchResult::lastSearchResult()
{
    // Needs no sort order, because importing a reply replaces the earlier row.
    return platform::store::Context::defaultContext().findFirst<SearchResult>();
}

Json SearchResult::spiltWords() const
{
    return storedArray(optionalTextAt(kField_spiltWords));
}

Json SearchResult::resultList() const
{
    return storedArray(optionalTextAt(kField_resultList));
}

void SearchResult::setSpiltWords(const Json& words)
{
    // A value that is not an array is stored as the text of an empty array, so the row still reads
    // back as a list.
    setTextAt(kField_spiltWords, NSDictionaryVerified::compactText(words.is_array() ? words : Json::array()));
}

void SearchResult::setResultList(const Json& results)
{
    setTextAt(kField_resultList, NSDictionaryVerified::compactText(results.is_array() ? results : Json::array()));
}

std::vector<std::string> SearchResult::words() const
{
    std::vector<std::string> out;
    // Order is kept while other kinds are dropped: "a", 3, null, "b" gives "a" and "b".
    for (const Json& word : spiltWords())
        if (word.is_string())
            out.push_back(word.get<std::string>());
    return out;
}

void SearchResult::didImport(const Json& object)
{
    // The attributes are plain text while the reply holds arrays, so they are converted here.
    // words() and the import of the results read these texts afterwards.
    ZAVOEntityListImport::keepObjectAsText(*this, object, "spiltWords");
    ZAVOEntityListImport::keepObjectAsText(*this, object, "resultList");
}
