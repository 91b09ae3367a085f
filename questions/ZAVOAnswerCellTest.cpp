/*
 * Imports answers as server-style JSON, shows each one in a cell in the test window, and reads
 * back frames, subviews, images and recorded screens. The usual path is a JSON row through the
 * import into a stored answer, then a laid-out cell, then touches sent at window positions.
 * Animations and photo loads run on after the call that starts them, so the tests settle or wait
 * before reading their results. Whose question is stored, and who is signed in, decides the width
 * of the pop bar, so tests that depend on the wide bar set both up before making the cell.
 */
#include "questions/ZAVOAnswerCell.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "questions/ZAVOQuestionsTestFixture.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"
#include "service/questions/Question.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// Holds the row builders and view searches the tests share. Photo addresses point at the fixture's
// own server, which is also set as the legacy host, so the thumbnail rule for that host applies to
// them.
class ZAVOAnswerCellTest : public ZAVOQuestionsTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up goes first because the override below takes its address from the
        // fixture's server; TearDown undoes the two in the opposite order.
        ZAVOQuestionsTestFixture::SetUp();
        // Photos of the legacy host have their "_200" thumbnails beside them.
        platform::Configuration::shared().setOverride("legacy_file_host", server.url("legacy/"));
        // The image loader is shared by the whole process. A photo left in its memory by an
        // earlier test would blur the checks on which files this cell loaded itself.
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        // Named here so that the link test can read back the opening of the web page through
        // performedNamed.
        recordScreens({ "ZAVOBaseWebViewController" });
    }
    void TearDown() override
    {
        // The configuration is shared too, so the override is taken away again before the next
        // test reads it.
        platform::Configuration::shared().setOverride("legacy_file_host", std::nullopt);
        ZAVOQuestionsTestFixture::TearDown();
    }

    // Lists attachments in ascending order, att-1 first, which is the reverse of the order the
    // cell shows, so the tests can tell sorting from mere copying. Numbering starts again at att-1
    // on each call. Counts stay below ten, where ids sort the same as text and as numbers.
    Json photos(int count)
    {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back({ { "attId", "att-" + std::to_string(i) }, { "fileUrl", server.url("legacy/q/p" + std::to_string(i) + ".jpg") },
                { "type", 0 }, { "width", 640 }, { "height", 480 } });
        return list;
    }
    // Builds a complete answer row, lays the caller's fields over it and imports it. The defaults
    // have no photos, no quote and no acceptance, so a test names only what it is about.
    Answer::Ptr answer(Json extra = Json::object())
    {
        // Static, so ids keep rising across tests and no two answers made in one run share an
        // answerId or seqId.
        static int next = 0;
        // Braced initialisers are evaluated left to right, so ++next happens before 9000 + next is
        // read: the first answer is a-1 with seqId 9001.
        Json row {
            { "answerId", "a-" + std::to_string(++next) },
            { "seqId", 9000 + next },
            { "questionId", "q-500" },
            { "content", "宝宝晚上醒了先别急着抱，拍一拍哼一哼，慢慢就能接觉了。" },
            { "postTime", "2026-12-13 10:30:00" },
            { "isAccepted", false },
            { "appreciationCount", 3 },
            { "user", { { "uid", 100321 }, { "nickname", "糖糖麻麻" }, { "level", 5 }, { "babyBirthday", "2025-03-18 00:00:00" } } },
            { "attachmentList", Json::array() },
        };
        // Replaces whole top-level values and does not merge inside them. A test passing its own
        // user therefore loses the default level and babyBirthday unless it gives them again.
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return context().importFromObject<Answer>(row);
    }
    // The question answered, asked by `askerUid`.
    void storeQuestion(int32_t askerUid)
    {
        // Question 500 is the one the default answer row names as q-500. Without this call the
        // cell has no stored question to compare with the signed-in user.
        context().importFromObject<Question>(questionRow(500, { { "user", { { "uid", askerUid }, { "nickname", "提问的妈妈" } } } }));
    }
    // A cell showing `a` at (0, top) of the window, laid out.
    std::shared_ptr<ZAVOAnswerCell> cellFor(const Answer::Ptr& a, double top = 64)
    {
        // The row's height is set before layout because the pop button is placed from the bottom
        // of the content view. The model must be in place before refresh, which fills the cell
        // from it, and the final layout pass makes the frames ready to read.
        auto cell = ui::View::make<ZAVOAnswerCell>();
        cell->setFrame({ 0, top, 375, ZAVOAnswerCell::heightForModel(a) });
        cell->setModel(a);
        cell->refresh();
        window->addSubview(cell);
        window->layoutForDisplay();
        return cell;
    }
    // Counts direct subviews with tags 9999 to 10001, adding each true comparison as 1. A view
    // tagged 10002 or above would not be counted.
    static size_t imageViews(ZAVOAnswerCell& cell)
    {
        size_t n = 0;
        for (auto& v : cell.contentView().subviews())
            n += v->tag() >= ZAVOAnswerCell::kImageTagBase && v->tag() < ZAVOAnswerCell::kImageTagBase + 3;
        return n;
    }
    // Looks at direct children only and compares addresses without touching the child, so the
    // pointer may belong to a view already destroyed.
    static bool contains(ui::View& parent, const ui::View* child)
    {
        for (auto& v : parent.subviews())
            if (v.get() == child)
                return true;
        return false;
    }
    // Finds the photo browser among the window's direct subviews, or gives null when none is open.
    std::shared_ptr<ui::PhotoBrowser> browser() const
    {
        for (auto& v : window->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::PhotoBrowser>(v))
                return b;
        return nullptr;
    }
};

