/*
 * Checks the searches, the suggested keywords and the hot words against a test server and the
 * entity store. A case sets the reply for a path, starts the request, waits until its Outcome is
 * done, then looks at the parameters sent, the rows stored and what the handler received. Rows
 * stay in the store between the searches of one test, and several cases rely on that to see what a
 * later reply replaces, adds to or leaves alone. Id prefixes such as "p0-" and "p2-" tell the
 * pages apart.
 */
#include "service/search/SearchResult.h"

#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"
#include "service/search/HotWordsDTO.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using entitytest::serviceError;
using platform::Json;
using platform::UserDefaults;
using platform::store::key;

namespace {

// These are the paths as the server sees them, with a prefix before the short paths that the
// searches themselves use.
constexpr const char* kSearchPath = "/search/rest/search.json";
constexpr const char* kTopicSearchPath = "/rest/topic/search.json";
using Words = std::vector<std::string>;

Json foundQuestionJson(const std::string& id, int64_t seqId)
{
    return { { "questionId", id }, { "seqId", seqId }, { "content", "宝宝晚上总是醒" },
        { "user", { { "uid", 77 }, { "nickname", "糖糖麻麻" } } } };
}

Json foundTopicJson(const std::string& id, int64_t seqId)
{
    return { { "topicId", id }, { "seqId", seqId }, { "title", "辅食食谱" },
        { "user", { { "uid", 77 }, { "nickname", "糖糖麻麻" } } } };
}

// A reply of `count` questions (or posts) named prefix0, prefix1 ...
Json searchReply(int16_t searchType, int count, const std::string& prefix, bool topics = false,
    Json words = Json::array({ "宝宝", "晚上" }))
{
    Json results = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string id = prefix + std::to_string(i);
        // Element i gets seqId 9000 + i, so the service number follows from the place in the
        // reply: "p0-3" has 9003.
        results.push_back(topics ? foundTopicJson(id, 9000 + i) : foundQuestionJson(id, 9000 + i));
    }
    return { { "searchType", searchType }, { "spiltWords", std::move(words) }, { "resultList", std::move(results) } };
}

class SearchResultTest : public ZAVOServiceTestFixture {
protected:
    // A failed ASSERT_TRUE leaves just this helper, and the calling test goes on. That is why
    // callers also check the success or failure count after it.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    Words searchQuestions(const Json& reply, const std::string& keyword = "宝宝晚上")
    {
        server.route("GET", kSearchPath, ok(reply));
        Words words;
        Outcome o;
        SearchResult::retrieveSearchRelustWithKeyword(keyword, SearchResult::kQuestionResults, o.into(words),
            o.failure());
        // The handlers write into the locals `words` and `o`, so the request has to be finished
        // before this function returns.
        run(o);
        EXPECT_EQ(o.successes, 1);
        return words;
    }

    std::optional<bool> searchMoreQuestions(const Json& reply, int32_t page)
    {
        // Replaces the reply set for the same path before, so the next page can differ from the
        // first one.
        server.route("GET", kSearchPath, ok(reply));
        Outcome o;
        SearchResult::retrieveMoreSearchRelustWithKeyword("宝宝晚上", page, SearchResult::kQuestionResults, o.more(),
            o.failure());
        run(o);
        EXPECT_EQ(o.successes, 1);
        return o.hasMore;
    }

    // Search indices of the tag-8 questions whose id starts with `prefix`, by index.
    std::vector<int64_t> indices(const std::string& prefix)
    {
        std::vector<int64_t> out;
        // Sorted by index, so a match with range() proves that there are no gaps or repeats,
        // though not which question has which number. The rfind from position 0 is a starts-with
        // test.
        for (auto& q : context().fetch<Question>(key("type") == Question::kSearch, { { "searchIndex", true } }))
            if (q->questionId().rfind(prefix, 0) == 0)
                out.push_back(q->searchIndex());
        return out;
    }

