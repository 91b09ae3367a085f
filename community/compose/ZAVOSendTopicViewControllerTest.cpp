/*
 * Drives the post composer the way a user would, by taps and typed text, against a scripted
 * server, and checks what it shows, uploads, posts and keeps as a draft. The first tests call the
 * static text, city and date rules directly with tables of cases. The others open the composer
 * through the router, fill it with the fixture's helpers and then look at the recorded uploads and
 * create requests, the HUD text and the store. Timing matters throughout: a HUD or a closing
 * screen needs time to pass before the next check means anything.
 */
#include "community/compose/ZAVOSendTopicViewController.h"

#include "community/compose/ZAVOComposeTestFixture.h"
#include "community/compose/ZAVOSendTopicFootView.h"
#include "community/compose/ZAVOSendTopicHeadView.h"
#include "community/compose/ZAVOTopicPackaging.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/widgets/ZAVOselectItemView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Predicate.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/PhotoLibraryPicker.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/TopicDraft.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using platform::Json;
using Item = ZAVOSendTopicViewController::Item;

// Adds to the shared compose fixture the steps these tests repeat: opening the screen, typing,
// picking photos and reaching buttons that may be scrolled away. They act through views, so a test
// also fails when a control is covered or cannot be reached.
class ZAVOSendTopicViewControllerTest : public ZAVOComposeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOComposeTestFixture::SetUp();
        // The board list keeps the boards stored here.
        server.route("*", "/rest/board/list.json", entitytest::serviceError(-1));
        // The block writes to a member through this, so the token is kept in the same object as
        // the counter. Counting, instead of setting a flag, lets a test notice a post announced
        // twice.
        finishObserver = platform::NotificationCenter::defaultCenter().observe(
            ZAVONotifications::kSendTopicFinishNotify, [this](const platform::Notification&) { ++finished; });
    }

    // Pass -1 for a composer without a preset board. The result is null when the screen on top is
    // of another type, so callers assert it before use.
    std::shared_ptr<ZAVOSendTopicViewController> openComposer(int64_t boardId = 5,
        std::optional<std::string> city = std::nullopt, std::optional<std::string> date = std::nullopt)
    {
        router().gotoSendTopiceViewControllerWithBoardId(boardId, city, date);
        settle();
        waitDelivered();
        window->layoutForDisplay();
        settle(0.5);
        return topAs<ZAVOSendTopicViewController>();
    }
    // Leaves the composer with a title and a body, which are the two things it checks for before
    // sending, so a test can go straight to pictures or server replies.
    void writeTitleAndBody(ZAVOSendTopicViewController& composer, const std::string& title = "宝宝第一次翻身",
        const std::string& body = "今天早上宝宝自己翻过来了，好开心")
    {
        tapView(*composer.headView()->titleView());
        enterText(title);
        tapView(*composer.headView()->contentView());
        enterText(body);
    }
    // Scrolls and lays out before asking for the cell, because a table has cells just for the rows
    // on screen. The result is null when the row has no cell of this type. The call moves the
    // table, so a test that cares about the scroll position must set it again afterwards.
    std::shared_ptr<ZAVOSendTopicAddPhotoTableCell> cellAt(ZAVOSendTopicViewController& composer, size_t row)
    {
        auto path = ui::IndexPath::forRow(int64_t(row), 0);
        composer.tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOSendTopicAddPhotoTableCell>(composer.tableView()->cellForRowAtIndexPath(path));
    }
    // A tap on row `row`'s picture area; the library (no camera) with the
    // photos `picks` picked in order.
    void pickPhotos(ZAVOSendTopicViewController& composer, size_t row, const std::vector<size_t>& picks)
    {
        // The ASSERT macros return from the function they stand in, so this helper must stay void,
        // and a failure here ends the helper but not the test that called it.
        auto cell = cellAt(composer, row);
        ASSERT_TRUE(cell);
        tapView(*cell->photoContentView());
        auto picker = std::dynamic_pointer_cast<ui::PhotoLibraryPicker>(composer.presentedViewController());
        ASSERT_TRUE(picker) << "without a camera the library opens";
        window->layoutForDisplay();
        for (size_t i : picks) {
            tapView(*picker->pickerView()->thumbnailAt(i));
        }
        tapView(*picker->pickerView()->doneButton());
        size_t expectedPictures = 0;
        // Photos arrive some time after the library closes, so the wait counts rows that hold a
        // picture. The bound is the smaller of picks and rows: with five picks and the list grown
        // to five rows, five pictures are needed. The library must be gone too, or later taps
        // would land on it.
        ASSERT_TRUE(waitSettling([&] {
            expectedPictures = 0;
            for (auto& item : composer.contentArray())
                expectedPictures += item.image != nullptr;
            return expectedPictures >= std::min(picks.size(), composer.contentArray().size()) && !composer.presentedViewController();
        }));
        settle();
    }
    void tapSend(ZAVOSendTopicViewController& composer) { tapView(*composer.rightButton()); }
    // A footer button, the table scrolled to its end first as a finger would.
    void tapFooter(ZAVOSendTopicViewController& composer, const ui::Button& button)
    {
        auto& table = *composer.tableView();
        window->layoutForDisplay();
        // The offset is held at zero for a table shorter than its frame: content of 300 in a
        // height of 500 would otherwise give -200. The layout after it puts the button at its new
        // place before the tap is aimed.
        table.setContentOffset({ 0, std::max(0.0, table.contentSize().height - table.height()) });
        window->layoutForDisplay();
        tapView(button);
    }

    // Asks for the draft anew on each call, so it stays right after the default context has been
    // reset. Null means that no draft is stored.
    std::shared_ptr<TopicDraft> draft() { return TopicDraft::getTopicDraft(); }

    // Number of finish notifications seen since SetUp. Tests wait for it to reach 1 and check that
    // it stays there.
    int finished = 0;
    platform::NotificationCenter::Token finishObserver;
};