// Derives the row height and each position from the parts and compares them with both
// heightForModel and the laid-out views, so that the measuring and the drawing code cannot drift
// apart unnoticed.
TEST_F(ZAVOAnswerCellTest, LayoutOverPhotosAndQuote)
{
    // A null quote leaves the key out of the row, while an empty string sends it empty; both must
    // lay out as an answer without a quote.
    struct Case {
        int photos;
        Json quote;
    };
    // Four photos go past the limit of three image views, yet take the same 220 points as one
    // photo. The last quote carries an emoticon code, which the bubble's content string must keep
    // as written.
    const Case cases[] = {
        { 0, nullptr }, { 0, "" }, { 0, "先哄睡再说" },
        { 1, nullptr }, { 1, "" }, { 1, "先哄睡再说" },
        { 4, nullptr }, { 4, "先哄睡再说[#微笑]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.photos) + " photos, quote " + c.quote.dump());
        Json extra { { "attachmentList", photos(c.photos) } };
        if (!c.quote.is_null())
            extra["referAnswerContent"] = c.quote;
        auto a = answer(extra);
        const bool quoted = c.quote.is_string() && !c.quote.get<std::string>().empty();
        auto cell = cellFor(a);

        auto& text = *cell->answerLabel();
        auto age = UILabelZAVOAdditions::babyAgeLabelWithFrame({});
        // Measured on a label from the same helper with the same text, since the age line's height
        // depends on its font and not on a fixed number.
        age->setText(a->account()->relativeBirthday());
        const double ageHeight = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*age, { 0, 0 }).height;
        // With four photos and a quote the fixed part is 220 + 30 + 90.5 = 340.5; with neither it
        // is 90.5. The heights of the answer text and the age line come on top.
        const double expected = ZAVOAnswerCell::heightForContent(a->content()) + ageHeight + (c.photos ? 220 : 0)
            + (quoted ? 30 : 0) + 90.5;
        EXPECT_DOUBLE_EQ(ZAVOAnswerCell::heightForModel(a), expected);
        EXPECT_EQ(text.height(), ZAVOAnswerCell::heightForContent(a->content())) << "measured as drawn";
        EXPECT_EQ(text.frame().origin, (ui::Point { 65, cell->avatarNameTimeView()->bottom() + 10 }));
        EXPECT_LE(text.width(), 375 - 80) << "fitted to its text within the text width";
        EXPECT_EQ(cell->avatarNameTimeView()->origin(), (ui::Point { 15, 15.5 }));
        // The card starts 5 points down and is 5 shorter than the row, so it ends exactly at the
        // row's bottom edge; 365 is 375 less 5 on each side.
        EXPECT_EQ(cell->bgView()->frame(), (ui::Rect { 5, 5, 365, expected - 5 }));

        // One image view per attachment up to three, all on one frame.
        EXPECT_EQ(imageViews(*cell), size_t(std::min(c.photos, 3)));
        // The array keeps every attachment, also those beyond the third that get no view, because
        // the browser pages through all of them.
        EXPECT_EQ(cell->attachmentsArray().size(), size_t(c.photos));
        // The 220 points of the image area are a gap of 10, the picture's 200 and 10 below it. All
        // views have the same frame, so they cover one another.
        for (int i = 0; i < std::min(c.photos, 3); ++i) {
            auto* view = cell->imageViewAt(size_t(i));
            ASSERT_TRUE(view);
            EXPECT_EQ(view->frame(), (ui::Rect { 65, text.bottom() + 10, 375 - 80, 200 }));
        }

        // The getter returns a bubble even when there is no quote, so only its superview tells
        // whether it is shown.
        const bool bubbleShown = cell->replyView()->superview() == &cell->contentView();
        EXPECT_EQ(bubbleShown, quoted);
        if (quoted) {
            EXPECT_EQ(cell->replyView()->contentString(), "回复: " + c.quote.get<std::string>());
            EXPECT_EQ(cell->replyView()->frame().origin, (ui::Point { 65, text.bottom() + (c.photos ? 220 : 0) }));
            EXPECT_EQ(cell->babyAgeLabel()->top(), cell->replyView()->bottom() + 10);
        } else {
            // The age line sits 5 under the text, or 220 + 5 = 225 under it when the image area
            // lies between.
            EXPECT_EQ(cell->babyAgeLabel()->top(), text.bottom() + (c.photos ? 225 : 5));
        }
        EXPECT_EQ(cell->babyAgeLabel()->left(), 65);
        EXPECT_EQ(cell->babyAgeLabel()->text(), a->account()->relativeBirthday());
        // Takes the row away so that the next case is laid out in a window without it.
        cell->removeFromSuperview();
    }
}

