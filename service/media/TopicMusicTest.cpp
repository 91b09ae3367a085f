/*
 * Checks how albums are listed per age segment: the parameters sent, the rows stored, the reply
 * mark and a failing reply. The fixture's two helpers work as a pair: load() sets the reply, runs
 * the retrieval and waits for its callback, then segment() reads back what was stored. Rows stay
 * in the store between the loads of one test, which is how a refresh can be seen to replace one
 * segment and spare the others. A route has to be set before the retrieval that should meet it.
 */
#include "service/media/TopicMusic.h"

#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::Key;

// The number and the topic id are given apart, so two albums can share an id under different
// numbers. The number also makes the title and the refer id: album(201, "t-1") carries "A201" in
// both referId and referObj.
Json album(int64_t seq, const std::string& id)
{
    return { { "seqId", seq }, { "topicId", id }, { "title", "胎教专辑" + std::to_string(seq) }, { "boardId", 11 },
        { "referId", "A" + std::to_string(seq) }, { "referObj", { { "albumId", "A" + std::to_string(seq) } } },
        { "user", { { "uid", 10086 }, { "nickname", "禾苗育儿顾问" } } } };
}

class TopicMusicTest : public ZAVOServiceTestFixture {
protected:
    // Highest seqId first, so front() is the album with the largest number.
    std::vector<TopicMusic::Ptr> segment(int index)
    {
        return entitytest::context().fetch<TopicMusic>(Key("ageIndex") == index,
            { platform::store::SortDescriptor("seqId", false) });
    }
    Outcome load(int index, const Json& albums)
    {
        server.route("GET", "/rest/topic/list.json", ok(albums));
        Outcome o;
        TopicMusic::retrieveMusicWithBoardId(TopicMusic::kMusicBoard, index, o.success(), o.failure());
        // EXPECT_ and not ASSERT_: a fatal assertion returns without a value, which a method
        // returning an Outcome cannot do. On a timeout the Outcome comes back with no success
        // counted, and the caller's checks fail too.
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o;
    }
};

TEST_F(TopicMusicTest, EachSegmentAsksForItsDaysAndKeepsItsOwnAlbums)
{
    struct Case {
        int index;
        std::optional<std::pair<int, int>> days;
    };
    // Index 4 lies outside the segments: its request must succeed as well, but name no days.
    const Case cases[] = { { 0, std::pair { -280, -1 } }, { 1, std::pair { 0, 360 } }, { 2, std::pair { 361, 980 } },
        { 3, std::pair { 981, 1701 } }, { 4, std::nullopt } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Each case lists one album of its own, 100 to 104 with ids "t-0" to "t-4"; the checks
        // after the loop count on these rows.
        auto o = load(c.index, Json::array({ album(100 + c.index, "t-" + std::to_string(c.index)) }));
        EXPECT_EQ(o.successes, 1);
        auto sent = entitytest::paramsOf(*server.lastRequest("/rest/topic/list.json"));
        EXPECT_EQ(sent["boardId"], "11");
        EXPECT_EQ(sent["actionType"], "0");
        EXPECT_EQ(sent["seqId"], "0");
        if (c.days) {
            EXPECT_EQ(sent["dayStart"], std::to_string(c.days->first));
            EXPECT_EQ(sent["dayEnd"], std::to_string(c.days->second));
        } else {
            EXPECT_FALSE(sent.contains("dayStart"));
            EXPECT_FALSE(sent.contains("dayEnd"));
        }
    }
    // Refreshing segment 2 leaves the others as they were.
    auto o = load(2, Json::array({ album(200, "t-new"), album(201, "t-1") }));
    // Album 102 from the loop is gone, and 200 and 201 have taken its place.
    EXPECT_EQ(segment(2).size(), 2u);
    EXPECT_EQ(segment(1).size(), 1u);
    EXPECT_EQ(segment(1).front()->topicId(), "t-1"); // the same album, a row of its own per segment
    EXPECT_EQ(segment(0).size(), 1u);
    // The highest number of all the replies: 100 to 104 in the loop, then 200 and 201.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("maxTopicMusicID"), 201);
    auto first = segment(2).front();
    EXPECT_EQ(first->account()->nickname(), "禾苗育儿顾问");
    EXPECT_EQ(Json::parse(first->referObj())["albumId"], "A201");
}