// --- pure pieces -------------------------------------------------------------

TEST_F(ZAVOSendTopicViewControllerTest, DraftReaderKeepsTextMembersZeroToEightInRowOrder)
{
    struct Case {
        std::string imgText;
        std::vector<std::string> expected;
    };
    // Keys count just when they are exactly "0" to "8" and their value is text. In the third case
    // "9", "10", "-1" and "01" fall out by key, "1" and "3" by value, which leaves "D". Gaps close
    // up, so keys 2 and 0 give two entries, while an empty text keeps its place. Anything but an
    // object gives an empty list, and so does the last text, whose one value is 71680 characters
    // long.
    const Case cases[] = {
        { R"({"2": "B", "0": "A"})", { "A", "B" } },
        { "{\n  \"0\": \"第一张\",\n  \"1\": \"\"\n}", { "第一张", "" } },
        { R"({"9": "x", "10": "y", "-1": "z", "1": 3, "3": null, "4": "D", "01": "w"})", { "D" } },
        { R"(["A", "B"])", {} },
        { "not json", {} },
        { "", {} },
        { R"("text")", {} },
        { R"({"8":"i","7":"h","6":"g","5":"f","4":"e","3":"d","2":"c","1":"b","0":"a"})",
            { "a", "b", "c", "d", "e", "f", "g", "h", "i" } },
        { "{\"0\": \"" + std::string(70 * 1024, 'x') + "\"}", {} },
    };
    // The message shows the first 60 bytes, so a failure of the very long case does not flood the
    // log.
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOSendTopicViewController::draftDescriptions(c.imgText), c.expected) << c.imgText.substr(0, 60);
}

// Fixes the exact text that is posted, because pictures are tied to their place in it by the id
// inside the tag.
TEST_F(ZAVOSendTopicViewControllerTest, PackagingFollowsTheWorkedExampleByteForByte)
{
    auto picture = ui::Image::imageWithColor(0.2, 0.4, 0.6, 1, { 640, 480 });
    Item one { std::string("D1"), picture, "A" };
    Item two { std::string("D2"), nullptr, "" };
    Item three { std::string(ZAVOSendTopicAddPhotoTableCell::kDescPlaceHolder), picture, "B" };
    // An item left at its defaults stands for a row the user added and never filled. It must add
    // nothing, not even line breaks.
    Item bare {};
    // Traced: the body T, then the tag for A followed directly by D1, then two line breaks and D2
    // since that item has no picture, then the tag for B alone because its description is still
    // the placeholder.
    EXPECT_EQ(ZAVOSendTopicViewController::richContent("T", { one, two, three, bare }),
        "T{#ZAVO class=image value=A /ZAVO#}D1\r\n\r\nD2{#ZAVO class=image value=B /ZAVO#}");
    // A picture deleted in the browser keeps its id and description: only
    // the description goes.
    Item deleted { std::string("D"), nullptr, "C" };
    // The two line breaks come before a description without a picture even when there is no body
    // to separate it from.
    EXPECT_EQ(ZAVOSendTopicViewController::richContent("", { deleted }), "\r\n\r\nD");
}

