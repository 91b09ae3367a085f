/*
 * Checks that fetching one kind of picture replaces just that kind's rows, numbers them in reply
 * order and leaves them alone on failure. The retrieve() helper turns the two callbacks into one
 * optional result, and the tests compare it with what the store holds afterwards. Replies come
 * from a queue on the test server, so the order of the retrieve() calls decides which reply each
 * one gets.
 */
#include "service/system/ViewPicture.h"

#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using devservice::Reply;
using platform::Json;
using platform::store::Context;
using platform::store::key;

namespace {

const char* const kViewPictureListPath = "/rest/viewPicture/list.json";

// Builds one reply entry whose other values follow from seqId: 30 gives jumpValue "300",
// attachment "pic-30" and a file ending in "30.jpg".
Json picture(int seqId, int viewType, const std::string& title)
{
    return { { "seqId", seqId }, { "viewType", viewType }, { "title", title }, { "jumpType", 5 },
        { "jumpValue", std::to_string(seqId * 10) },
        { "attachmentList",
            Json::array({ { { "attId", "pic-" + std::to_string(seqId) },
                { "fileUrl", "http://files.example/" + std::to_string(seqId) + ".jpg" } } }) } };
}

class ViewPictureTest : public ZAVOServiceTestFixture {
protected:
    // Asks for a kind; the pictures success got, or nullopt on failure.
    std::optional<std::vector<ViewPicture::Ptr>> retrieve(int viewType)
    {
        // Stays empty on failure, so a failed request differs from a successful one with no
        // pictures.
        std::optional<std::vector<ViewPicture::Ptr>> got;
        bool done = false;
        ViewPicture::retrieveViewPictureWithViewType(
            viewType,
            [&](const std::vector<ViewPicture::Ptr>& pictures) {
                got = pictures;
                done = true;
            },
            [&](const platform::Error&) { done = true; });
        EXPECT_TRUE(wait([&] { return done; }));
        return got;
    }
    // Joins title and position, as in "新品#1", so one comparison covers the content, the order and
    // the numbering.
    static std::vector<std::string> titles(const std::vector<ViewPicture::Ptr>& pictures)
    {
        std::vector<std::string> out;
        for (auto& p : pictures)
            out.push_back(p->title() + "#" + std::to_string(p->sortBy()));
        return out;
    }
    size_t rowsOfKind(int viewType) { return Context::defaultContext().count<ViewPicture>(key("viewType") == viewType); }
};

TEST_F(ViewPictureTest, AKindIsReplacedAndNumberedInReplyOrder)
{
    server.route("GET", kViewPictureListPath,
        std::vector<Reply> {
            Reply::envelope(Json::array({ picture(7, 7, "活动"), picture(8, 7, "专题") }).dump()),
            Reply::envelope(Json::array({ picture(21, 9, "特惠"), picture(20, 9, "必读"), picture(3, 9, "旧") }).dump()),
            Reply::envelope(Json::array({ picture(30, 9, "新品"), picture(21, 9, "特惠") }).dump()),
        });

    auto hot = retrieve(7);
    ASSERT_TRUE(hot);
    EXPECT_EQ(titles(*hot), (std::vector<std::string> { "活动#1", "专题#2" }));

    auto first = retrieve(9);
    ASSERT_TRUE(first);
    // The seqIds run 21, 20, 3 while sortBy runs 1, 2, 3, so the order comes from the reply and
    // not from rising seqIds.
    EXPECT_EQ(titles(*first), (std::vector<std::string> { "特惠#1", "必读#2", "旧#3" }));
    auto sent = server.lastRequest(kViewPictureListPath);
    EXPECT_EQ(sent->param("viewType"), "9");
    EXPECT_EQ(sent->param("babyStatus"), "0");
    EXPECT_EQ(sent->param("babyDay"), "0");

    auto second = retrieve(9);
    ASSERT_TRUE(second);
    // The entry with seqId 21 comes back in second place and its number moves from 1 to 2; 20 and
    // 3 are gone.
    EXPECT_EQ(titles(*second), (std::vector<std::string> { "新品#1", "特惠#2" }));
    EXPECT_EQ(rowsOfKind(9), 2u) << "one set of kind-9 rows";
    EXPECT_EQ(rowsOfKind(7), 2u) << "other kinds stay";
    ASSERT_EQ((*second)[0]->attachments().size(), 1u);
    EXPECT_EQ((*second)[0]->attachments()[0]->fileUrl(), "http://files.example/30.jpg");
    EXPECT_EQ((*second)[0]->jumpType(), 5);
    EXPECT_EQ((*second)[0]->jumpValue(), "300");
}

TEST_F(ViewPictureTest, AFailureLeavesTheCachedPictures)
{
    // One good reply, then a failure inside the envelope (code -500), then one by HTTP status.
    // Both must leave the single row of the first reply in the store.
    server.route("GET", kViewPictureListPath,
        std::vector<Reply> { Reply::envelope(Json::array({ picture(1, 2, "我的版块") }).dump()),
            Reply::envelope("null", -500), Reply(500, "text/plain", "down") });
    ASSERT_TRUE(retrieve(2));
    EXPECT_FALSE(retrieve(2));
    EXPECT_FALSE(retrieve(2));
    EXPECT_EQ(rowsOfKind(2), 1u);
}

TEST_F(ViewPictureTest, TheStandInsSampleBanner)
{
    server.serveFiles(sampleData());
    auto banner = retrieve(9);
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->size(), 2u);
    EXPECT_EQ((*banner)[0]->seqId(), 21);
    EXPECT_EQ((*banner)[0]->sortBy(), 1);
    EXPECT_EQ((*banner)[1]->sortBy(), 2);
    EXPECT_FALSE((*banner)[0]->attachments().empty());
}

} // namespace