TEST_F(TopicMusicTest, TheSampleAlbumsAndTheReplyMark)
{
    server.serveFiles(sampleData());
    Outcome o;
    TopicMusic::retrieveMusicWithBoardId(TopicMusic::kMusicBoard, 0, o.success(), o.failure());
    ASSERT_TRUE(wait([&] { return o.done(); }));
    ASSERT_EQ(o.successes, 1);
    auto albums = segment(0);
    ASSERT_EQ(albums.size(), 2u);
    EXPECT_EQ(albums.front()->title(), "孕期胎教·安睡曲");
    EXPECT_EQ(albums.front()->referId(), "A1001");
    EXPECT_EQ(albums.front()->attachments().size(), 1u);

    // The reply mark counts only while the reply it names is stored.
    auto& music = *albums.front();
    EXPECT_EQ(music.cacheKey(), "lastPostSeqid:3021");
    music.setLastUpdatedPostSeqId(77);
    EXPECT_EQ(music.lastUpdatedPostSeqId(), 0);
    // The reply is inserted without a save, and the look-up must find it all the same.
    auto reply = entitytest::context().insert<TopicReply>();
    reply->setSeqId(77);
    EXPECT_EQ(music.lastUpdatedPostSeqId(), 77);

    Outcome failed;
    // This route takes the place of the served sample file, so the same request now fails.
    server.route("GET", "/rest/topic/list.json", entitytest::serviceError(-400));
    TopicMusic::retrieveMusicWithBoardId(TopicMusic::kMusicBoard, 0, failed.success(), failed.failure());
    ASSERT_TRUE(wait([&] { return failed.done(); }));
    EXPECT_EQ(failed.failures, 1);
    // A failed refresh must not clear the segment: the two albums of the first load are still
    // there.
    EXPECT_EQ(segment(0).size(), 2u);
}

// The stand-in's four age tabs of 禾禾儿歌, asked as the app asks them:
// each lists the albums of its ages, no album on two of them, and all of
// them with no ages asked.
TEST_F(TopicMusicTest, EachAgeTabOfTheStandInListsTheAlbumsOfItsAges)
{
    server.serveFiles(sampleData());
    devservice::ServiceMemory::install(server, sampleData());
    // Loads one tab and returns its stored albums by topic id. Reading through segment(index) also
    // shows that the rows were tagged with that index, 4 included.
    auto albums = [&](int index) {
        Outcome o;
        TopicMusic::retrieveMusicWithBoardId(TopicMusic::kMusicBoard, index, o.success(), o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        EXPECT_EQ(o.successes, 1) << index;
        std::map<std::string, std::string> shown; // topic id -> title
        for (const auto& album : segment(index))
            shown[album->topicId()] = album->title();
        return shown;
    };
    // The ages each tab's albums are named for.
    const std::pair<int, const char*> tabs[] = { { 0, "孕期" }, { 1, "0-1岁" }, { 2, "1-3岁" }, { 3, "3-6岁" } };
    std::set<std::string> listed;
    for (const auto& [index, ages] : tabs) {
        SCOPED_TRACE(ages);
        const auto shown = albums(index);
        EXPECT_FALSE(shown.empty());
        for (const auto& [id, title] : shown) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(title.rfind(ages, 0), 0u) << title;
            // insert() reports false for an id already in the set, which means an earlier tab
            // listed the same album.
            EXPECT_TRUE(listed.insert(id).second) << title << " on two tabs";
        }
    }
    std::set<std::string> every;
    for (const auto& [id, title] : albums(4))
        every.insert(id);
    // Equality works both ways: no album is missed by the four tabs, and no tab shows one that the
    // full list lacks.
    EXPECT_EQ(every, listed) << "every album is of some tab's ages";
}

} // namespace