TEST_F(ZAVOSendTopicViewControllerTest, CityAndDateRules)
{
    struct Case {
        int32_t boardId;
        std::string sameCity;
        std::optional<std::string> userCity;
        std::string expected;
    };
    // Board 16 takes the city handed over and cuts it to two parts, so the district 鄞州区 is
    // dropped; with none handed over it cuts the user's own city the same way. Board 5 ignores the
    // handed-over city. There a city of one part is doubled, X to X-X, and a user without a city
    // gets 浙江省-杭州市.
    const Case cityCases[] = {
        { 16, "浙江省-宁波市-鄞州区", "上海市-上海市", "浙江省-宁波市" },
        { 16, "", "上海市-上海市-徐汇区", "上海市-上海市" },
        { 5, "浙江省-宁波市", "X", "X-X" },
        { 5, "", std::nullopt, "浙江省-杭州市" },
    };
    for (const auto& c : cityCases) {
        // A user without a city is stored as an empty string here, so the last case tests the
        // empty text.
        me->setCity(c.userCity.value_or(""));
        auto topic = context().insert<Topic>();
        topic->setBoardId(c.boardId);
        ZAVOTopicPackaging::applyCityRules(*topic, c.sameCity);
        EXPECT_EQ(topic->city(), c.expected) << c.boardId << " " << c.sameCity;
        // Each case works on a topic of its own and removes it, so nothing set by one rule carries
        // into the next case.
        context().deleteObject(topic);
    }

    // The date texts are days of the device's calendar, wherever it is.
    for (const char* zone : { "Asia/Shanghai", "UTC", "America/New_York", "Pacific/Honolulu" }) {
        SCOPED_TRACE(zone);
        // Must come before the birthday is parsed. Midnight of 2025-03-18 in Shanghai is still
        // 2025-03-17 in New York, so a date parsed under the previous zone would format as another
        // day.
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        me->setBabyBirthday(platform::DateFormatter("yyyy-MM-dd").dateFromString("2025-03-18"));
        // Turns a missing date into a word, so a rule that sets no date fails with a readable
        // difference instead of a null access.
        auto dateOf = [](const Topic& t) { return t.babyBirthday() ? platform::DateFormatter("yyyy-MM-dd").stringFromDate(*t.babyBirthday()) : std::string("none"); };
        struct DateCase {
            int32_t boardId;
            std::string dateString;
            int16_t bbStatus;
            std::string date;
        };
        // Worked out inside the loop, since which day is tomorrow depends on the zone just set.
        std::string tomorrow = platform::DateFormatter("yyyy-MM-dd").stringFromDate(NSDateZAVOAdditions::tomorrow());
        // On board 17 the text "1" means status 1 with tomorrow as the date, while a written date
        // is taken as it is with status 0. Board 5 ignores the text, so even "1" leaves status 0
        // and the user's own birthday.
        const DateCase dateCases[] = {
            { 17, "1", 1, tomorrow },
            { 17, "2024-06-01", 0, "2024-06-01" },
            { 17, "2024-12-31", 0, "2024-12-31" },
            { 17, "", 0, "2025-03-18" }, // the user's own birthday
            { 5, "1", 0, "2025-03-18" },
        };
        for (const auto& c : dateCases) {
            auto topic = context().insert<Topic>();
            topic->setBoardId(c.boardId);
            ZAVOTopicPackaging::applyDateRules(*topic, c.dateString);
            EXPECT_EQ(topic->bbStatus(), c.bbStatus) << c.boardId << " " << c.dateString;
            EXPECT_EQ(dateOf(*topic), c.date) << c.boardId << " " << c.dateString;
            context().deleteObject(topic);
        }
    }
}

// --- header, footer and cell ---------------------------------------------------

// Opened without a board, the composer offers her stage's board first: a
// mother of a three-month-old posts in 育儿交流, not in 备孕交流 because it
// comes first by order; without a stage, the first board.
TEST_F(ZAVOSendTopicViewControllerTest, TheBoardOfferedFirstIsThatOfHerStage)
{
    // Stored and saved before the first composer opens, because the offered boards are read from
    // the store. Without board 8 the case for stage 3 would have nothing to match.
    storeBoard(8, "育儿交流");
    context().save();
    struct Case {
        int64_t stage;
        int32_t board;
        const char* name;
    };
    // Stages 3, 2 and 1 lead to boards 8, 5 and 3. Stage 0 stands for none chosen and falls back
    // to the first board by order, which is 3 as well.
    const Case cases[] = {
        { 3, 8, "育儿交流" },
        { 2, 5, "宝宝喂养" },
        { 1, 3, "备孕交流" },
        { 0, 3, "备孕交流" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ZAVOLifeStageSettings::setStatusType(c.stage);
        // Ninety-one days back makes the baby three months old on whatever day the test runs.
        if (c.stage == 3)
            ZAVOLifeStageSettings::setBabyBirthday(platform::Date::now().addingTimeInterval(-91 * 86400.0));
        auto composer = openComposer(-1);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->headView()->selectboardId(), c.board);
        EXPECT_EQ(composer->headView()->selectedBoardLabel()->text(), c.name);
        // The composer is closed between cases so that the next one is built under the new stage.
        // The check below makes sure that topAs cannot hand back the old screen.
        nav->dismissViewController(false);
        settle();
        ASSERT_FALSE(topAs<ZAVOSendTopicViewController>());
    }
}

