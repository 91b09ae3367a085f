/*
 * Drives the subject list calls against a routed test server and checks the request parameters,
 * the stored rows and the "maxSubjectID" setting. The test is one running sequence: a request
 * works on the rows and the mark that the one before it left behind. Its blocks therefore cannot
 * be reordered without changing the expected counts.
 */
#include "service/community/Subject.h"

#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;

namespace {

// With `withPicture` false the "attachmentList" key is left out altogether, not sent as an empty
// array.
Json subjectJson(const std::string& id, int64_t seqId, bool withPicture = true)
{
    Json s = { { "subjectId", id }, { "seqId", seqId }, { "title", "宝宝第一口辅食" }, { "subjectDesc", "从米粉开始" },
        { "babyStatus", 3 }, { "babyBeginDay", 150 }, { "babyEndDay", 240 } };
    if (withPicture)
        s["attachmentList"] = Json::array({ { { "attId", id + "-c" }, { "fileUrl", "http://h/" + id + ".jpg" } } });
    return s;
}

class SubjectTest : public ZAVOServiceTestFixture {
protected:
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }
};

TEST_F(SubjectTest, Lists)
{
    auto stale = context().insert<Subject>();
    stale->setSubjectId("old");
    // The mark starts below the reply's highest number, so the first page has to raise it from 5
    // to 9.
    UserDefaults::standard().setInteger("maxSubjectID", 5);
    server.route("GET", "/rest/subject/list.json",
        ok(Json::array({ subjectJson("s3", 3), subjectJson("s9", 9, false) })));
    Outcome o;
    Subject::retrieveSubjectSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/subject/list.json")), asTexts({ { "actionType", 0 } }));
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(context().count<Subject>(), 2u);
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxSubjectID"), 9);
    EXPECT_EQ(Subject::findBySubjectId("s3")->coverImg(), "http://h/s3.jpg");
    EXPECT_FALSE(Subject::findBySubjectId("s9")->coverImgOptional()) << "no attachment, no cover";

    // 19 and 20 rows lie on either side of a full page. The second pass repeats m0 to m18 and adds
    // only m19, so the table ends with 2 + 19 + 1 = 22 rows.
    for (int count : { 19, 20 }) {
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(subjectJson("m" + std::to_string(i), 100 + i));
        server.route("GET", "/rest/subject/list.json", ok(rows));
        Outcome more;
        Subject::retrieveMoreSubjectWithSeqId(kBigMark, more.more(), more.failure());
        run(more);
        EXPECT_EQ(more.hasMore, count == 20);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/subject/list.json")),
            asTexts({ { "maxSeqId", kBigMark }, { "actionType", 1 } }));
    }
    EXPECT_EQ(context().count<Subject>(), 22u) << "one row per subject";
    EXPECT_EQ(UserDefaults::standard().integerForKey("maxSubjectID"), 9);

    // An empty first page still replaces the list, so the rows added by the next pages go too.
    server.route("GET", "/rest/subject/list.json", ok(Json::array()));
    Outcome empty;
    Subject::retrieveSubjectSuccess(empty.success(), empty.failure());
    run(empty);
    EXPECT_EQ(context().count<Subject>(), 0u);
}

} // namespace
