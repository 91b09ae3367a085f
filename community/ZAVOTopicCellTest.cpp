/*
 * Checks how a post cell lays itself out, fills its labels and loads its picture, and what happens
 * when one cell is reused for another post. Tests import posts from JSON rows, size a cell with
 * the static height method, hand it the post and refresh it. The expectations then read subview
 * frames and texts, the requests the test server received, or captured log lines. Pictures and
 * search colouring arrive after the refresh, so those tests wait for a condition before they read.
 * All frames are worked out for a cell 375 wide.
 */
#include "community/ZAVOTopicCell.h"

#include "community/ZAVOCommunityTestFixture.h"
#include "community/ZAVOTopTopicCell.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/Logger.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "testsupport/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::Json;

class ZAVOTopicCellTest : public ZAVOCommunityTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCommunityTestFixture::SetUp();
        testsupport::LogLines::start();
    }
    void TearDown() override
    {
        // The hook is cleared before the fixture goes down, so nothing logged during its teardown,
        // or by a later test, still reaches this capture.
        platform::log::setHook(nullptr);
        ZAVOCommunityTestFixture::TearDown();
    }

    // Fields in extra shape the row for one test. A test that needs several distinct posts at once
    // gives each its own seqId.
    Topic::Ptr topic(Json extra = Json::object(), int64_t seqId = 500)
    {
        return Topic::importTopicFromObj(topicRow(seqId, std::move(extra)));
    }
    std::shared_ptr<ZAVOTopicCell> cellFor(const Topic::Ptr& t, std::vector<std::string> words = {})
    {
        auto cell = ui::View::make<ZAVOTopicCell>();
        show(*cell, t, std::move(words));
        return cell;
    }
    // Also called directly on a cell that already shows a post, which is how the reuse tests
    // imitate a table handing a cell on. The refresh comes last, once frame, words and model are
    // all in place.
    static void show(ZAVOTopicCell& cell, const Topic::Ptr& t, std::vector<std::string> words = {})
    {
        cell.setFrame({ 0, 0, 375, ZAVOTopicCell::heightForModel(t) });
        cell.setKeywordsArray(std::move(words));
        cell.setModel(t);
        cell.refresh();
    }
    std::string picture(const char* name) const { return server.url(std::string("images/") + name); }
    size_t picturesAsked(const std::string& path) const { return server.requests(path).size(); }
    // Finds matched search words by their text colour alone. A label that was never given
    // attributed text yields an empty list, so callers can poll this while the colouring is still
    // pending.
    static std::vector<ui::Range> colouredRanges(const MLLinkLabel& label)
    {
        std::vector<ui::Range> out;
        if (!label.lastAttributedText())
            return out;
        for (auto& span : label.lastAttributedText()->spans())
            if (span.attributes.foregroundColor == ui::Color::rgb(88, 199, 108))
                out.push_back(span.range);
        return out;
    }
    // An emoticon drawn as a picture is a span with an attachment; has_value() adds 1 for such a
    // span and 0 for plain text.
    static size_t emoticonPictures(const MLLinkLabel& label)
    {
        size_t n = 0;
        for (auto& span : label.textStorage().spans())
            n += span.attributes.attachment.has_value();
        return n;
    }
};