// Follows one composer from its header through the board sheet to its first picture row, then
// checks the fixed texts and heights of the row type.
TEST_F(ZAVOSendTopicViewControllerTest, HeaderHeightBoardRowAndCellHints)
{
    // Board 1 comes first by order but is never offered, nor is 11.
    context().findFirst<Board>(platform::store::key("boardId") == 5)->setOrderId(2);
    // Order 2 moves board 5 ahead of 3 and 16, which is why the offered list below reads 5, 3, 16
    // and why 5 is selected first.
    context().save();
    auto withBoard = ZAVOSendTopicHeadView(16);
    // A header made for a given board has no board row. That row accounts for the difference
    // between 100 here and 150 below.
    EXPECT_EQ(withBoard.headViewHeight(), 100);
    EXPECT_EQ(withBoard.selectboardId(), 16);
    EXPECT_FALSE(withBoard.boardView());

    auto composer = openComposer(-1);
    ASSERT_TRUE(composer);
    auto head = composer->headView();
    EXPECT_EQ(head->headViewHeight(), 150);
    ASSERT_TRUE(head->boardView());
    EXPECT_EQ(head->selectboardId(), 5);
    EXPECT_EQ(head->selectedBoardLabel()->text(), "宝宝喂养");
    std::vector<int32_t> offered;
    for (auto& b : head->sortedBoardsArray())
        offered.push_back(b->boardId());
    EXPECT_EQ(offered, (std::vector<int32_t> { 5, 3, 16 }));
    // With nothing typed the getters return the placeholder texts themselves, so code reading them
    // has to compare with the placeholder to know that a field is empty.
    EXPECT_EQ(head->Topictitle(), ZAVOSendTopicHeadView::kTitlePlaceHolder);
    EXPECT_EQ(head->Topiccontent(), ZAVOSendTopicHeadView::kContentPlaceHolder);

    // The sheet: the third board chosen by touch.
    tapView(*head->boardView());
    settle();
    // The sheet is added to the window, not to the composer's view, so it is looked up as the
    // window's last subview.
    auto sheet = std::dynamic_pointer_cast<ZAVOselectItemView>(window->subviews().back());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->selectTitle(), "选择要发布的板块");
    ASSERT_EQ(sheet->itemViewsArray().size(), 3u);
    // The board chosen so far is marked, the others not.
    EXPECT_TRUE(sheet->itemViewsArray()[0]->isSelected());
    EXPECT_FALSE(sheet->itemViewsArray()[1]->isSelected());
    EXPECT_FALSE(sheet->itemViewsArray()[2]->isSelected());
    tapView(*sheet->itemViewsArray()[2]);
    EXPECT_FALSE(sheet->itemViewsArray()[0]->isSelected()) << "one choice";
    // The choice reaches the header when the sheet is confirmed. Tapping an entry moves the mark
    // inside the sheet.
    tapView(*sheet->sureButton());
    settle();
    EXPECT_EQ(head->selectboardId(), 16);
    // Opened again: the new board is the marked one.
    tapView(*head->boardView());
    settle();
    sheet = std::dynamic_pointer_cast<ZAVOselectItemView>(window->subviews().back());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->itemViewsArray()[0]->isSelected());
    EXPECT_TRUE(sheet->itemViewsArray()[2]->isSelected());
    // Confirming without touching an entry must keep the board already chosen.
    tapView(*sheet->sureButton());
    settle();
    EXPECT_EQ(head->selectboardId(), 16);
    EXPECT_EQ(head->selectedBoardLabel()->text(), "杭州市同城");
    EXPECT_EQ(head->selectedBoardLabel()->textColor(), ui::Color::rgb(255, 76, 76));
    ASSERT_EQ(composer->contentArray().size(), 1u);
    auto cell = cellAt(*composer, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->descLabel()->text(), "添加描述");
    EXPECT_EQ(cell->indexLabel()->text(), "1");

    // The number offered is 8 minus the argument: 8 for 0, 4 for 4 and 0 for 8.
    EXPECT_EQ(ZAVOSendTopicAddPhotoTableCell::hintText(0), "添加帖子图片还可传8张");
    EXPECT_EQ(ZAVOSendTopicAddPhotoTableCell::hintText(4), "添加帖子图片还可传4张");
    EXPECT_EQ(ZAVOSendTopicAddPhotoTableCell::hintText(8), "添加帖子图片还可传0张");
    Item none;
    none.desc.reset();
    // Without a description the row has a fixed height of 200. A long one must grow the row, and
    // the bound below asks for more than 220 without tying the test to exact font metrics.
    EXPECT_EQ(ZAVOSendTopicAddPhotoTableCell::heightForContent(none), 200);
    Item longer;
    longer.desc = std::string(200, 'x') + "宝宝今天第一次自己坐起来了，全家都很开心，记录一下这个重要的时刻。";
    double fitted = ZAVOSendTopicAddPhotoTableCell::heightForContent(longer);
    EXPECT_GT(fitted, 180 + 40);
}

