/*
 * Checks what a question row shows and where, by importing questions from JSON rows, showing them
 * in real cells 375 wide and reading back texts, frames, pictures and coloured spans. Most
 * expected positions are written relative to a neighbouring view, so they follow the layout chain
 * of refresh() and not the font's exact measures. Colouring arrives some time after refresh(), so
 * the search word tests wait for it before comparing. Skipped words and dropped results leave no
 * trace in the cell and are checked through the recorded log lines.
 */
#include "questions/ZAVOQuestionCell.h"

#include "questions/ZAVOQuestionsTestFixture.h"
#include "questions/ZAVOTopQuestionCell.h"
#include "service/account/Account.h"
#include "service/questions/Question.h"
#include "testsupport/LogLines.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class ZAVOQuestionCellTest : public ZAVOQuestionsTestFixture {
protected:
    void SetUp() override
    {
        ZAVOQuestionsTestFixture::SetUp();
        // Recording starts before any test body runs, since two of the tests count lines logged by
        // cells they build themselves.
        testsupport::LogLines::start();
    }

    Question::Ptr question(Json extra = Json::object(), int64_t seqId = 500)
    {
        return context().importFromObject<Question>(questionRow(seqId, std::move(extra)));
    }
    // A cell showing `q`, laid out at the row's height.
    std::shared_ptr<ZAVOQuestionCell> cellFor(const Question::Ptr& q, std::vector<std::string> words = {})
    {
        // The order is part of the setup: the search words and the model must be in place before
        // refresh(), which reads both and starts the colouring. The height is the one a list would
        // give the row.
        auto cell = ui::View::make<ZAVOQuestionCell>();
        cell->setFrame({ 0, 0, 375, ZAVOQuestionCell::heightForModel(q) });
        cell->setKeywordsArray(std::move(words));
        cell->setModel(q);
        cell->refresh();
        cell->layoutIfNeeded();
        return cell;
    }
    // Shared pointers compare by identity, so the picture checks need imageNamed() to hand out the
    // same object for the same name each time.
    static std::shared_ptr<ui::Image> named(const char* name) { return ui::Image::imageNamed(name); }
    // The coloured ranges of the label's text, in order.
    static std::vector<ui::Range> colouredRanges(const MLLinkLabel& label)
    {
        std::vector<ui::Range> out;
        if (!label.lastAttributedText())
            return out;
        // A span counts only if its text colour is exactly the highlight's. Before the colouring
        // arrives the result is empty, which is what the waiting tests poll for.
        for (auto& span : label.lastAttributedText()->spans())
            if (span.attributes.foregroundColor == ui::Color::rgb(88, 199, 108))
                out.push_back(span.range);
        return out;
    }
    static size_t pictures(const MLLinkLabel& label)
    {
        size_t n = 0;
        // Adds a bool, so each span with an attachment counts as 1.
        for (auto& span : label.textStorage().spans())
            n += span.attributes.attachment.has_value();
        return n;
    }
};

TEST_F(ZAVOQuestionCellTest, CityShowsItsCityPartOrUnknown)
{
    struct Case {
        Json city;
        std::string shown;
    };
    const Case cases[] = {
        { "浙江省-杭州市", "杭州市" },
        { "浙江省-杭州市-西湖区", "杭州市" },
        { "北京市", "北京市" },
        { nullptr, "未知" },
    };
    int64_t seqId = 900;
    for (const auto& c : cases) {
        auto q = question({ { "city", c.city } }, ++seqId);
        // The city is cleared on the object itself, so the case does not depend on how the import
        // treats a null field.
        if (c.city.is_null())
            q->setCity(std::nullopt);
        auto cell = cellFor(q);
        EXPECT_EQ(cell->locationLabel()->text(), c.shown) << c.city.dump();
        EXPECT_EQ(cell->locationLabel()->left(), cell->locationImageView()->right() + 5);
        EXPECT_EQ(cell->babyAgeLabel()->left(), cell->locationLabel()->right() + 10);
    }
}