TEST_F(ZAVOTopicCellTest, RowHeightsOfTextAndPictureCards)
{
    const std::string oneLine = "宝宝今天会翻身了";
    std::string threeLines;
    // Sixty full-width characters are enough to fill three lines at the text card's title width.
    for (int i = 0; i < 60; ++i)
        threeLines += "宝";
    const Json photo = Json::array({ attachment("a-1", picture("banner1.png")) });

    auto textOne = topic({ { "title", oneLine } }, 501);
    auto pictureOne = topic({ { "title", oneLine }, { "attachmentList", photo } }, 502);
    auto textThree = topic({ { "title", threeLines } }, 503);
    auto pictureThree = topic({ { "title", threeLines }, { "attachmentList", photo } }, 504);

    // The font's line height is measured, not written down: a one-line text card is 126 plus one
    // line. The other heights are then checked against it, a one-line picture card being 266 plus
    // the same line.
    const double line = ZAVOTopicCell::heightForModel(textOne) - 126;
    ASSERT_GT(line, 10);
    EXPECT_DOUBLE_EQ(ZAVOTopicCell::heightForModel(pictureOne), 266 + line);
    // Half a line of tolerance absorbs line spacing but still fails on two or four lines, which
    // would be off by a whole line.
    EXPECT_NEAR(ZAVOTopicCell::heightForModel(textThree), 126 + 3 * line, line * 0.5);
    // The picture card's title is narrower (W × 0.72 − 5): more lines.
    EXPECT_GT(ZAVOTopicCell::heightForModel(pictureThree) - 266, ZAVOTopicCell::heightForModel(textThree) - 126);
    EXPECT_EQ(ZAVOTopicCell::heightForModel(nullptr), 0);

    for (const auto& t : { textOne, pictureOne, textThree, pictureThree }) {
        SCOPED_TRACE(t->title());
        auto cell = cellFor(t);
        const double h = ZAVOTopicCell::heightForModel(t);
        // The card is inset by 5 at the left, right and top and runs to the cell's bottom edge:
        // 375 - 10 = 365 wide, h - 5 high.
        EXPECT_EQ(cell->backView()->frame(), (ui::Rect { 5, 5, 365, h - 5 }));
        const bool isPicture = !t->attachments().empty();
        EXPECT_EQ(cell->centerImgView()->isHidden(), !isPicture);
        // Picture and content text exclude each other: a post with attachments shows the picture,
        // one without shows its words.
        EXPECT_EQ(cell->contentLabel()->isHidden(), isPicture);
        EXPECT_EQ(cell->titleLabel()->top(), isPicture ? 210 : 10);
        // For a picture card the limit is 375 × 0.72 - 5 = 265, for a text card 345.
        EXPECT_LE(cell->titleLabel()->width(), isPicture ? 375 * 0.72 - 5 : 375 - 30);
        EXPECT_DOUBLE_EQ(cell->replyCountButton()->centerY(), h - 25);
        EXPECT_LE(cell->viewCountButton()->bottom(), cell->backView()->height());
        // The avatar is centred in the right-hand 28% of the cell: 270 + 52.5 = 322.5.
        EXPECT_DOUBLE_EQ(cell->avatarView()->centerX(), 375 * 0.72 + 375 * 0.28 * 0.5);
        EXPECT_EQ(cell->avatarView()->top(), isPicture ? 180 : (h - 40) * 0.5);
    }
}

TEST_F(ZAVOTopicCellTest, PlaceCountersAndAuthor)
{
    struct Case {
        Json city;
        std::string shown;
    };
    // Only the part after the dash of a "province-city" value is shown; a value without a dash is
    // shown whole, and empty or null both become the "unknown" text.
    for (const Case& c : { Case { "浙江省-杭州市", "杭州市" }, Case { "北京市", "北京市" }, Case { "", "未知" },
             Case { nullptr, "未知" } }) {
        auto cell = cellFor(topic({ { "city", c.city } }));
        EXPECT_EQ(cell->locationButton()->titleForState(ui::ControlState::Normal), c.shown) << c.city.dump();
    }
    // A post without title, author or counts.
    auto bare = topic({ { "title", nullptr }, { "user", nullptr }, { "commentCount", -4 }, { "viewCount", -1 } }, 510);
    auto cell = cellFor(bare);
    EXPECT_EQ(cell->titleLabel()->text(), "");
    // Negative counts, here -4 and -1, are shown as zero.
    EXPECT_EQ(cell->replyCountButton()->titleForState(ui::ControlState::Normal), "0");
    EXPECT_EQ(cell->viewCountButton()->titleForState(ui::ControlState::Normal), "0");
    // Without an account the avatar falls back to uid 0. The import may still attach one, so both
    // outcomes are accepted.
    EXPECT_EQ(cell->avatarView()->uid(), bare->account() ? bare->account()->uid() : 0);
    EXPECT_TRUE(cell->timeLabel()->text().ends_with("发帖"));

    // System users (10000 to 20000) are named in red.
    struct Who {
        int64_t uid;
        bool red;
    };
    // The values sit on both sides of each limit, which pins the range as inclusive at 10000 and
    // at 20000.
    for (const Who& w : { Who { 9999, false }, Who { 10000, true }, Who { 20000, true }, Who { 20001, false } }) {
        // The remainder gives the four posts different ids: 9999, 10000, 20000 and 20001 become
        // 523, 524, 521 and 522.
        auto c = cellFor(topic({ { "user", user(w.uid, "用户" + std::to_string(w.uid)) } }, 520 + w.uid % 7));
        EXPECT_EQ(c->nameLabel()->textColor() == ui::Color::rgb(255, 76, 76), w.red) << w.uid;
    }
}