    // Both ends belong to the range: 40 to 59 gives 20 numbers.
    static std::vector<int64_t> range(int64_t from, int64_t to)
    {
        std::vector<int64_t> out;
        for (int64_t i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }
};

// --- the question search --------------------------------------------------------

TEST_F(SearchResultTest, QuestionSearchFirstPage)
{
    // A row left by an earlier search: it has the search tag but is not in the reply, so the first
    // page has to delete it.
    auto stale = context().insert<Question>();
    stale->setQuestionId("stale");
    stale->setType(Question::kSearch);
    // A question a board list shows too: its service number stays.
    auto board = context().insert<Question>();
    // Element 3 of the reply has this same id, so the import must update this row rather than add
    // a second one.
    board->setQuestionId("p0-3");
    board->setSeqId(9003);
    board->setBoardId(5);
    board->setType(Question::kAll);

    Words words = searchQuestions(searchReply(1, 20, "p0-"));
    EXPECT_EQ(words, (Words { "宝宝", "晚上" }));
    auto request = server.lastRequest(kSearchPath);
    ASSERT_TRUE(request);
    // The whole set is compared, so sending a "curPage" or the search type as well would fail
    // here.
    EXPECT_EQ(paramsOf(*request), asTexts({ { "keywords", "宝宝晚上" }, { "actionType", 0 }, { "pagesize", 20 } }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(indices("p0-"), range(0, 19));
    // The display number 3 goes to `searchIndex`, while the values the board list depends on must
    // come through the search unchanged.
    EXPECT_EQ(board->seqId(), 9003);
    EXPECT_EQ(board->boardId(), 5);
    EXPECT_EQ(board->searchIndex(), 3);
    EXPECT_EQ(board->type(), Question::kSearch) << "one tag per row";
    // Both numbers follow the place in the reply, so this shows that each question got its own
    // index, which the sorted list above cannot show.
    for (auto& q : context().fetch<Question>(key("type") == Question::kSearch))
        EXPECT_EQ(q->seqId(), 9000 + q->searchIndex()) << q->questionId();

    auto stored = SearchResult::lastSearchResult();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->searchType(), 1);
    EXPECT_EQ(stored->resultList().size(), 20u);
    // The row count shows that a reply replaces the stored one instead of adding to it.
    EXPECT_EQ(context().count<SearchResult>(), 1u);
}

TEST_F(SearchResultTest, QuestionSearchNextPages)
{
    searchQuestions(searchReply(1, 20, "p0-"));
    // Page 2 is asked for while just 20 questions are stored. The numbers must therefore come from
    // the page, 2 × 20 = 40, and not from the count of rows.
    EXPECT_EQ(searchMoreQuestions(searchReply(1, 20, "p2-"), 2), true);
    auto request = server.lastRequest(kSearchPath);
    EXPECT_EQ(paramsOf(*request),
        asTexts({ { "keywords", "宝宝晚上" }, { "curPage", 2 }, { "actionType", 1 }, { "pagesize", 20 } }));
    EXPECT_EQ(indices("p2-"), range(40, 59));
    EXPECT_EQ(indices("p0-"), range(0, 19)) << "earlier pages stay";

    // 19 results are one short of a full page, so no further page is expected. They take 3 × 20 =
    // 60 up to 78.
    EXPECT_EQ(searchMoreQuestions(searchReply(1, 19, "p3-"), 3), false);
    EXPECT_EQ(indices("p3-"), range(60, 78));
    EXPECT_EQ(context().count<SearchResult>(), 1u);

    // A page far out is numbered in 64 bits.
    searchMoreQuestions(searchReply(1, 1, "far-"), 200'000'000);
    // 200,000,000 × 20 is 4,000,000,000, above the 2,147,483,647 that 32 bits can hold.
    EXPECT_EQ(indices("far-"), (std::vector<int64_t> { 4'000'000'000 }));
}

// A kind other than 1 must not reach the Question rows, on a first page or on a later one, yet the
// reply row and the handlers work as usual.
TEST_F(SearchResultTest, OtherKindsOfResultKeepTheQuestionsAndStillHandOverTheWords)
{
    searchQuestions(searchReply(1, 3, "p0-"));
    Words words = searchQuestions(searchReply(2, 5, "other-", false, Json::array({ "宝宝", 3, nullptr, "湿疹" })));
    EXPECT_EQ(words, (Words { "宝宝", "湿疹" })) << "words that are not texts are dropped";
    EXPECT_EQ(indices("p0-"), range(0, 2));
    // The second reply held five results, so a count still at 3 shows that none of them was
    // imported.
    EXPECT_EQ(context().count<Question>(), 3u);
    EXPECT_EQ(SearchResult::lastSearchResult()->searchType(), 2);

    EXPECT_EQ(searchMoreQuestions(searchReply(2, 20, "more-"), 1), true) << "counted whatever the kind";
    EXPECT_EQ(context().count<Question>(), 3u);
}

// Covers three levels of bad input in turn: a result that is not an object, an error from the
// service, and an object whose parts have the wrong kind. The first two must change nothing, while
// the last is a success.
TEST_F(SearchResultTest, UnusableRepliesAndValues)
{
    searchQuestions(searchReply(1, 2, "p0-"));
    // The first case wraps a good reply in an array, to show that an array is refused whole and
    // not searched for an object.
    for (const Json& result : { Json::array({ searchReply(1, 2, "x-") }), Json("没有结果"), Json() }) {
        SCOPED_TRACE(result.dump());
        server.route("GET", kSearchPath, ok(result));
        Outcome o;
        SearchResult::retrieveSearchRelustWithKeyword("宝宝", 1, [&](const Words&) { ++o.successes; }, o.failure());
        run(o);
        EXPECT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
        // Both the questions and the reply row must still be those of the search above, since the
        // import refuses a result before it writes.
        EXPECT_EQ(indices("p0-"), range(0, 1));
        EXPECT_EQ(SearchResult::lastSearchResult()->resultList().size(), 2u);
    }
    // This error comes from the request itself, so it reaches the failure handler without passing
    // the import step.
    server.route("GET", kSearchPath, serviceError(-1));
    Outcome failed;
    SearchResult::retrieveMoreSearchRelustWithKeyword("宝宝", 1, 1, failed.more(), failed.failure());
    run(failed);
    EXPECT_EQ(failed.failures, 1);
    EXPECT_EQ(indices("p0-"), range(0, 1));

    // Elements that are not objects are skipped and take no number; values
    // that are no arrays read as empty.
    Json reply = searchReply(1, 3, "q-");
    // The list becomes q-0, a text, q-1, q-2 and an array. Five elements hold three questions,
    // numbered 0 to 2.
    reply["resultList"].insert(reply["resultList"].begin() + 1, Json("q-x"));
    reply["resultList"].push_back(Json::array({ foundQuestionJson("nested", 1) }));
    searchQuestions(reply);
    EXPECT_EQ(indices("q-"), range(0, 2));
    // The import takes the elements of the list itself and does not go down into an array among
    // them.
    EXPECT_FALSE(Question::findByQuestionId("nested"));
    // Here the results are an object, which reads as an empty first page. It still replaces the
    // list, so the three questions found before are gone.
    Words words = searchQuestions(Json { { "searchType", 1 }, { "spiltWords", "宝宝" }, { "resultList", { { "a", 1 } } } });
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(context().count<Question>(key("type") == Question::kSearch), 0u);
    EXPECT_TRUE(SearchResult::lastSearchResult()->spiltWords().empty());
}

TEST_F(SearchResultTest, TheKeywordIsSentAsTyped)
{
    // The keywords hold characters that divide a URL, such as "&", "=", "?", "#" and "/", and an
    // escape sequence typed by hand.
    for (const std::string& keyword : { std::string("a&b=c%20' OR 1=1;--"), std::string("宝宝 发烧/../x?y#z") }) {
        SCOPED_TRACE(keyword);
        searchQuestions(searchReply(1, 1, "k-"), keyword);
        auto request = server.lastRequest(kSearchPath);
        ASSERT_TRUE(request);
        // The "/../" and "?" of the second keyword must not become part of the path.
        EXPECT_EQ(request->path, kSearchPath);
        // The keyword must be encoded once and decoded once: a typed "%20" arrives as these three
        // characters and not as a blank.
        EXPECT_EQ(request->param("keywords"), keyword);
    }
}

TEST_F(SearchResultTest, SuggestedKeywords)
{
    struct Case {
        Json reply;
        Json handed;
    };
    // An array is passed on unchanged. An object that merely contains an array and a bare text
    // both count as a success with null.
    for (const Case& c : { Case { Json::array({ "宝宝发烧", "辅食添加" }), Json::array({ "宝宝发烧", "辅食添加" }) },
             Case { Json { { "words", Json::array({ "湿疹" }) } }, Json() }, Case { Json("湿疹"), Json() } }) {
        SCOPED_TRACE(c.reply.dump());
        server.route("GET", "/search/rest/words.json", ok(c.reply));
        // A start value other than null, so the null cases cannot pass when the handler has
        // written nothing.
        Json got = "unset";
        Outcome o;
        SearchResult::retrieveSearchKeywordsSuccess(o.into(got), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
        EXPECT_EQ(got, c.handed);
        EXPECT_EQ(paramsOf(*server.lastRequest("/search/rest/words.json")), Json::object());
    }
}

// --- the post search ---------------------------------------------------------------

TEST_F(SearchResultTest, PostSearch)
{
    // Three posts with different fates: `stale` has the search tag and is not found, `other`
    // belongs to another list and is not found, and `listed` has the id of element 1 of the reply.
    auto stale = context().insert<Topic>();
    stale->setTopicId("stale");
    stale->setType(Topic::kSearch);
    auto other = context().insert<Topic>();
    other->setTopicId("newest");
    other->setType(Topic::kNewest);
    auto listed = context().insert<Topic>();
    listed->setTopicId("t0-1");
    listed->setType(Topic::kNewest);
    // The mark starts between the numbers of the reply. Elements 0 and 1 have 9000 and 9001 and
    // cannot raise it; element 2 is set to 9010 below and must.
    UserDefaults::standard().setInteger(ZAVOCountChangeUtilities::kMaxTopicID, 9005);

    Json reply = searchReply(2, 3, "t0-", true, Json::array({ "辅食" }));
    reply["resultList"][2]["seqId"] = 9010;
    server.route("GET", kTopicSearchPath, ok(reply));
    Words words;
    Outcome o;
    SearchResult::retrieveSearchTopicRelustWithKeyword("辅食", o.into(words), o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1);
    EXPECT_EQ(words, (Words { "辅食" }));
    EXPECT_EQ(paramsOf(*server.lastRequest(kTopicSearchPath)),
        asTexts({ { "keywords", "辅食" }, { "actionType", 0 }, { "pagesize", 20 } }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(other->type(), Topic::kNewest) << "other lists stay";
    EXPECT_EQ(listed->type(), Topic::kSearch) << "a listed post found is the same row";
    EXPECT_EQ(context().count<Topic>(key("type") == Topic::kSearch), 3u);
    EXPECT_EQ(UserDefaults::standard().integerForKey(ZAVOCountChangeUtilities::kMaxTopicID), 9010);

    // The two counts lie on either side of the full page of 20. Their ids start with "t19-" and
    // "t20-", so no post is shared and the rows add up.
    for (int count : { 19, 20 }) {
        SCOPED_TRACE(count);
        Json more = searchReply(2, count, "t" + std::to_string(count) + "-", true);
        // The second round's number is one above the first's, so each next page has to raise the
        // mark itself to pass.
        more["resultList"][0]["seqId"] = kBigMark + count;
        server.route("GET", kTopicSearchPath, ok(more));
        Outcome next;
        SearchResult::retrieveMoreSearchTopicRelustWithKeyword("辅食", 2, next.more(), next.failure());
        run(next);
        ASSERT_EQ(next.successes, 1);
        EXPECT_EQ(next.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest(kTopicSearchPath)),
            asTexts({ { "keywords", "辅食" }, { "curPage", 2 }, { "actionType", 1 }, { "pagesize", 20 } }));
        EXPECT_EQ(UserDefaults::standard().integerForKey(ZAVOCountChangeUtilities::kMaxTopicID), kBigMark + count);
    }
    // Three posts of the first page and 39 of the next two make 42, so next pages add and delete
    // nothing.
    EXPECT_EQ(context().count<Topic>(key("type") == Topic::kSearch), 3u + 19 + 20);
    EXPECT_EQ(other->type(), Topic::kNewest);
}

// --- hot words -----------------------------------------------------------------------

TEST_F(SearchResultTest, HotWordsReplaceTheEarlierOnes)
{
    // Returns the words as number and text joined, so one comparison checks both the numbering and
    // the order. `got` is filled by reference, which is why the run has to end before it is
    // returned.
    auto fetch = [&](Outcome& o) {
        std::vector<std::string> got;
        HotWordsDTO::retrieveHotWordsSuccess(
            [&](const std::vector<HotWordsDTO::Ptr>& words) {
                for (auto& w : words)
                    got.push_back(std::to_string(w->orderId()) + w->word());
                ++o.successes;
            },
            o.failure());
        run(o);
        return got;
    };
    // The 7 sent for the first word must give way to its position 0. "bad" is skipped and takes no
    // number, so the fourth element becomes 2.
    Json words = Json::array({ { { "word", "纸尿裤" }, { "orderId", 7 } }, { { "word", "吸奶器" } }, "bad",
        { { "word", "奶粉" } } });
    server.route("GET", "/rest/hotWords/list.json", ok(words));
    // The second visit gets the same reply and must again leave three rows, not six.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        Outcome o;
        EXPECT_EQ(fetch(o), (std::vector<std::string> { "0纸尿裤", "1吸奶器", "2奶粉" }));
        EXPECT_EQ(context().count<HotWordsDTO>(), 3u);
    }
    // A service error and a successful reply whose result is an object instead of an array must
    // both fail and keep the stored words.
    for (const devservice::Reply& failure : { serviceError(-1), ok(Json { { "words", words } }) }) {
        server.route("GET", "/rest/hotWords/list.json", failure);
        Outcome o;
        fetch(o);
        EXPECT_EQ(o.failures, 1);
        EXPECT_EQ(HotWordsDTO::allHotWords().size(), 3u);
    }
}

// --- the sample replies ---------------------------------------------------------------

TEST_F(SearchResultTest, SampleRepliesFindQuestionsAndPostsWithTheirWords)
{
    // From here the sample files supply the replies, so the checks are about how rows and words
    // fit together rather than about exact values.
    server.serveFiles(sampleData());
    Words words;
    Outcome q;
    SearchResult::retrieveSearchRelustWithKeyword("宝宝晚上", 1, q.into(words), q.failure());
    run(q);
    ASSERT_EQ(q.successes, 1);
    // Without words no question could match, and without questions the loop below would check
    // nothing.
    ASSERT_FALSE(words.empty());
    auto questions = context().fetch<Question>(key("type") == Question::kSearch);
    ASSERT_FALSE(questions.empty());
    for (auto& question : questions) {
        bool found = false;
        for (auto& w : words)
            found = found || question->content().find(w) != std::string::npos;
        EXPECT_TRUE(found) << question->content();
    }

    Outcome t;
    SearchResult::retrieveSearchTopicRelustWithKeyword("宝宝辅食", t.into(words), t.failure());
    run(t);
    ASSERT_EQ(t.successes, 1);
    for (auto& topic : context().fetch<Topic>(key("type") == Topic::kSearch)) {
        bool found = false;
        // A post may match in its title or in its content, while a question has just its content
        // to match.
        for (auto& w : words)
            found = found || (topic->title() + topic->content()).find(w) != std::string::npos;
        EXPECT_TRUE(found) << topic->title();
    }
    // The loop above also passes with no posts at all, so their number needs its own check.
    EXPECT_GT(context().count<Topic>(key("type") == Topic::kSearch), 0u);

    Json keywords;
    Outcome k;
    SearchResult::retrieveSearchKeywordsSuccess(k.into(keywords), k.failure());
    run(k);
    EXPECT_TRUE(keywords.is_array() && !keywords.empty());
}

} // namespace
