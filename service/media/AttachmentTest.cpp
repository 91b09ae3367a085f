/*
 * Checks the URL rules, the ordering, the display lists and the import of attachments against a
 * store in the temporary folder. The fixture pins the two outside values that the URLs depend on,
 * the legacy host and the screen width, and puts them back afterwards. Tests that need rows create
 * them through make(), while the JSON and import tests start from parsed text.
 */
#include "service/media/Attachment.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/store/Context.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// Configuration and device profile are shared by the whole process, so a value left changed here
// would reach later tests.
class AttachmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed host makes the expected legacy URLs independent of the configuration in use.
        platform::Configuration::shared().setOverride("legacy_file_host", "http://old.files.test/");
        savedWidth = platform::DeviceProfile::current().screenWidth;
        context = platform::store::Context::open(platform::Folders::tmp() / "attachment-test.sqlite");
    }
    void TearDown() override
    {
        // Passing nullopt removes the override instead of setting an empty host.
        platform::Configuration::shared().setOverride("legacy_file_host", std::nullopt);
        platform::DeviceProfile::current().screenWidth = savedWidth;
    }
    // Without a url the field is not set at all, which gives the image list test an attachment
    // with nothing to show.
    Attachment::Ptr make(const std::string& attId, const std::string& url = {})
    {
        auto a = context->insert<Attachment>();
        a->setAttId(attId);
        if (!url.empty())
            a->setFileUrl(url);
        return a;
    }
    std::shared_ptr<platform::store::Context> context;
    // SetUp overwrites this default with the real width before a test can change it.
    double savedWidth = 375;
};

TEST_F(AttachmentTest, UrlRules)
{
    // One row gives a URL and a width with both derived addresses and the video answer, so a
    // change to one rule shows its effect on the others.
    struct Case {
        const char* fileUrl;
        double screenWidth;
        const char* small;
        const char* middle;
        bool video;
    };
    const Case cases[] = {
        // Legacy host photo: "_200" before the extension.
        { "http://old.files.test/a/x.png", 375, "http://old.files.test/a/x_200.png", "http://old.files.test/a/x.png", false },
        { "http://old.files.test/a/b.jpg", 375, "http://old.files.test/a/b_200.jpg", "http://old.files.test/a/b.jpg", false },
        // A dot in a folder is not an extension.
        { "http://old.files.test/v1.2/photo", 375, "http://old.files.test/v1.2/photo_200", "http://old.files.test/v1.2/photo", false },
        // File service photo: "@300w" after the whole URL, ".file." becomes ".image.".
        { "http://zv.file.cdn.test/p/x.png", 375, "http://zv.image.cdn.test/p/x.png@300w", "http://zv.file.cdn.test/p/x.png", false },
        // Video on the file service: its own URL with the suffix as thumbnail,
        // a "jpg" poster sized for the screen as display URL.
        { "http://zv.file.cdn.test/m/v.mp4", 375, "http://zv.image.cdn.test/m/v.mp4@300w", "http://zv.image.cdn.test/m/v.jpg@375w_281h", true },
        { "http://zv.file.cdn.test/m/v.mp4", 320, "http://zv.image.cdn.test/m/v.mp4@300w", "http://zv.image.cdn.test/m/v.jpg@320w_240h", true },
        // A video on the legacy host is not given the photo rule.
        { "http://old.files.test/m/v.mp4", 375, "http://old.files.test/m/v.mp4@300w", "http://old.files.test/m/v.jpg@375w_281h", true },
        // Upper-case extension: not a video.
        { "http://zv.file.cdn.test/m/V.MP4", 375, "http://zv.image.cdn.test/m/V.MP4@300w", "http://zv.file.cdn.test/m/V.MP4", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileUrl);
        // Set before the addresses are asked for, because the poster size is computed at the call:
        // 320 gives 320 × 0.75 = 240.
        platform::DeviceProfile::current().screenWidth = c.screenWidth;
        auto a = make("a1", c.fileUrl);
        EXPECT_EQ(a->smallFileUrl(), c.small);
        EXPECT_EQ(a->middleFileUrl(), c.middle);
        EXPECT_EQ(a->FileIsVideo(), c.video);
        EXPECT_EQ(Attachment::checkFileIsVideo(c.fileUrl), c.video);
        // The cases share the id "a1", so each row is removed before the next is made.
        context->deleteObject(a);
    }
}