// --- checks and sending ------------------------------------------------------

TEST_F(ZAVOSendTopicViewControllerTest, ChecksThenAPostWithoutPicturesGoesWithoutUploads)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    // Nothing is typed yet, and the title is the first thing asked for. The body is asked for once
    // a title is there.
    tapSend(*composer);
    EXPECT_EQ(hudText(), "请输入标题!");
    tapView(*composer->headView()->titleView());
    enterText("宝宝第一次翻身");
    // Waits for the first HUD to go, so that the next text read belongs to the second check.
    settle(2);
    tapSend(*composer);
    EXPECT_EQ(hudText(), "请输入正文!");
    EXPECT_EQ(creates(kTopicCreatePath), 0u);
    settle(2);

    tapView(*composer->headView()->contentView());
    enterText("今天早上宝宝自己翻过来了");
    // A description without a picture still belongs to the post. It follows the body after two
    // line breaks, and no file is uploaded for it.
    auto cell = cellAt(*composer, 0);
    tapView(*cell->descLabel());
    enterText("翻身以后还笑了");
    tapSend(*composer);
    // Waits for both the finish notification and the recorded request, since reading the request
    // earlier could find none.
    ASSERT_TRUE(waitSentThenCreates([&] { return finished == 1; }, kTopicCreatePath));
    EXPECT_TRUE(uploadNames().empty());
    Json sent = lastCreateContent(kTopicCreatePath);
    EXPECT_EQ(sent["title"], "宝宝第一次翻身");
    EXPECT_EQ(sent["content"], "今天早上宝宝自己翻过来了\r\n\r\n翻身以后还笑了");
    EXPECT_EQ(sent["boardId"], 5);
    EXPECT_EQ(sent["lastReplyTime"], INT64_MAX);
    EXPECT_EQ(sent["city"], "浙江省-杭州市");
    settle(0.5);
    EXPECT_EQ(hudText(), "发帖成功，金币+5");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(draft()) << "the draft goes with a sent post";
    // The stored post is looked up by the composer's own id, which shows that the id made on the
    // device is the one kept after sending.
    auto stored = Topic::findByTopicId(composer->topicId());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->seqId(), 51240);
    // Together with the half second above, 1.5 s have passed and the composer must still be there.
    // The next wait brings it to 2.7 s, past the 2 s hold.
    settle(1.0);
    EXPECT_EQ(topScreen(), composer) << "held for 2 s";
    settle(1.2);
    EXPECT_NE(topScreen(), composer);
}