TEST_F(ZAVOQuestionCellTest, TopRightMark)
{
    struct Case {
        const char* what;
        int type;
        bool pinned;
        int reward;
        int photos;
        const char* mark; // nullptr: hidden
        bool coins;
    };
    // The rows overlap on purpose, to pin down the precedence. The first has a reward of 20 and
    // two photos as well, yet shows the pinned ribbon; the second differs in type and shows coins
    // although pinned; the third has photos that the coins outrank.
    const Case cases[] = {
        { "pinned in the all list", 1, true, 20, 2, "置顶图标", false },
        { "pinned reward question in the reward list", 5, true, 20, 0, "金币图标", true },
        { "reward", 1, false, 50, 2, "金币图标", true },
        { "photos", 1, false, 0, 2, "图片图标", false },
        { "a reward of 0 or less is none", 5, false, -5, 0, nullptr, false },
        { "nothing", 3, false, 0, 0, nullptr, false },
    };
    int64_t seqId = 800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json photos = Json::array();
        for (int i = 0; i < c.photos; ++i)
            photos.push_back({ { "attId", "att-" + std::to_string(i) }, { "fileUrl", "http://127.0.0.1:1/p.jpg" }, { "type", 0 } });
        auto q = question({ { "isTop", c.pinned }, { "reward", c.reward }, { "attachmentList", photos } }, ++seqId);
        q->setType(int16_t(c.type));
        auto cell = cellFor(q);
        auto& mark = cell->topImageView();
        EXPECT_EQ(mark->isHidden(), c.mark == nullptr);
        if (c.mark) {
            EXPECT_EQ(mark->image(), named(c.mark));
            EXPECT_EQ(mark->size(), named(c.mark)->size());
        }
        EXPECT_EQ(cell->rewardButton()->isHidden(), !c.coins);
        if (c.coins) {
            EXPECT_EQ(cell->rewardButton()->currentTitle(), std::to_string(c.reward));
            // The number ends at 355 and the coin 5 to the left of where it begins, so a longer
            // number moves the coin further left.
            EXPECT_EQ(cell->rewardButton()->right(), 375 - 20);
            EXPECT_EQ(mark->right(), cell->rewardButton()->left() - 5);
            EXPECT_EQ(mark->top(), cell->rewardButton()->top());
        } else if (c.mark) {
            // Placed in a 16-point frame 17.5 from the right, then sized
            // like its picture from that left edge; the pinned ribbon hangs
            // from the card's top, the picture mark stands clear of it.
            EXPECT_EQ(mark->top(), std::string(c.mark) == "图片图标" ? cell->bgView()->top() + 10 : 7.5);
            // This is 341.5, whatever the picture's own width.
            EXPECT_EQ(mark->left(), 375 - 17.5 - 16);
        }
    }
}

TEST_F(ZAVOQuestionCellTest, AnswersShowTheCountOrTheNoAnswerPicture)
{
    struct Case {
        int64_t count;
        bool picture;
        std::string text;
    };
    // A count of -2 must look like 0: the picture shown and the label reading "0" instead of the
    // raw number.
    for (const Case& c : { Case { 0, true, "0" }, Case { -2, true, "0" }, Case { 12, false, "12" } }) {
        auto cell = cellFor(question({ { "commentCount", c.count } }));
        EXPECT_EQ(cell->noAnswerImageView()->isHidden(), !c.picture) << c.count;
        EXPECT_EQ(cell->answerQuantityLabel()->text(), c.text);
        EXPECT_EQ(cell->replyButton()->currentTitle(), "回答");
        EXPECT_FALSE(cell->replyButton()->isEnabled());
        if (c.picture) {
            EXPECT_EQ(cell->noAnswerImageView()->top(), 2);
            EXPECT_EQ(cell->noAnswerImageView()->superview(), cell->replyButton().get());
        } else {
            EXPECT_EQ(cell->answerQuantityLabel()->top(), 0);
            EXPECT_EQ(cell->answerQuantityLabel()->centerX(), cell->replyButton()->width() / 2);
        }
    }
}