TEST_F(ZAVOTopicCellTest, WhichPictureACardLoads)
{
    const std::string video = server.url("media/v-1.file.mp4");
    // The video (highest attId) comes first: its poster, and the play button,
    // even with a cover.
    auto withVideo = topic(
        { { "attachmentList", Json::array({ attachment("att-1", picture("banner1.png")), attachment("att-2", video) }) } }, 601);
    withVideo->setCoverImg(picture("banner2.png"));
    auto cell = cellFor(withVideo);
    EXPECT_FALSE(cell->playButton()->isHidden());
    EXPECT_EQ(ZAVOTopicCell::pictureUrl(*withVideo), Attachment::urlGetMiddleImgurl(video));
    ASSERT_TRUE(waitSettling([&] { return !server.requests().empty() && delivered(); }));
    bool posterAsked = false;
    // Matches the start of the path only, so a poster address with something appended still
    // counts.
    for (auto& r : server.requests())
        posterAsked |= r.path.rfind("/media/v-1.image.jpg", 0) == 0;
    EXPECT_TRUE(posterAsked);
    EXPECT_EQ(picturesAsked("/images/banner2.png"), 0u);

    // A photo first with a cover: the cover, no play button.
    auto withCover = topic({ { "attachmentList", Json::array({ attachment("att-9", picture("banner1.png")) }) } }, 602);
    withCover->setCoverImg(picture("banner2.png"));
    // The cell that just showed the video is reused, so the hidden play button proves that the
    // refresh resets it.
    show(*cell, withCover);
    EXPECT_TRUE(cell->playButton()->isHidden());
    ASSERT_TRUE(waitSettling([&] { return picturesAsked("/images/banner2.png") == 1 && delivered(); }));
    EXPECT_EQ(picturesAsked("/images/banner1.png"), 0u);
    // The loaded picture is kept with the attachment…
    auto kept = ZAVOTopicCell::firstAttachment(*withCover);
    ASSERT_TRUE(waitSettling([&] { return kept->image().has_value(); }));
    // Either outcome is fine once the picture is in: no loading view at all, or one taken out of
    // the view tree.
    EXPECT_FALSE(cell->loadingView() && cell->loadingView()->superview());

    // …so the next card for it asks for nothing.
    ui::ImageLoader::shared().clearMemory();
    auto again = cellFor(withCover);
    // A request that should not happen cannot be waited for, so the loop runs for a while before
    // the count is read.
    settle(0.5);
    EXPECT_EQ(picturesAsked("/images/banner2.png"), 1u);
    EXPECT_TRUE(again->centerImgView()->image());
    EXPECT_FALSE(again->loadingView());

    // An address that is no web address keeps the placeholder.
    auto local = topic({ { "attachmentList", Json::array({ attachment("att-3", "file:///etc/passwd") }) } }, 603);
    auto placeholder = cellFor(local);
    settle(0.5);
    EXPECT_EQ(placeholder->centerImgView()->image(), ui::Image::imageNamed(ZAVOTopicCell::kPlaceholderImageName));
}