TEST_F(ZAVOSendTopicViewControllerTest, FailedPictureIsOfferedAgainAndOnlyItGoesUp)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    writeTitleAndBody(*composer);
    pickPhotos(*composer, 0, { 0, 1, 2 });
    ASSERT_EQ(composer->contentArray().size(), 3u);
    // The uploaded file is named after the item's id, so the test can pick which picture fails.
    // The middle one is taken to show that its neighbours are left alone.
    std::string failing = composer->contentArray()[1].attId + ".jpg";
    // Two failures cover the first send and the first retry, so the prompt has to come up twice
    // before the third try gets through.
    failUpload(failing, 2);

    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return alertOnTop() != nullptr; }));
    auto alert = alertOnTop();
    EXPECT_EQ(alert->alertTitle().value_or(""), "禾禾育儿");
    EXPECT_EQ(alert->message().value_or(""), "1 份图片&微视频没有上传成功, 是否重试上传?");
    EXPECT_EQ(uploadNames().size(), 3u);
    EXPECT_EQ(creates(kTopicCreatePath), 0u) << "a failure is never followed by a send";

    // Empties the record of uploads, so the next comparison sees just the files of the retry.
    clearUploads();
    tapAlertButton(*alert, "确定");
    // The prompt must be a different object from the first one, or the wait could end on the old
    // alert before the retry has run.
    ASSERT_TRUE(waitSettling([&] { return alertOnTop() != nullptr && alertOnTop() != alert; }));
    EXPECT_EQ(uploadNames(), (std::vector<std::string> { failing })) << "only the failed picture goes again";
    EXPECT_EQ(alertOnTop()->message().value_or(""), "1 份图片&微视频没有上传成功, 是否重试上传?");

    clearUploads();
    tapAlertButton(*alertOnTop(), "确定");
    ASSERT_TRUE(waitCreates(kTopicCreatePath));
    settle();
    EXPECT_EQ(uploadNames(), (std::vector<std::string> { failing }));
    Json sent = lastCreateContent(kTopicCreatePath);
    // The two pictures that went up in the first round must still be listed next to the one from
    // the last round.
    ASSERT_EQ(sent["attachmentList"].size(), 3u);
    std::set<std::string> ids;
    for (auto& a : sent["attachmentList"]) {
        ids.insert(a["attId"].get<std::string>());
        EXPECT_EQ(a["type"], 0);
        EXPECT_EQ(a["width"], 640);
        EXPECT_EQ(a["fileName"], a["attId"].get<std::string>() + ".jpg");
    }
    EXPECT_EQ(ids.size(), 3u);
    std::string content = sent["content"];
    // A picture needs both its entry in the attachment list and its tag in the text, joined by the
    // same id.
    for (auto& item : composer->contentArray())
        EXPECT_NE(content.find("{#ZAVO class=image value=" + item.attId + " /ZAVO#}"), std::string::npos);
}

TEST_F(ZAVOSendTopicViewControllerTest, CancelAtThePromptDropsThePostAndTheNextSendUploadsAll)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    writeTitleAndBody(*composer);
    pickPhotos(*composer, 0, { 0, 1 });
    // One of two pictures fails, so the other is already up when the prompt is cancelled.
    failUpload(composer->contentArray()[0].attId + ".jpg");
    tapSend(*composer);
    ASSERT_TRUE(waitSettling([&] { return alertOnTop() != nullptr; }));
    tapAlertButton(*alertOnTop(), "取消");
    EXPECT_FALSE(composer->topic());
    EXPECT_EQ(context().fetch<Topic>().size(), 0u) << "no unsent post stays";
    EXPECT_TRUE(context().fetch<Attachment>().empty());

    clearUploads();
    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kTopicCreatePath));
    // Both files go again, although one had arrived before the cancel: cancelling dropped the post
    // and with it the record of what was uploaded.
    EXPECT_EQ(uploadNames().size(), 2u);
    EXPECT_EQ(lastCreateContent(kTopicCreatePath)["attachmentList"].size(), 2u);
}

TEST_F(ZAVOSendTopicViewControllerTest, DuplicateCountsAsSentOtherFailuresKeepTheId)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    writeTitleAndBody(*composer);
    // The replies are used in order. The first send gets -502 and must count as refused, the
    // second gets -503 and must count as sent.
    server.route("POST", kTopicCreatePath,
        std::vector<devservice::Reply> { entitytest::serviceError(-502),
            entitytest::serviceError(-503) });
    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kTopicCreatePath));
    // The request is recorded before its reply is handled, so the test also waits for the composer
    // to stop sending before it looks at the outcome.
    ASSERT_TRUE(waitSettling([&] { return !composer->isSending(); }));
    settle(0.2);
    EXPECT_EQ(hudText(), "服务器IO错误");
    EXPECT_FALSE(composer->topic()) << "a refused post is deleted";
    EXPECT_EQ(context().fetch<Topic>().size(), 0u);
    // Kept for comparison with the second request. A refused post is deleted from the store, but
    // its id stays with the composer.
    std::string firstId = lastCreateContent(kTopicCreatePath)["topicId"];
    EXPECT_EQ(firstId, composer->topicId());
    settle(2);

    tapSend(*composer);
    ASSERT_TRUE(waitCreates(kTopicCreatePath, 2));
    settle(0.2);
    // Sending again under the same id is what lets a reply about a duplicate be taken as success,
    // because it can only mean this very post.
    EXPECT_EQ(lastCreateContent(kTopicCreatePath)["topicId"], firstId) << "one post id for the visit";
    EXPECT_EQ(hudText(), "发送成功");
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(draft());
    settle(2.1);
    EXPECT_NE(topScreen(), composer);
}

