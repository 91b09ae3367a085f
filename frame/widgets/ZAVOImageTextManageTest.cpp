/*
 * Checks how text with embedded picture and video tags is split into segments. A reader takes the
 * text and a set of attachments, and its segments, matched attachments, flags and tag records are
 * compared with expected values. One test runs a table of inputs through the same checks; the
 * other looks closely at single tag records. Attachments live in the shared default store context,
 * which the fixture resets after each test.
 */
#include "frame/widgets/ZAVOImageTextManage.h"

#include "platform/store/Context.h"

#include <gtest/gtest.h>

// gtest finds this overload by argument-dependent lookup, so it must stay in the global namespace
// with ZAVOImageTextManage. Inside the unnamed namespace below it would be missed, and failures
// would show gtest's default printing of a Segment.
void PrintTo(const ZAVOImageTextManage::Segment& s, std::ostream* os)
{
    *os << "{\"" << s.desc << "\", " << s.imgIndex << "}";
}

namespace {

using Segment = ZAVOImageTextManage::Segment;

class ZAVOImageTextManageTest : public ::testing::Test {
protected:
    void TearDown() override { platform::store::Context::resetDefaultContext(); }
    static Attachment::Ptr attachment(const std::string& id, int width = 600, int height = 400)
    {
        auto a = platform::store::Context::defaultContext().insert<Attachment>();
        a->setAttId(id);
        a->setFileUrl("http://127.0.0.1:8090/images/" + id + ".png");
        a->setWidth(width);
        a->setHeight(height);
        return a;
    }
    static std::string tag(const std::string& id, const std::string& kind = "image")
    {
        return "{#ZAVO class=" + kind + " value=" + id + "/ZAVO#}";
    }
    static std::vector<std::string> ids(const std::vector<Attachment::Ptr>& list)
    {
        std::vector<std::string> out;
        for (auto& a : list)
            out.push_back(a->attId());
        return out;
    }
};

TEST_F(ZAVOImageTextManageTest, ReadingMarkupAsATable)
{
    auto a1 = attachment("img-001"), a2 = attachment("img-002"), a3 = attachment("img-003");
    std::string longId(40, 'a');
    struct Case {
        const char* name;
        std::optional<std::string> content;
        std::vector<Attachment::Ptr> set;
        // Index -1 marks the text before the first tag, index n the text from tag n to the next
        // one. A tag with nothing after it still gives an entry with an empty desc, and text that
        // begins with a tag has no -1 entry.
        std::vector<Segment> segments;
        // Ids in tag order, repeated when a tag is repeated and skipped when no attachment has the
        // id.
        std::vector<std::string> attached;
        bool haveText;
        bool video;
        // Counts tags found, matched or not: three tags with nope-1 among them give 3 records but
        // 2 attachments. Without tags it equals the number of attachments given, so null content
        // with one attachment gives 1.
        size_t tags;
    };
    const Case cases[] = {
        { "no tags, three attachments: descending ids", "宝宝今天会翻身了", { a1, a3, a2 },
            { { "宝宝今天会翻身了", -1 } }, { "img-003", "img-002", "img-001" }, true, false, 3 },
        { "text, then a picture, then text", "第一段\n" + tag("img-001") + "\n第二段\n", { a1 },
            { { "第一段", -1 }, { "第二段", 0 } }, { "img-001" }, true, false, 1 },
        { "starts with a tag", tag("img-001") + "说明", { a1 }, { { "说明", 0 } }, { "img-001" }, false, false, 1 },
        { "two tags in a row", "前" + tag("img-001") + tag("img-002") + "后", { a1, a2 },
            { { "前", -1 }, { "", 0 }, { "后", 1 } }, { "img-001", "img-002" }, true, false, 2 },
        { "a video tag in capitals is found but is no video", "看" + std::string("{#ZAVO CLASS=VIDEO VALUE=img-001/ZAVO#}"),
            { a1 }, { { "看", -1 }, { "", 0 } }, { "img-001" }, true, false, 1 },
        { "a video first: only the text before", "视频" + tag("img-001", "video") + "后面不显示", { a1 },
            { { "视频", -1 } }, { "img-001" }, true, true, 1 },
        { "an unclosed tag is text", "文字{#ZAVO class=image value=img-001", { a1 },
            { { "文字{#ZAVO class=image value=img-001", -1 } }, { "img-001" }, true, false, 1 },
        { "an id of 40 characters is cut at 36", "x" + tag(longId), {}, { { "x", -1 }, { "", 0 } }, {}, true, false,
            1 },
        { "emoji before a tag", "宝宝😀\n" + tag("img-002") + "尾巴🍼", { a2 }, { { "宝宝😀", -1 }, { "尾巴🍼", 0 } },
            { "img-002" }, true, false, 1 },
        { "a tag naming no attachment, a tag twice", tag("nope-1") + "a" + tag("img-001") + "b" + tag("img-001"),
            { a1 }, { { "a", 0 }, { "b", 1 }, { "", 2 } }, { "img-001", "img-001" }, false, false, 3 },
        { "a tag without class or value still cuts", "上{#ZAVO 坏了/ZAVO#}下", {}, { { "上", -1 }, { "下", 0 } }, {}, true,
            false, 1 },
        { "no content at all", std::nullopt, { a1 }, {}, { "img-001" }, false, false, 1 },
        { "empty text", "", {}, { { "", -1 } }, {}, true, false, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = std::make_shared<ZAVOImageTextManage>(c.content, c.set);
        EXPECT_EQ(reader->contentArray(), c.segments);
        EXPECT_EQ(ids(reader->attachmentsArray()), c.attached);
        EXPECT_EQ(reader->isHaveText(), c.haveText);
        EXPECT_EQ(reader->containVideo(), c.video);
        EXPECT_EQ(reader->attachmentsMatchArray().size(), c.tags);
        // haveText means that text stands before the first tag, so a front segment exists here.
        // Text that only follows a tag, as in the 说明 row, gives no clean string.
        if (c.haveText) {
            EXPECT_EQ(reader->cleanContentString(), c.segments.front().desc);
        } else {
            EXPECT_EQ(reader->cleanContentString(), std::nullopt);
        }
    }
}

TEST_F(ZAVOImageTextManageTest, TagRecordsKeepTheirPlaceInUtf16Units)
{
    // Each emoji is 4 bytes in UTF-8 but 2 units in UTF-16, so the tag starts at unit 4, not at
    // byte 8.
    std::string text = "😀😀" + tag("img-001") + "尾";
    auto reader = std::make_shared<ZAVOImageTextManage>(text, std::vector<Attachment::Ptr> {});
    ASSERT_EQ(reader->attachmentsMatchArray().size(), 1u);
    auto& record = reader->attachmentsMatchArray().front();
    EXPECT_EQ(record.match->location, 4u); // two emoji, two units each
    EXPECT_EQ(record.match->length, platform::utf16Length(tag("img-001")));
    // className and value keep their prefixes; attachmentId() gives the id alone.
    EXPECT_EQ(record.className, "class=image");
    EXPECT_EQ(record.value, "value=img-001");
    EXPECT_EQ(record.attachmentId(), "img-001");

    // Several class/value pairs in one tag: the last one counts.
    auto twice = std::make_shared<ZAVOImageTextManage>(
        std::string("{#ZAVO class=image value=aaaaa class=video value=bbbbb/ZAVO#}"), std::vector<Attachment::Ptr> {});
    EXPECT_EQ(twice->attachmentsMatchArray().front().value, "value=bbbbb");
    EXPECT_TRUE(twice->containVideo());

    std::string longId(40, 'z');
    auto cut = std::make_shared<ZAVOImageTextManage>(tag(longId), std::vector<Attachment::Ptr> {});
    // The record's own id is cut to 36 of the 40 characters, so it no longer equals the full one.
    EXPECT_EQ(cut->attachmentsMatchArray().front().attachmentId(), std::string(36, 'z'));
}

} // namespace