TEST_F(ZAVOAnswerCellTest, TheFirstPhotoLiesOnTopAndATapOpensTheBrowserOnItOverAll)
{
    auto a = answer({ { "attachmentList", photos(4) } });
    auto cell = cellFor(a);
    // Ordered by attId descending; view 9999 + i shows entry i.
    ASSERT_EQ(cell->attachmentsArray().size(), 4u);
    EXPECT_EQ(cell->attachmentsArray()[0]->attId(), "att-4");
    EXPECT_EQ(cell->attachmentsArray()[3]->attId(), "att-1");
    auto placeholder = ui::Image::imageNamed("图片默认");
    ASSERT_TRUE(wait([&] {
        auto* top = cell->imageViewAt(0);
        return top && top->image() && top->image() != placeholder;
    }));
    // Gives other loads time to arrive, so that the thumbnail's absence from the cache below means
    // it was not requested and not merely late.
    settle(1);
    // The last image view among the content view's subviews is the one seen.
    ui::View* seen = nullptr;
    for (auto& v : cell->contentView().subviews())
        if (v->tag() >= ZAVOAnswerCell::kImageTagBase && v->tag() <= ZAVOAnswerCell::kImageTagBase + 2)
            seen = v.get();
    EXPECT_EQ(seen, cell->imageViewAt(0));
    // Drawn 295 points wide at scale 2: wider than the 200-pixel thumbnail,
    // so the photo itself is fetched, not stretched from its thumbnail.
    EXPECT_NE(ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p4.jpg")), nullptr)
        << "the photo of the greatest attId is loaded at the size drawn";
    EXPECT_EQ(ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p4_200.jpg")), nullptr);

    tapView(*cell->imageViewAt(0));
    settle(0.5);
    auto shown = browser();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->currentPhotoIndex(), 0u);
    ASSERT_EQ(shown->photos().size(), 4u);
    EXPECT_EQ(shown->photos()[0]->url, server.url("legacy/q/p4.jpg")) << "the full-size file";
    EXPECT_EQ(shown->photos()[3]->url, server.url("legacy/q/p1.jpg"));
    EXPECT_EQ(shown->photos()[0]->sourceView.lock().get(), cell->imageViewAt(0));
    EXPECT_FALSE(shown->photos()[3]->sourceView.lock()) << "no view shows the fourth";
}

TEST_F(ZAVOAnswerCellTest, APhotoKeptWithTheAttachmentShowsAtOnce)
{
    auto a = answer({ { "attachmentList", photos(1) } });
    auto picture = ui::Image::imageWithColor(0.9, 0.5, 0.6, 1, { 40, 30 });
    auto png = picture->pngData();
    // The picture has to be on the attachment before the cell is made, since refresh is what reads
    // it. Nothing is waited for afterwards: an image that came over the network would not be there
    // yet.
    a->attachments()[0]->setImage(platform::store::Data(png.begin(), png.end()));
    auto cell = cellFor(a);
    ASSERT_TRUE(cell->imageViewAt(0));
    ASSERT_TRUE(cell->imageViewAt(0)->image());
    EXPECT_EQ(cell->imageViewAt(0)->image()->size(), picture->size());
}

TEST_F(ZAVOAnswerCellTest, APhotoAddressThatIsNoWebAddressIsNotFetched)
{
    auto a = answer({ { "attachmentList",
        Json::array({ { { "attId", "att-1" }, { "fileUrl", "file:///etc/passwd" }, { "type", 0 } } }) } });
    auto cell = cellFor(a);
    ASSERT_TRUE(cell->imageViewAt(0));
    // Without this pause the check would pass even if a load had been started, as the placeholder
    // is still showing at that moment.
    settle(1);
    EXPECT_EQ(cell->imageViewAt(0)->image(), ui::Image::imageNamed("图片默认"));
}

TEST_F(ZAVOAnswerCellTest, ThePopBarByTouch)
{
    // Width and accept go together: the accept button is shown only with the 220 bar.
    struct Case {
        const char* what;
        int asker; // 0: the question is not stored
        double width;
        bool accept;
    };
    const Case cases[] = {
        { "one's own question", 57, 220, true },
        { "another's question", 100999, 147.5, false },
        { "a question not stored", 0, 147.5, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for every case, since the question stored by an earlier case would otherwise
        // still be found in the last one, which stores none.
        context().truncate<Question>();
        context().truncate<Account>();
        signIn(57);
        if (c.asker)
            storeQuestion(c.asker);
        auto cell = cellFor(answer());
        std::vector<std::shared_ptr<ZAVOAnswerCell>> told;
        // Starts at -1 so that a block never called cannot be mistaken for one called while the
        // bar was still 0 wide.
        double widthWhenTold = -1;
        cell->setButtonActionBlock([&](const std::shared_ptr<ZAVOAnswerCell>& which) {
            told.push_back(which);
            widthWhenTold = cell->popView()->width();
        });
        auto& button = *cell->popReplyButton();
        // The button is 50 square against the right edge and reaches 5 points below the content
        // view.
        EXPECT_EQ(button.frame(), (ui::Rect { 375 - 50, cell->contentView().bottom() + 5 - 50, 50, 50 }));

        tapView(button);
        // Twice the bar's animation time of 0.25 seconds, so the frames read next are the final
        // ones.
        settle(0.5);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], cell);
        EXPECT_EQ(widthWhenTold, 0) << "told before the bar moves";
        auto& bar = *cell->popView();
        EXPECT_TRUE(button.isSelected());
        EXPECT_EQ(bar.superview(), &cell->contentView());
        EXPECT_EQ(bar.width(), c.width);
        EXPECT_EQ(bar.alpha(), 1);
        EXPECT_EQ(bar.height(), 35);
        // The right edge tucks 10 points under the button's left side and stays there while the
        // width changes, so the bar grows to the left. With the button at 325 it ends at 335, and
        // a bar of 220 starts at 115.
        EXPECT_EQ(bar.right(), button.left() + 10);
        EXPECT_EQ(bar.centerY(), button.centerY());
        EXPECT_EQ(cell->acceptButton()->isHidden(), !c.accept);
        EXPECT_EQ(cell->replyButton()->right(), c.width - 2.5);
        EXPECT_EQ(cell->appreciationButton()->right(), cell->replyButton()->left() - 2.5);
        EXPECT_EQ(cell->acceptButton()->right(), cell->appreciationButton()->left() - 2.5);
        // Buttons are placed from the right. In a bar of 220 their left edges are 147.5, 75 and
        // 2.5. In one of 147.5 they are 75, 2.5 and -70, which puts the hidden accept button
        // outside.
        EXPECT_EQ(cell->acceptButton()->left() >= 0, c.accept) << "the accept button lies inside only when shown";
        EXPECT_EQ(cell->replyButton()->currentTitle(), "回复");
        EXPECT_EQ(cell->appreciationButton()->currentTitle(), "赞");
        EXPECT_EQ(cell->acceptButton()->currentTitle(), "采纳");
        EXPECT_EQ(cell->replyButton()->size(), (ui::Size { 70, 30 }));

        // The bar's buttons take the touch where they show.
        int likes = 0;
        // The like tap leaves the bar open, so the tap after it on the pop button is the one that
        // closes it.
        cell->appreciationButton()->addAction([&](ui::Control&) { ++likes; }, ui::ControlEvent::TouchUpInside);
        tapView(*cell->appreciationButton());
        EXPECT_EQ(likes, 1);

        // A second tap closes it into the button's side.
        tapView(button);
        settle(0.5);
        EXPECT_FALSE(button.isSelected());
        EXPECT_EQ(bar.width(), 0);
        EXPECT_DOUBLE_EQ(bar.alpha(), 0.1);
        EXPECT_EQ(bar.left(), button.left() + 10);
        EXPECT_EQ(bar.superview(), &cell->contentView()) << "the closed bar stays";
        cell->removeFromSuperview();
    }
}