// "发布" tapped the moment the library closed, before the picked photo is
// read into its row (the workers that read it are all busy meanwhile): the
// post waits for it, then goes with it, uploaded, and only then is it
// called sent.
TEST_F(ZAVOSendTopicViewControllerTest, APhotoSentAtOnceIsKept)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    writeTitleAndBody(*composer);
    auto cell = cellAt(*composer, 0);
    ASSERT_TRUE(cell);
    tapView(*cell->photoContentView());
    auto picker = std::dynamic_pointer_cast<ui::PhotoLibraryPicker>(composer->presentedViewController());
    ASSERT_TRUE(picker);
    window->layoutForDisplay();
    tapView(*picker->pickerView()->thumbnailAt(0));

    // Every worker of the shared queue busy until the test lets them go, so
    // the photo is read only after "发布".
    std::promise<void> go;
    // Shared, so that one set_value wakes every waiting worker. If an ASSERT leaves the test
    // early, the promise is destroyed, which also ends the waits, and the workers do not hang.
    std::shared_future<void> released = go.get_future().share();
    // Has to cover the workers of the global queue. With one of them left free, the photo could be
    // read before the send and the test would no longer reach the case it is for.
    constexpr int kWorkers = 4;
    for (int i = 0; i < kWorkers; ++i)
        platform::DispatchQueue::global().async([released] { released.wait(); });
    // Tapped after the workers are held. The other way round, the photo could be in its row before
    // the send.
    tapView(*picker->pickerView()->doneButton());
    settle(0.6);
    ASSERT_FALSE(composer->presentedViewController()) << "the library has closed";
    ASSERT_FALSE(composer->contentArray()[0].image) << "the photo is not read yet";
    tapSend(*composer);
    // Gives a composer that does not wait enough time to post too early, which the next check
    // would then catch.
    settle(0.5);
    EXPECT_EQ(creates(kTopicCreatePath), 0u) << "the post waits for her photo";
    EXPECT_NE(hudText(), "发帖成功，金币+5");
    go.set_value();

    ASSERT_TRUE(waitSentThenCreates([&] { return finished == 1; }, kTopicCreatePath));
    ASSERT_TRUE(composer->contentArray()[0].image);
    const std::string attId = composer->contentArray()[0].attId;
    EXPECT_EQ(uploadNames(), std::vector<std::string> { attId + ".jpg" });
    Json sent = lastCreateContent(kTopicCreatePath);
    ASSERT_EQ(sent["attachmentList"].size(), 1u) << "sent with her photo";
    EXPECT_NE(sent["content"].get<std::string>().find(attId), std::string::npos);
    // The waiting send and the arriving photo must lead to one request between them, not one each.
    EXPECT_EQ(creates(kTopicCreatePath), 1u);
    settle(0.5);
    EXPECT_EQ(hudText(), "发帖成功，金币+5");
}

// --- items -------------------------------------------------------------------