TEST_F(AttachmentTest, LegacyHostFallsBackToTheLocalStandIn)
{
    // Undoes the fixture's host. The expected text is built from legacyFileHost() itself, so the
    // test holds for whatever host is then in force.
    platform::Configuration::shared().setOverride("legacy_file_host", std::nullopt);
    auto a = make("a1", Attachment::legacyFileHost() + "q/p1.jpg");
    EXPECT_EQ(a->smallFileUrl(), Attachment::legacyFileHost() + "q/p1_200.jpg");
}

TEST_F(AttachmentTest, OrderedByAttIdAsTextGreatestFirst)
{
    // By number the order would be 20, 12, 3. As text the first characters decide, so "3" leads,
    // then "20", then "12".
    auto ordered = Attachment::getAttachmentArrayListFromNSSetArray({ make("3"), make("12"), make("20") });
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0]->attId(), "3");
    EXPECT_EQ(ordered[1]->attId(), "20");
    EXPECT_EQ(ordered[2]->attId(), "12");
    EXPECT_TRUE(Attachment::getAttachmentArrayListFromNSSetArray({}).empty());
}

TEST_F(AttachmentTest, ImageListTakesImageThenUrlThenEmptyText)
{
    // This one has a picture and a URL, so the list shows which of the two wins.
    auto withImage = make("1", "http://h/i.jpg");
    withImage->setImage(platform::store::Data { 0x89, 'P', 'N', 'G' });
    auto urlOnly = make("2", "http://h/u.jpg");
    auto bare = make("3");
    // A set stands for its greatest attId: "9" beats "10" as text.
    auto setLow = make("10", "http://h/ten.jpg");
    auto setHigh = make("9", "http://h/nine.jpg");

    // The elements mix single attachments, sets and a null to reach each branch.
    auto list = Attachment::getImagesUrlArrayFromAttachemntArray({
        withImage,
        urlOnly,
        std::vector<Attachment::Ptr> {},
        bare,
        std::vector<Attachment::Ptr> { setLow, setHigh },
        Attachment::Ptr {},
    });
    // Six elements give six entries: the empty set, the bare attachment and the null each keep
    // their place with an empty text.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(std::get<platform::store::Data>(list[0]), (platform::store::Data { 0x89, 'P', 'N', 'G' }));
    EXPECT_EQ(std::get<std::string>(list[1]), "http://h/u.jpg");
    EXPECT_EQ(std::get<std::string>(list[2]), "");
    EXPECT_EQ(std::get<std::string>(list[3]), "");
    EXPECT_EQ(std::get<std::string>(list[4]), "http://h/nine.jpg");
    EXPECT_EQ(std::get<std::string>(list[5]), "");
}

TEST_F(AttachmentTest, FirstAttachmentUrlFromJson)
{
    // The video case expects "@375w_281h", so the width cannot be left to the device.
    platform::DeviceProfile::current().screenWidth = 375;
    struct Case {
        const char* json;
        std::optional<std::string> expected;
    };
    // The first five cases and the last each stop at a different check: a missing list, null, an
    // empty array, a text, an entry without fileUrl, and a result that is no object. The case with
    // two entries shows that the second is ignored.
    const Case cases[] = {
        { R"({})", std::nullopt },
        { R"({"attachmentList":null})", std::nullopt },
        { R"({"attachmentList":[]})", std::nullopt },
        { R"({"attachmentList":"x"})", std::nullopt },
        { R"({"attachmentList":[{"attId":"1"}]})", std::nullopt },
        { R"({"attachmentList":[{"fileUrl":"http://h/p.jpg"},{"fileUrl":"http://h/q.jpg"}]})", "http://h/p.jpg" },
        { R"({"attachmentList":[{"fileUrl":"http://a.file.b/v.mp4"}]})", "http://a.image.b/v.jpg@375w_281h" },
        { R"(null)", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Attachment::getFirstAttachmentUrlFromJson(Json::parse(c.json)), c.expected);
    }
}

TEST_F(AttachmentTest, ImportsByAttIdWithoutDuplicates)
{
    // The first import makes the row; the second names the same attId with fewer fields.
    auto first = context->importFromObject<Attachment>(Json::parse(R"({"attId":"att-1","fileUrl":"http://h/1.jpg","width":640,"height":480,"type":0})"));
    auto again = context->importFromObject<Attachment>(Json::parse(R"({"attId":"att-1","fileUrl":"http://h/1b.jpg"})"));
    // The same object comes back. Its fileUrl is overwritten, while the width of 640 stays because
    // the second object does not mention it.
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->fileUrl(), "http://h/1b.jpg");
    EXPECT_EQ(again->width(), 640);
    EXPECT_EQ(context->count<Attachment>(), 1u);
}

} // namespace