TEST_F(ZAVOQuestionCellTest, TextAuthorAgeAndDoctor)
{
    auto q = question({ { "content", "\n\n\n第一行的问题" }, { "isDoctorAnswer", true } });
    q->setBabyBirthday(std::nullopt);
    auto cell = cellFor(q);
    EXPECT_EQ(cell->contentLabel()->text(), "第一行的问题") << "leading line breaks are dropped";
    EXPECT_EQ(cell->contentLabel()->left(), 65);
    EXPECT_EQ(cell->contentLabel()->top(), cell->avatarNameTimeView()->bottom() + 10);
    EXPECT_EQ(cell->avatarNameTimeView()->origin(), (ui::Point { 15, 15 }));
    EXPECT_EQ(cell->avatarNameTimeView()->tag(), ZAVOQuestionCell::kAuthorRowTag);
    EXPECT_EQ(cell->avatarNameTimeView()->nameLabel()->text(), "妈妈500");
    EXPECT_EQ(cell->babyAgeLabel()->text(), "备孕中");
    EXPECT_FALSE(cell->doctorButton()->isHidden());
    EXPECT_EQ(cell->doctorButton()->left(), cell->babyAgeLabel()->right() + 5);
    EXPECT_EQ(cell->doctorButton()->centerY(), cell->babyAgeLabel()->centerY());

    // Refreshing again keeps the author row showing the same; a change of
    // what it shows replaces it (never a second row).
    const auto shownRow = cell->avatarNameTimeView();
    cell->refresh();
    EXPECT_EQ(cell->avatarNameTimeView(), shownRow);
    q->account()->setNickname("改了名的妈妈");
    cell->refresh();
    // shownRow is a copy of the shared pointer, so the old row stays alive after the cell drops
    // it. A new row therefore cannot land at the same address, and the comparison truly tells a
    // kept row from a replaced one.
    EXPECT_NE(cell->avatarNameTimeView(), shownRow);
    EXPECT_EQ(cell->avatarNameTimeView()->nameLabel()->text(), "改了名的妈妈");
    int authorRows = 0;
    for (auto& v : cell->contentView().subviews())
        authorRows += v->tag() == ZAVOQuestionCell::kAuthorRowTag;
    EXPECT_EQ(authorRows, 1);

    auto plain = cellFor(question({ { "content", "" }, { "isDoctorAnswer", false } }, 501));
    EXPECT_EQ(plain->contentLabel()->text(), "");
    EXPECT_TRUE(plain->doctorButton()->isHidden());
    EXPECT_EQ(plain->height(), ZAVOQuestionCell::heightForModel(plain->model()));
}

TEST_F(ZAVOQuestionCellTest, AQuestionWithoutItsAuthorNamesThePlaceholder)
{
    // A missing or null author becomes the nameless placeholder row; the
    // row names it as the service names its guest, never a blank.
    int64_t seqId = 600;
    // Two ways to lack an author: null leaves the field in the row with a null value, while the
    // empty object only serves as a signal to erase the field altogether.
    for (const Json& user : { Json(nullptr), Json::object() }) {
        SCOPED_TRACE(user.dump());
        auto row = questionRow(seqId++, { { "content", "无名的问题" } });
        row["user"] = user;
        if (user.is_object())
            row.erase("user");
        auto cell = cellFor(context().importFromObject<Question>(row));
        EXPECT_EQ(cell->avatarNameTimeView()->nameLabel()->text(), Account::kGuestName);
        EXPECT_GT(cell->avatarNameTimeView()->nameLabel()->width(), 0);
    }
    // A named author keeps the name.
    EXPECT_EQ(cellFor(question({}, 605))->avatarNameTimeView()->nameLabel()->text(), "妈妈605");
}