TEST_F(ZAVOSendTopicViewControllerTest, LibraryFillsItemsTheListStopsAtNineRowsSwapAndDeleteEndsSorting)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    // The list starts with one row, so picking five photos also shows that it grows to hold them.
    pickPhotos(*composer, 0, { 0, 1, 2, 3, 4 });
    ASSERT_EQ(composer->contentArray().size(), 5u);
    std::set<std::string> ids;
    for (auto& item : composer->contentArray()) {
        ASSERT_TRUE(item.image);
        // Size times scale gives pixels, so the check does not depend on the scale the image was
        // made with.
        EXPECT_EQ(item.image->size().width * item.image->scale(), 640);
        // A UUID written as text has 36 characters.
        EXPECT_EQ(item.attId.size(), 36u);
        ids.insert(item.attId);
    }
    EXPECT_EQ(ids.size(), 5u);

    // Four taps take the list from five rows to nine, the most it holds. The tap after them must
    // add nothing and show the limit instead.
    for (int i = 0; i < 4; ++i)
        tapFooter(*composer, *composer->footView()->addButton());
    EXPECT_EQ(composer->contentArray().size(), 9u);
    settle(2);
    tapFooter(*composer, *composer->footView()->addButton());
    EXPECT_EQ(hudText(), "一次最多发送9份照片");
    EXPECT_EQ(composer->contentArray().size(), 9u);

    // Down to three, with their pictures' ids in order.
    for (int i = 0; i < 6; ++i)
        composer->commitEditingStyle(*composer->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(3, 0));
    // Deleting row 3 six times takes nine rows down to three and leaves the first three, which
    // have pictures, untouched.
    ASSERT_EQ(composer->contentArray().size(), 3u);
    std::vector<std::string> before;
    for (auto& item : composer->contentArray())
        before.push_back(item.attId);

    tapFooter(*composer, *composer->footView()->sortButton());
    EXPECT_TRUE(composer->ordering());
    EXPECT_TRUE(composer->tableView()->isEditing());
    EXPECT_TRUE(composer->footView()->sortButton()->isSelected());
    // The move is passed to the composer directly. Rows 0 and 2 change places and the middle one
    // stays, so the order is 2, 1, 0; an ordinary insert would give 1, 2, 0.
    composer->moveRowAtIndexPath(*composer->tableView(), ui::IndexPath::forRow(0, 0), ui::IndexPath::forRow(2, 0));
    settle();
    std::vector<std::string> after;
    for (auto& item : composer->contentArray())
        after.push_back(item.attId);
    EXPECT_EQ(after, (std::vector<std::string> { before[2], before[1], before[0] }));
    // The number shown follows the row, not the item that was moved into it.
    EXPECT_EQ(cellAt(*composer, 0)->indexLabel()->text(), "1");

    composer->commitEditingStyle(*composer->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    // The second delete goes from two items to one. With nothing left to sort, the flag, the
    // table's editing state and the button must all switch back together.
    composer->commitEditingStyle(*composer->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(composer->contentArray().size(), 1u);
    EXPECT_FALSE(composer->ordering()) << "one item left ends sorting";
    EXPECT_FALSE(composer->tableView()->isEditing());
    EXPECT_FALSE(composer->footView()->sortButton()->isSelected());
    // A single item cannot be deleted, and sorting does not start.
    composer->commitEditingStyle(*composer->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(composer->contentArray().size(), 1u);
    tapFooter(*composer, *composer->footView()->sortButton());
    EXPECT_FALSE(composer->ordering());
}

// --- the draft ---------------------------------------------------------------

TEST_F(ZAVOSendTopicViewControllerTest, DraftMirrorsTheItemsAndAConfirmedTitleOutlivesTheVisit)
{
    auto composer = openComposer(5);
    ASSERT_TRUE(composer);
    tapView(*composer->headView()->titleView());
    enterText("小宝贝");
    // Two taps bring the list to three rows, so that one can be removed from the middle.
    tapFooter(*composer, *composer->footView()->addButton());
    tapFooter(*composer, *composer->footView()->addButton());
    for (size_t row = 0; row < 3; ++row) {
        tapView(*cellAt(*composer, row)->descLabel());
        enterText(std::string("描述") + char('A' + row));
    }
    // Removing the middle row leaves A and C, which shows that the draft follows deletions as well
    // as typing.
    composer->commitEditingStyle(*composer->tableView(), ui::TableViewCellEditingStyle::Delete, ui::IndexPath::forRow(1, 0));
    ASSERT_EQ(composer->contentArray().size(), 2u);
    tapView(*composer->titleView()->leftButton());
    settle();
    EXPECT_NE(topScreen(), composer);

    // The store is read again from its file, as after a restart.
    platform::store::Context::resetDefaultContext();
    // Read after the reset, so this draft comes from what was really saved and not from objects
    // still in memory.
    auto stored = draft();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title(), "小宝贝");
    EXPECT_EQ(ZAVOSendTopicViewController::draftDescriptions(stored->imgText()),
        (std::vector<std::string> { "描述A", "描述C" }));

    auto again = openComposer(5);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->headView()->Topictitle(), "小宝贝");
    // The restored list has one row for each saved description, without the row that was deleted.
    ASSERT_EQ(again->contentArray().size(), 2u);
    EXPECT_EQ(cellAt(*again, 0)->descLabel()->text(), "描述A");
    EXPECT_EQ(cellAt(*again, 1)->descLabel()->text(), "描述C");
}

} // namespace

namespace {

// Takes one picture of the filled composer and one with sorting on, with the header's board row
// showing since no board is given.
TEST_F(ZAVOSendTopicViewControllerTest, ScreenshotsWithPhotosAndInSortingMode)
{
    auto composer = openComposer(-1);
    ASSERT_TRUE(composer);
    writeTitleAndBody(*composer);
    pickPhotos(*composer, 0, { 0, 1, 2 });
    tapView(*cellAt(*composer, 0)->descLabel());
    enterText("早上醒来在小床上自己玩");
    // Entering the description scrolled the table, so it goes back to the top to give the picture
    // a fixed position. The pause lets passing effects end first.
    composer->tableView()->setContentOffset({ 0, 0 });
    window->layoutForDisplay();
    settle(2);
    expectScreenshot("community-post-composer");
    tapFooter(*composer, *composer->footView()->sortButton());
    // Reaching the sort button scrolled the table to its end, so the top has to be restored again.
    composer->tableView()->setContentOffset({ 0, 0 });
    window->layoutForDisplay();
    settle(2);
    expectScreenshot("community-post-composer-sorting");
}

} // namespace