TEST_F(ZAVOTopicCellTest, ALateLoadAfterReuseIsDropped)
{
    // The first reply is held back until releaseAll(), which fixes the order: request, reuse of
    // the cell, then the late picture.
    server.hold("GET", "/images/banner1.png");
    auto first = topic({ { "attachmentList", Json::array({ attachment("att-1", picture("banner1.png")) }) } }, 701);
    auto second = topic({ { "attachmentList", Json::array({ attachment("att-2", picture("banner3.png")) }) } }, 702);
    auto cell = cellFor(first);
    // The cell may be reused only after the first request has reached the server; otherwise no
    // load would be under way to drop.
    ASSERT_TRUE(waitSettling([&] { return picturesAsked("/images/banner1.png") == 1; }));
    show(*cell, second);
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return ZAVOTopicCell::firstAttachment(*second)->image().has_value() && delivered(); }));
    // The second picture may arrive first, so the held one gets extra time to do its damage before
    // the checks.
    settle(1);
    // Only the picture still wanted was put in (and kept).
    EXPECT_FALSE(ZAVOTopicCell::firstAttachment(*first)->image().has_value());
    EXPECT_NE(cell->centerImgView()->image(), ui::Image::imageNamed(ZAVOTopicCell::kPlaceholderImageName));
}

TEST_F(ZAVOTopicCellTest, TheEssenceBadgeIsHiddenOnReuse)
{
    auto cell = cellFor(topic({ { "isRecommended", true } }, 801));
    EXPECT_FALSE(cell->tagButton()->isHidden());
    EXPECT_EQ(cell->tagButton()->titleForState(ui::ControlState::Normal), "精华");
    // A fresh cell could hide the badge by default; using the same one shows that the earlier
    // post's badge is taken away.
    show(*cell, topic({ { "isRecommended", false } }, 802));
    EXPECT_TRUE(cell->tagButton()->isHidden());
}

TEST_F(ZAVOTopicCellTest, TheEssenceBadgeNeverCoversTheTitle)
{
    std::string longTitle;
    for (int i = 0; i < 40; ++i)
        longTitle += "温";
    const Json photo = Json::array({ attachment("a-7", picture("banner1.png")) });
    struct Case {
        const char* name;
        Json extra;
        double titleLeft;
    };
    // Only a recommended text card moves its title, from 10 to 60, to make room for the badge. A
    // picture card keeps 10, since its badge lies over the picture and the title starts below
    // that.
    const Case cases[] = {
        { "recommended text card: beside the badge", { { "isRecommended", true }, { "title", "基础体温怎么量才准" } }, 60 },
        { "recommended, long title", { { "isRecommended", true }, { "title", longTitle } }, 60 },
        { "plain text card", { { "isRecommended", false }, { "title", "基础体温怎么量才准" } }, 10 },
        { "recommended picture card: badge over the picture", { { "isRecommended", true }, { "attachmentList", photo } }, 10 },
    };
    int64_t seq = 1100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = topic(c.extra, seq++);
        auto cell = cellFor(t);
        auto title = cell->titleLabel()->frame();
        EXPECT_DOUBLE_EQ(title.origin.x, c.titleLeft);
        // Clearing the badge sideways matters only where badge and title share a line, so picture
        // cards are left out.
        if (!cell->tagButton()->isHidden() && t->attachments().empty()) {
            EXPECT_GE(title.origin.x, cell->tagButton()->frame().maxX());
        }
        // The title stays inside the card and above the author line, which
        // keeps the card's own left edge.
        EXPECT_LE(title.maxX(), cell->backView()->width());
        EXPECT_LE(title.maxY(), cell->nameLabel()->top() + 0.5);
        EXPECT_DOUBLE_EQ(cell->nameLabel()->left(), 10);
        EXPECT_DOUBLE_EQ(cell->locationButton()->left(), 10);
        EXPECT_LE(cell->viewCountButton()->bottom(), cell->backView()->height());
    }
}