TEST_F(ZAVOQuestionCellTest, EmoticonCodesAndPlainBrackets)
{
    // Only a name of the emoticon table with the number sign is a picture.
    struct Case {
        const char* text;
        size_t pictures;
    };
    // The third case has the number sign but a name outside the table, so it stays text. In every
    // case text() still returns the codes as written, even where a picture is drawn for them.
    for (const Case& c : { Case { "谢谢[#微笑]", 1 }, Case { "谢谢[微笑]", 0 }, Case { "谢谢[#no-such-face]", 0 },
             Case { "[#微笑][#流泪]好的", 2 } }) {
        auto cell = cellFor(question({ { "content", c.text } }));
        EXPECT_EQ(pictures(*cell->contentLabel()), c.pictures) << c.text;
        EXPECT_EQ(cell->contentLabel()->text(), c.text);
    }
}

TEST_F(ZAVOQuestionCellTest, RowHeightFollowsTheTwoDrawnLines)
{
    const double line = ZAVOQuestionCell::heightForQuestionDetail("一");
    ASSERT_GT(line, 10);
    auto text = [](int characters) {
        std::string s;
        for (int i = 0; i < characters; ++i)
            s += "宝";
        return s;
    };
    auto shortOne = question({ { "content", text(40) } }, 600);
    auto longOne = question({ { "content", text(400) } }, 601);
    const double shortHeight = ZAVOQuestionCell::heightForModel(shortOne);
    const double longHeight = ZAVOQuestionCell::heightForModel(longOne);
    // Ten times the characters may add at most one line, with half a point allowed for rounding.
    // Without the two-line limit, 400 characters would add many lines and fail here.
    EXPECT_LE(longHeight - shortHeight, line + 0.5) << "the text is cut at two lines";
    EXPECT_GE(longHeight, shortHeight);
    // Accepts 1.5 to 2.5 single lines, as two lines set together need not measure exactly twice
    // one line.
    EXPECT_NEAR(ZAVOQuestionCell::heightForQuestionDetail(text(400)), 2 * line, line * 0.5);

    for (auto& q : { shortOne, longOne }) {
        auto cell = cellFor(q);
        ui::Rect card = cell->bgView()->frame();
        EXPECT_EQ(card, (ui::Rect { 5, 5, 365, ZAVOQuestionCell::heightForModel(q) - 5 }));
        ui::Rect text = cell->contentLabel()->frame();
        EXPECT_TRUE(text.minX() >= card.minX() && text.maxX() <= card.maxX() && text.minY() >= card.minY()
            && text.maxY() <= card.maxY())
            << "text ends at " << text.maxY() << ", the card at " << card.maxY();
        // The city line is the lowest part of the row, so these two checks show that the fixed
        // share of the row height leaves it enough room, for the short text and the long one.
        EXPECT_LE(cell->locationLabel()->bottom(), card.maxY());
        EXPECT_LE(cell->babyAgeLabel()->bottom(), card.maxY());
        EXPECT_EQ(cell->replyButton()->top(), (cell->height() - 35) * 0.5 + 7);
        EXPECT_EQ(cell->contentLabel()->width(), 375 - 125);
    }
}

TEST_F(ZAVOQuestionCellTest, ThePinnedRow)
{
    auto q = question({ { "isTop", true }, { "content", "社区公告：本周问答活动开始啦，欢迎大家踊跃提问，回答有奖" } });
    // Built by hand because cellFor() makes the other cell class. The row is 35 high: 5 above the
    // card and 30 for the card itself.
    auto cell = ui::View::make<ZAVOTopQuestionCell>();
    cell->setFrame({ 0, 0, 375, ZAVOTopQuestionCell::heightForModel(q) });
    cell->setModel(q);
    cell->refresh();
    EXPECT_EQ(cell->height(), 35);
    EXPECT_EQ(cell->backView()->frame(), (ui::Rect { 5, 5, 365, 30 }));
    EXPECT_EQ(cell->contentLabel()->left(), 15);
    EXPECT_LE(cell->contentLabel()->width(), 375 - 75);
    EXPECT_EQ(cell->contentLabel()->numberOfLines(), 1);
    EXPECT_EQ(cell->topFlagImgView()->image(), named("setTop"));
    EXPECT_EQ(cell->topFlagImgView()->left(), cell->contentLabel()->right() + 10);
    EXPECT_EQ(cell->topFlagImgView()->centerY(), cell->contentLabel()->centerY());
}