// hidenPopView must do nothing for a bar that was never opened, and must match a second tap on the
// button for one that is open.
TEST_F(ZAVOAnswerCellTest, HidePopViewClosesAnOpenBarAndLeavesAClosedOne)
{
    auto cell = cellFor(answer());
    cell->hidenPopView();
    EXPECT_FALSE(cell->popReplyButton()->isSelected());
    // Asking for popView here makes the bar, so it is the missing superview and not a null pointer
    // that shows it was never put on the cell.
    EXPECT_EQ(cell->popView()->superview(), nullptr) << "nothing shown for a bar never opened";

    tapView(*cell->popReplyButton());
    settle(0.5);
    // This test stores no question for the answer, which gives the narrow bar without the accept
    // button.
    ASSERT_EQ(cell->popView()->width(), 147.5);
    cell->hidenPopView();
    settle(0.5);
    EXPECT_FALSE(cell->popReplyButton()->isSelected());
    EXPECT_EQ(cell->popView()->width(), 0);
    EXPECT_DOUBLE_EQ(cell->popView()->alpha(), 0.1);

    // Refresh keeps the bar as it is; the next tap opens it again.
    cell->refresh();
    tapView(*cell->popReplyButton());
    settle(0.5);
    EXPECT_TRUE(cell->popReplyButton()->isSelected());
    EXPECT_EQ(cell->popView()->width(), 147.5);
}