TEST_F(ZAVOTopicCellTest, SearchWordsColourThePlainTitle)
{
    auto t = topic({ { "title", "[#微笑]你好" } }, 901);
    auto plain = cellFor(t);
    // Without search words the bracketed token is drawn as one picture.
    EXPECT_EQ(emoticonPictures(*plain->titleLabel()), 1u);

    // A lone "(" is no valid regular expression. It must be logged and skipped without stopping
    // the next word from being coloured.
    auto cell = cellFor(t, { "(", "你好" });
    ASSERT_TRUE(wait([&] { return !colouredRanges(*cell->titleLabel()).empty(); }));
    EXPECT_EQ(cell->titleLabel()->text(), "[#微笑]你好");
    // The token stays as text here and takes five UTF-16 units, so the two matched characters
    // start at 5.
    EXPECT_EQ(colouredRanges(*cell->titleLabel()), (std::vector<ui::Range> { { 5, 2 } }));
    EXPECT_EQ(emoticonPictures(*cell->titleLabel()), 0u);
    EXPECT_EQ(testsupport::LogLines::countContaining("Error for create regular expression:\nString: ZAVOTopicCell\nPattern (\n"), 1u);

    // Reused for another post before the colouring came back: dropped.
    auto other = topic({ { "title", "另一个帖子" } }, 902);
    auto reused = cellFor(t, { "你好" });
    // Nothing runs the loop between the two calls, so the first post's colouring is still pending
    // when the cell changes hands.
    show(*reused, other, { "你好" });
    // Waiting for the log line proves that the late result came and was refused; the title alone
    // would also look right if it had not come yet.
    ASSERT_TRUE(wait([&] { return testsupport::LogLines::countContaining("search words: a result for a post no longer shown dropped") == 1; }));
    EXPECT_EQ(reused->titleLabel()->text(), "另一个帖子");
    // The new title does not contain the search word, so any colour here could only come from the
    // earlier post.
    EXPECT_TRUE(colouredRanges(*reused->titleLabel()).empty());
}

TEST_F(ZAVOTopicCellTest, ThePinnedRowIs35High)
{
    std::string longTitle;
    for (int i = 0; i < 60; ++i)
        longTitle += "置";
    auto t = topic({ { "title", longTitle } }, 950);
    auto cell = ui::View::make<ZAVOTopTopicCell>();
    cell->setFrame({ 0, 0, 375, ZAVOTopTopicCell::heightForModel(t) });
    cell->setModel(t);
    cell->refresh();
    EXPECT_EQ(cell->height(), 35);
    // The title may end at 315 at most, which puts the flag, 10 further right, at 325 or less.
    EXPECT_LE(cell->titleLabel()->width(), 375 - 75);
    EXPECT_EQ(cell->titleLabel()->left(), 15);
    EXPECT_EQ(cell->topFlagImgView()->left(), cell->titleLabel()->right() + 10);
    EXPECT_EQ(cell->backView()->frame(), (ui::Rect { 5, 0, 365, 35 }));
}

TEST_F(ZAVOTopicCellTest, AStoredRowShowsNoMediaTagAsText)
{
    // A post whose attachments are not stored shows its words only.
    const std::string tag = "{#ZAVO class=image value=att-0042/ZAVO#}";
    auto cell = cellFor(topic({ { "content", "南瓜小米粥" + tag + "吃了大半碗" }, { "attachmentList", Json::array() } }));
    EXPECT_FALSE(cell->contentLabel()->isHidden());
    // The media tag is removed without leaving a gap: the words before and after it join up.
    EXPECT_EQ(cell->contentLabel()->text(), "南瓜小米粥吃了大半碗");
}

TEST_F(ZAVOTopicCellTest, AHugePostShowsItsFirstFiveThousandCharactersInTheRow)
{
    // A megabyte of one shape each: what held the main loop for a minute.
    const size_t n = 1 << 20;
    std::string word(n, 'a');
    // Half a million openings of an emoticon token, none of them closed, so a scan that looks for
    // the closing bracket at each one would keep running to the end.
    std::string open;
    while (open.size() < n)
        open += "[#";
    for (const std::string* text : { &word, &open }) {
        auto t = topic({ { "title", *text }, { "content", *text } }, 520);
        auto cell = cellFor(t);
        for (const auto& label : { cell->titleLabel(), cell->contentLabel() }) {
            // The extra unit is the ellipsis, which is one UTF-16 unit although it takes three
            // bytes in UTF-8.
            EXPECT_EQ(platform::utf16Length(label->text()), ZAVORowText::kMaxUnits + 1);
            // Cutting by bytes gives the right prefix only because both texts are plain ASCII, one
            // byte for each unit.
            EXPECT_EQ(label->text(), text->substr(0, ZAVORowText::kMaxUnits) + "…");
        }
        EXPECT_TRUE(std::isfinite(ZAVOTopicCell::heightForModel(t)));
    }
}

} // namespace