TEST_F(ZAVOQuestionCellTest, SearchWordsAreColoured)
{
    auto q = question({ { "content", "宝宝睡觉，宝宝吃奶，Baby 睡得香" } });
    auto cell = cellFor(q, { "宝宝", "baby" });
    ASSERT_TRUE(wait([&] { return !colouredRanges(*cell->contentLabel()).empty(); }));
    // Ranges count UTF-16 units, and each Chinese character or full-width comma here is one. The
    // second "宝宝" follows five of them and starts at 5, where a UTF-8 byte offset would be 15.
    // "baby" finds "Baby" at 10, which shows that case is ignored.
    EXPECT_EQ(colouredRanges(*cell->contentLabel()), (std::vector<ui::Range> { { 0, 2 }, { 5, 2 }, { 10, 4 } }));
    EXPECT_EQ(cell->contentLabel()->text(), q->content());
}

TEST_F(ZAVOQuestionCellTest, BadSearchWordsAreSkippedAndLogged)
{
    // A lone "(" is no pattern; "(a+)+$" backtracks without end on a long
    // run of "a": both are logged and skipped, the other word is coloured.
    auto q = question({ { "content", std::string(40, 'a') + "!宝宝" } });
    // The "!" after the 40 letters keeps "$" from matching there, so the second pattern tries ever
    // more ways to split the run until its time is up. The good word comes last, which shows that
    // the failures before it do not end the work. It starts at 40 + 1 = 41.
    auto cell = cellFor(q, { "(", "(a+)+$", "宝宝" });
    ASSERT_TRUE(wait([&] { return !colouredRanges(*cell->contentLabel()).empty(); }));
    EXPECT_EQ(colouredRanges(*cell->contentLabel()), (std::vector<ui::Range> { { 41, 2 } }));
    EXPECT_EQ(testsupport::LogLines::countContaining("Error for create regular expression:\nString: ZAVOQuestionCell\nPattern (\n"), 1u);
    EXPECT_EQ(testsupport::LogLines::countContaining("Pattern (a+)+$\nError: the match ran past its time limit"), 1u);
}

TEST_F(ZAVOQuestionCellTest, AColouringForAQuestionNoLongerShownIsDropped)
{
    // The cell is reused for another question before the first colouring
    // reaches the main loop: only the second one shows.
    auto first = question({ { "content", "宝宝第一个问题" } }, 700);
    auto second = question({ { "content", "第二个问题：宝宝" } }, 701);
    auto cell = cellFor(first, { "宝宝" });
    cell->setModel(second);
    cell->refresh();
    // Both conditions are needed, as the two results arrive separately: the log line shows the
    // first was dropped, the coloured span that the second was applied. The test still holds the
    // first question; had it been destroyed, the callback would return before reaching the log.
    ASSERT_TRUE(wait([&] {
        return testsupport::LogLines::countContaining("search words: a result for a question no longer shown dropped") == 1
            && !colouredRanges(*cell->contentLabel()).empty();
    }));
    EXPECT_EQ(cell->contentLabel()->text(), second->content());
    // In the second text "宝宝" follows six characters, so it starts at 6. In the first it starts at
    // 0, so a stale result applied here would give a different range.
    EXPECT_EQ(colouredRanges(*cell->contentLabel()), (std::vector<ui::Range> { { 6, 2 } }));
}

} // namespace