// Shows a second answer in the same cell, as a scrolling table does, and checks that nothing of
// the first one remains.
TEST_F(ZAVOAnswerCellTest, TheBadgeOfAnAcceptedAnswerGoesOnReuse)
{
    auto accepted = answer({ { "isAccepted", true }, { "attachmentList", photos(2) } });
    auto cell = cellFor(accepted);
    auto& badge = *cell->acceptedIcon();
    ASSERT_EQ(badge.superview(), &cell->contentView());
    EXPECT_EQ(badge.image(), ui::Image::imageNamed("最佳答案"));
    EXPECT_EQ(badge.top(), cell->bgView()->top());
    EXPECT_EQ(badge.right(), cell->bgView()->right() - 15);
    // Kept as a bare address only for the comparison after refresh, when the row it points to may
    // be gone.
    ui::View* oldRow = cell->avatarNameTimeView().get();

    // The same cell given an answer of another author, unaccepted, no photos.
    auto plain = answer({ { "user", { { "uid", 100400 }, { "nickname", "二宝爸爸" } } } });
    // The frame keeps the first answer's height; the checks below concern which views are present,
    // not where they lie.
    cell->setModel(plain);
    cell->refresh();
    EXPECT_EQ(badge.superview(), nullptr);
    EXPECT_EQ(imageViews(*cell), 0u);
    EXPECT_TRUE(cell->attachmentsArray().empty());
    EXPECT_FALSE(contains(cell->contentView(), oldRow));
    // A refresh that added the new author row without removing the old one would count 2 here.
    size_t rows = 0;
    for (auto& v : cell->contentView().subviews())
        rows += v->tag() == ZAVOAnswerCell::kAuthorRowTag;
    EXPECT_EQ(rows, 1u);
    EXPECT_EQ(cell->avatarNameTimeView()->nameLabel()->text(), "二宝爸爸");
}

TEST_F(ZAVOAnswerCellTest, AnAllowedLinkOpensTheWebPageAndOthersStayPlain)
{
    auto a = answer({ { "content", "这款在这里买 https://m.tmall.com/i/88 别去 http://evil.example/x 买" } });
    auto cell = cellFor(a);
    auto& label = *cell->answerLabel();
    ASSERT_EQ(label.links().size(), 1u);
    EXPECT_EQ(label.links()[0]->linkValue(), "https://m.tmall.com/i/88");

    // Find a point on the link and tap it there.
    std::optional<ui::Point> onLink;
    // The link's place depends on how the text wraps, so the label is searched on a grid of 4
    // points until a link answers. The point is then converted to window coordinates, which
    // window->tap takes.
    for (double y = 2; y < label.height() && !onLink; y += 4)
        for (double x = 2; x < label.width() && !onLink; x += 4)
            if (label.linkAtPoint({ x, y }))
                onLink = label.convertPointTo({ x, y }, nullptr);
    ASSERT_TRUE(onLink);
    window->tap(*onLink);
    // The router asks for the server configuration before it opens the page.
    ASSERT_TRUE(waitSettling([&] { return !performedNamed("ZAVOBaseWebViewController").empty(); }));
    auto opened = performedNamed("ZAVOBaseWebViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.text("url"), "https://m.tmall.com/i/88");
    // The page is opened with the address alone; no title is passed along.
    EXPECT_FALSE(opened[0].arguments.has("title"));
}

// Compares one picture holding the badge, stacked photos, an emoticon, a quote and an open bar.
// The signed-in user asked the question, so the bar shows all three buttons.
TEST_F(ZAVOAnswerCellTest, AHeadlessPictureOfAnswers)
{
    signIn(57);
    storeQuestion(57);
    auto first = answer({ { "isAccepted", true }, { "attachmentList", photos(3) },
        { "content", "宝宝晚上醒了先别急着抱[#微笑]，拍一拍哼一哼，慢慢就能接觉了。" } });
    auto second = answer({ { "referAnswerContent", "拍一拍真的有用吗？" }, { "content", "有用的，我家就是这么过来的。" } });
    auto top = cellFor(first, 20);
    auto below = cellFor(second, top->bottom());
    auto placeholder = ui::Image::imageNamed("图片默认");
    // The picture must not be taken while the placeholder is still showing, or it would depend on
    // loading speed.
    ASSERT_TRUE(wait([&] { return top->imageViewAt(0)->image() != placeholder; }));
    tapView(*below->popReplyButton());
    settle(1);
    expectScreenshot("ZAVOAnswerCell");
}

} // namespace
