// A board's page as a user meets it: what the title and the lists follow
// from the account and the life stage, the tabs and the swipe, the city and
// circle choosers, the board card with its question dot and "+".
#include "community/board/ZAVOBoardTopicListViewController.h"

#include "community/ZAVOBoardInfoView.h"
#include "community/board/ZAVOBoardTestFixture.h"
#include "community/board/ZAVOBoardTopicListTableView.h"
#include "community/board/ZAVOSameAgeListView.h"
#include "frame/widgets/ZAVOCityPickerView.h"
#include "platform/foundation/Calendar.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/controls/PickerView.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Topic.h"
#include "service/questions/Question.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::store::key;

constexpr const char* kDetailPath = "/rest/board/detail.json";
constexpr const char* kLastSeqIdPath = "/rest/question/board/lastSeqId.json";

// Drives the page through taps and drags in a window against a scripted server, then checks
// titles, sent parameters and request counts. Counts run from the start of a test, so they include
// whatever opening the page asked for.
class ZAVOBoardTopicListViewControllerTest : public ZAVOBoardTestFixture {
protected:
    void SetUp() override
    {
        // The base comes first: the registry used below belongs to it, and the registrations that
        // follow have to replace what it put there.
        ZAVOBoardTestFixture::SetUp();
        // The real page in place of the fixture's recorder; its other
        // destinations are recorded.
        ZAVOCommunityRegistration::registerAll(registry());
        recordScreens({ "ZAVOBoardQuestionViewController", "ZAVOMainMessageViewController" });
        // Records what the page hands to the chooser and returns no view, so nothing covers the
        // page afterwards.
        registry().registerView("ZAVOSendView", [this](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
            chooserArguments.push_back(arguments);
            return nullptr;
        });
        // A fixed today makes day distances and circle names repeatable; tests that need another
        // day set it again before opening a page.
        setToday(2026, 12, 13);
    }
    static platform::Date localDay(int year, int month, int day) { return localTime(year, month, day); }
    // A signed-in mother: her city, her stage and its dates.
    Account::Ptr mother(std::optional<std::string> city, int64_t status, std::optional<platform::Date> birthday,
        std::optional<platform::Date> lastMenses = std::nullopt)
    {
        // Reuses the account already signed in, so the cases of a table change one account instead
        // of signing in anew.
        auto me = Account::me();
        if (!me)
            me = signIn(57);
        me->setCity(std::move(city));
        me->setBabyBirthday(birthday);
        ZAVOLifeStageSettings::Batch batch;
        ZAVOLifeStageSettings::setStatusType(status);
        // Without a date the stored key is removed, or the date of an earlier case would still
        // count in this one.
        if (lastMenses)
            ZAVOLifeStageSettings::setLastMensesDate(*lastMenses);
        else
            defaults().removeObjectForKey(ZAVOLifeStageSettings::kLastMensesDateKey);
        return me;
    }
    // The page of a board, opened as the router opens it, its first
    // replies in.
    std::shared_ptr<ZAVOBoardTopicListViewController> open(int64_t boardId)
    {
        // Goes through the router, so the page appears and sends its requests as in the app. The
        // cast below gives null when another screen is on top, which tests can assert on.
        router().gotoBoardWithBoardId(boardId);
        settle(0.5);
        auto page = std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
        settleLists();
        return page;
    }
    // First waits for outstanding replies, then lets a second pass for what they set off, and lays
    // out so that rows and frames are up to date when read.
    void settleLists()
    {
        waitSettling([this] { return delivered(); });
        settle(1);
        window->layoutForDisplay();
    }
    // Labels of the tab events in the order they were sent. Opening a page sends none, as the
    // first list is made without switchTopicType.
    std::vector<std::string> events() const
    {
        std::vector<std::string> labels;
        for (const auto& call : platform::sdk::MobClick::log().calls())
            if (call.name == "event" && call.arguments.value("eventId", "") == "changeTopicType")
                labels.push_back(call.arguments.value("label", ""));
        return labels;
    }
    // A horizontal swipe over the paged area, one page on (or back).
    void swipeLeft(ZAVOBoardTopicListViewController& page, double distance = 300)
    {
        // The drag runs from 150 right of the centre to 150 left of it. A distance of -300 swaps
        // the two ends and so swipes back.
        const ui::Point middle = centreOf(*page.scrollView());
        window->drag({ middle.x + distance / 2, middle.y }, { middle.x - distance / 2, middle.y });
        // The strip follows once the pager has come to rest, so running animations must end before
        // anything is checked.
        waitSettling([] { return ui::Animator::runningCount() == 0; });
        settle(1);
    }
    // Taps the clear button over title and arrow; it opens the chooser, or closes the one that is
    // open.
    void tapTitle(ZAVOBoardTopicListViewController& page)
    {
        tapView(*page.switchTapButton());
        settle(0.5);
    }
    // Each opening asks for the newest question number, so the reply is awaited before the dot is
    // read.
    void openCard(ZAVOBoardTopicListViewController& page)
    {
        tapView(*page.moreButton());
        waitSettling([this] { return delivered(); });
        settle(1);
    }

    std::vector<ZAVOScreenArguments> chooserArguments;
};

// Opens a page per stage and per zone and checks title, date text and sent filter. The dates are
// calendar days, so a zone far from Shanghai must not move a birthday to the day before.
TEST_F(ZAVOBoardTopicListViewControllerTest, TheTitleAndDateFollowTheLifeStageInEveryZone)
{
    struct Case {
        const char* name;
        int64_t boardId;
        int64_t status;
        int lastMensesInDays; // from today; 99: none stored
        std::optional<std::array<int, 3>> birthday;
        const char* title;
        const char* date;
    };
    // The first two rows pin the edge: a last menses date three days ahead counts as preparing,
    // two days ahead as pregnant. The ordinary board keeps its own name and gets "1" despite the
    // stored birthday.
    const Case cases[] = {
        { "pregnant, last menses three days ahead", 17, 2, 3, std::array { 2027, 8, 20 }, "备孕妈妈圈", "1" },
        { "pregnant, last menses two days ahead", 17, 2, 2, std::array { 2027, 8, 20 }, "27年8月预产期圈", "2027-08-20" },
        { "pregnant, due in August", 17, 2, -100, std::array { 2027, 8, 20 }, "27年8月预产期圈", "2027-08-20" },
        { "has a baby born 5 March 2015", 17, 3, 99, std::array { 2015, 3, 5 }, "15年3月宝宝圈", "2015-03-05" },
        // No circle to name: the board's own name, not an empty bar.
        { "has a baby, no birthday", 17, 3, 99, std::nullopt, "同龄宝宝", "" },
        { "preparing", 17, 1, -10, std::nullopt, "备孕妈妈圈", "1" },
        { "an ordinary board", 5, 3, 99, std::array { 2015, 3, 5 }, "孕期交流", "1" },
    };
    for (const char* zone : { "Asia/Shanghai", "America/New_York" }) {
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        // Repeated inside the loop because the same calendar day is another instant once the
        // default zone has changed.
        setToday(2026, 12, 13);
        for (const auto& c : cases) {
            // Built here, not in the table, so that the dates fall in the zone of this round.
            std::optional<platform::Date> born;
            if (c.birthday)
                born = localDay((*c.birthday)[0], (*c.birthday)[1], (*c.birthday)[2]);
            std::optional<platform::Date> lastMenses;
            if (c.lastMensesInDays != 99)
                lastMenses = platform::Calendar::current().dateByAddingDays(localDay(2026, 12, 13), c.lastMensesInDays);
            mother("浙江省-杭州市-西湖区", c.status, born, lastMenses);
            auto page = open(c.boardId);
            ASSERT_TRUE(page) << c.name;
            EXPECT_EQ(page->titleView()->title(), c.title) << c.name << " in " << zone;
            EXPECT_EQ(page->dateString(), c.date) << c.name << " in " << zone;
            EXPECT_EQ(bool(page->switchButton()), c.boardId == 17) << c.name;
            // The list's request names its filter by content: "1" goes out as bbStatus, a day as
            // babyBirthday. The case with an empty date is left out.
            if (c.boardId == 17 && std::string(c.date).size()) {
                auto sent = server.lastRequest(kByReplyPath);
                ASSERT_TRUE(sent);
                EXPECT_EQ(sent->param(std::string(c.date) == "1" ? "bbStatus" : "babyBirthday"), c.date) << c.name;
            }
            pop();
        }
    }
}

TEST_F(ZAVOBoardTopicListViewControllerTest, TheCityBoardIsTitledByTheAccountsCity)
{
    struct Case {
        std::optional<std::string> city;
        const char* title;
        const char* cityString;
    };
    // District parts are dropped, and one part alone serves as both halves, as "X" gives "X-X". No
    // city at all falls back to 杭州市.
    const Case cases[] = {
        { "浙江省-宁波市", "宁波市", "浙江省-宁波市" },
        { "浙江省-宁波市-鄞州区", "宁波市", "浙江省-宁波市" },
        { std::nullopt, "杭州市", "浙江省-杭州市" },
        { "X", "X", "X-X" },
        { "a-b-c", "b", "a-b" },
        { "", "同城妈妈", "-" }, // no city to name: the board's own name
    };
    for (const auto& c : cases) {
        mother(c.city, 3, localDay(2025, 3, 18));
        auto page = open(16);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), c.title) << c.cityString;
        EXPECT_EQ(page->cityString(), c.cityString);
        ASSERT_TRUE(page->switchButton());
        // The arrow is measured from the drawn text, so a longer or shorter city name moves it; 3
        // is the gap the page keeps.
        EXPECT_NEAR(page->switchButton()->left(), page->titleView()->titleFrame().maxX() + 3, 0.01);
        EXPECT_EQ(server.lastRequest(kByReplyPath)->param("city"), c.cityString);
        pop();
    }
}

TEST_F(ZAVOBoardTopicListViewControllerTest, TheSameAgePageShowsItsMonthAndHandsItsDateOn)
{
    mother("浙江省-杭州市", 3, localDay(2015, 3, 5));
    // One reply mixes March, April and a preparing post, so the list itself has to leave out rows
    // outside its month.
    Json page = Json::array({
        topicRow(31, { { "title", "三月宝宝" }, { "babyBirthday", "2015-03-20 00:00:00" } }),
        topicRow(30, { { "title", "四月宝宝" }, { "babyBirthday", "2015-04-02 00:00:00" } }),
        topicRow(29, { { "title", "备孕的" }, { "bbStatus", 1 } }),
    });
    server.route("GET", kByReplyPath, entitytest::ok(page));
    auto board = open(17);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->titleView()->title(), "15年3月宝宝圈");
    auto list = board->tableAt(0);
    ASSERT_TRUE(list);
    // The day within the month does not matter: the 20th is shown for a birthday on the 5th.
    EXPECT_EQ(rowsOf(*list), std::vector<std::string> { "三月宝宝" });
    EXPECT_EQ(server.lastRequest(kByReplyPath)->param("babyBirthday"), "2015-03-05");

    // The card's questions row gets the date text.
    openCard(*board);
    ASSERT_TRUE(board->boardInfoView());
    tapView(*board->boardInfoView()->askView());
    auto questions = lastMade("ZAVOBoardQuestionViewController");
    ASSERT_TRUE(questions);
    EXPECT_EQ(questions->arguments().integer("boardId"), 17);
    EXPECT_EQ(questions->arguments().text("dateString"), "2015-03-05");
    // The city goes along even on the same-age board, since the page hands on both texts whatever
    // its kind.
    EXPECT_EQ(questions->arguments().text("cityString"), "浙江省-杭州市");
    // Back to the page with the card still on it; it is closed by its own button before "+" is
    // tapped.
    nav->popToViewController(board.get(), false);
    settle(1);
    tapView(*board->boardInfoView()->closeView());
    settle(1);

    // So does the post chooser.
    tapView(*board->addButton());
    ASSERT_EQ(chooserArguments.size(), 1u);
    EXPECT_EQ(chooserArguments[0].integer("boardId"), 17);
    EXPECT_EQ(chooserArguments[0].text("cityString"), "浙江省-杭州市");
    EXPECT_EQ(chooserArguments[0].text("dateString"), "2015-03-05");
    EXPECT_EQ(chooserArguments[0].integer("fromType"), 1);
}

// Against the remembering stand-in: a post the user sent heads the board's
// newest list, and only that board's.
TEST_F(ZAVOBoardTopicListViewControllerTest, ANewPostHeadsItsBoardsNewestList)
{
    std::shared_ptr<devservice::AccountState> accounts;
    // Installing fills in accounts, so the caller below can be built from its sessions only after
    // this.
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    devservice::StandInCalls service(server, accounts->sessions());
    auto me = mother("浙江省-杭州市", 1, std::nullopt);
    Json sent { { "topicId", "T-MINE-1" }, { "seqId", 0 }, { "title", "备孕三个月的一点心得" }, { "content", "坚持叶酸和早睡。" },
        { "boardId", 3 }, { "topicType", 1 }, { "user", { { "uid", me->uid() }, { "nickname", "小雨妈妈" } } },
        { "attachmentList", Json::array() } };
    // Sent straight to the service, not through the page, so the list can only know the post by
    // fetching it.
    Json made = service.call("POST", "topic/create.json", { { "jsonContent", sent.dump() } }, me->uid());
    ASSERT_EQ(devservice::StandInCalls::code(made), 0);

    // Returns the topic id of the first row of a board's newest tab, or an empty string. It uses
    // EXPECT and its own checks because an ASSERT needs a function returning void.
    auto newestFirstRow = [&](int64_t boardId) {
        auto page = open(boardId);
        EXPECT_TRUE(page);
        if (!page)
            return std::string();
        tapView(*page->segementView()->buttonArray()[1]);
        settleLists();
        auto table = page->tableAt(1);
        EXPECT_TRUE(table);
        std::string first;
        if (table && !table->fetchedResultsController()->fetchedObjects().empty())
            first = std::static_pointer_cast<Topic>(table->fetchedResultsController()->fetchedObjects().front())->topicId();
        nav->popToRootViewController(false);
        settle(0.5);
        return first;
    };
    EXPECT_EQ(newestFirstRow(3), "T-MINE-1");
    EXPECT_NE(newestFirstRow(16), "T-MINE-1");

    // A video post, sent later, heads it in turn.
    Json video = sent;
    // A new id makes this a second post beside the first, not a change to it.
    video["topicId"] = "T-MINE-2";
    video["title"] = "宝宝第一次翻身";
    video["attachmentList"] = Json::array({ { { "attId", "att-v-mine" }, { "fileName", "att-v-mine.mp4" },
        { "fileUrl", server.url("media/att-v-1005.file.mp4") }, { "attSize", 2480000 }, { "width", 640 }, { "height", 480 },
        { "type", 1 } } });
    made = service.call("POST", "topic/create.json", { { "jsonContent", video.dump() } }, me->uid());
    ASSERT_EQ(devservice::StandInCalls::code(made), 0);
    EXPECT_EQ(newestFirstRow(3), "T-MINE-2");
}

// A board opened while the service refuses: the failure is told in the
// lists' area with "点击重试", which brings the board and its first list
// once the service answers.
TEST_F(ZAVOBoardTopicListViewControllerTest, AFailedBoardIsToldAndRetryBringsItsLists)
{
    mother("浙江省-杭州市", 1, std::nullopt);
    // Stands in front of the service's usual answer until removeRoute takes it away further down.
    server.route("GET", kDetailPath, devservice::Reply(503, "text/plain", ""));
    auto page = open(3);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tableDic().empty());
    ASSERT_TRUE(page->loadFailureView());
    EXPECT_FALSE(page->loadFailureView()->isHidden());
    EXPECT_EQ(page->loadFailureView()->message(), "网络不给力");
    EXPECT_EQ(page->loadFailureView()->frame(), page->scrollView()->frame()) << "where the lists would be";
    EXPECT_EQ(server.requestCount(kByReplyPath), 0u);

    // Asked again while the service still refuses: told again. (The
    // passing message's box, which takes taps, has gone first.)
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    expectScreenshot("board-failed");
    tapView(*page->loadFailureView()->retryButton());
    settleLists();
    EXPECT_EQ(server.requestCount(kDetailPath), 2u);
    EXPECT_FALSE(page->loadFailureView()->isHidden());
    // A pull of the failure asks again as well.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    pullFailure(*page->loadFailureView());
    settleLists();
    EXPECT_EQ(server.requestCount(kDetailPath), 3u);
    EXPECT_FALSE(page->loadFailureView()->isHidden());

    // From here the detail is answered normally again, and the same retry button has to bring
    // board and list.
    server.removeRoute("GET", kDetailPath);
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    tapView(*page->loadFailureView()->retryButton());
    settleLists();
    EXPECT_TRUE(page->loadFailureView()->isHidden());
    EXPECT_EQ(page->titleView()->title(), "备孕交流");
    ASSERT_EQ(page->tableDic().size(), 1u);
    // One, because the three failed tries asked for no posts and success makes the first tab's
    // list once.
    EXPECT_EQ(server.requestCount(kByReplyPath), 1u);
    EXPECT_GT(page->tableAt(0)->tableview()->numberOfRowsInSection(0), 0);
}

TEST_F(ZAVOBoardTopicListViewControllerTest, TabsAndSwipesMakeAListOnceAndRefreshItLater)
{
    mother("浙江省-杭州市", 1, std::nullopt);
    auto page = open(3);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "备孕交流");
    EXPECT_FALSE(page->switchButton());
    EXPECT_EQ(page->tableDic().size(), 1u);
    EXPECT_EQ(server.requestCount(kByReplyPath), 1u);
    EXPECT_EQ(server.requestCount(kEssencePath), 0u);

    // A swipe back from the first page selects nothing.
    swipeLeft(*page, -300);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 0u);
    EXPECT_TRUE(events().empty());

    // Two swipes pass the middle tab on the way, so its list is made too and its event is sent.
    swipeLeft(*page);
    swipeLeft(*page);
    settleLists();
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    EXPECT_EQ(page->scrollView()->contentOffset().x, 2 * page->scrollView()->width());
    EXPECT_EQ(page->tableDic().size(), 3u);
    EXPECT_EQ(server.requestCount(kNewestPath), 1u);
    EXPECT_EQ(server.requestCount(kEssencePath), 1u);
    EXPECT_EQ(events(), (std::vector<std::string> { "1", "2" }));
    ASSERT_TRUE(page->tableAt(2));
    // The scroll-to-top belongs to the shown list; the first list must have lost it.
    EXPECT_TRUE(page->tableAt(2)->tableview()->scrollsToTop());
    EXPECT_FALSE(page->tableAt(0)->tableview()->scrollsToTop());

    // A swipe past the last page stays there.
    swipeLeft(*page);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 2u);
    EXPECT_EQ(page->tableDic().size(), 3u);

    // Selecting a tab again refreshes its list.
    tapView(*page->segementView()->buttonArray()[0]);
    settleLists();
    EXPECT_EQ(server.requestCount(kByReplyPath), 2u);
    EXPECT_EQ(page->scrollView()->contentOffset().x, 0);
    tapView(*page->segementView()->buttonArray()[2]);
    settleLists();
    EXPECT_EQ(server.requestCount(kEssencePath), 2u);
    // The swipes past either end have left no label; these four are the two swipes and the two
    // taps.
    EXPECT_EQ(events(), (std::vector<std::string> { "1", "2", "0", "2" }));
    EXPECT_EQ(page->tableDic().size(), 3u);
}

TEST_F(ZAVOBoardTopicListViewControllerTest, AChosenCityRebuildsTheListsAndTheArrowClosesThePicker)
{
    mother("浙江省-杭州市", 3, localDay(2025, 3, 18));
    auto page = open(16);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "杭州市");
    // With tab 1 selected, the rebuild below can be told from one that falls back to tab 0.
    tapView(*page->segementView()->buttonArray()[1]);
    settleLists();
    EXPECT_EQ(page->tableDic().size(), 2u);

    // The arrow while the picker is open closes it, changing nothing.
    tapTitle(*page);
    auto picker = std::dynamic_pointer_cast<ZAVOCityPickerView>(page->switchView());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->frame(), page->getFullFrameWithoutTitleView());
    // The wheels open at the city the list shows.
    EXPECT_EQ(picker->titleForRow(picker->cityPicker()->selectedRowInComponent(0), 0), "浙江省");
    EXPECT_EQ(picker->titleForRow(picker->cityPicker()->selectedRowInComponent(1), 1), "杭州市");
    // The tap button lies over the arrow as well, and both run the same action, so it does not
    // matter which one takes the tap.
    tapView(*page->switchButton());
    settle(1);
    EXPECT_FALSE(page->switchView());
    EXPECT_FALSE(picker->superview());
    EXPECT_EQ(page->cityString(), "浙江省-杭州市");
    // Taken after the picker was opened and closed, so the later count shows what the choice alone
    // asked.
    const size_t questionChecks = server.requestCount(kLastSeqIdPath);

    // Choosing 浙江省 - 宁波市 on the wheels.
    tapTitle(*page);
    picker = std::dynamic_pointer_cast<ZAVOCityPickerView>(page->switchView());
    ASSERT_TRUE(picker);
    ASSERT_GT(picker->proviceArray().size(), 10u);
    // Drags a wheel up by whole rows, which moves the selection forward by that many. The wheel's
    // area is converted first because the drag is given in window coordinates.
    auto turn = [&](int component, int rows) {
        auto& wheel = picker->cityPicker();
        ui::Rect area = wheel->convertRectTo(wheel->rectForComponent(component), nullptr);
        window->drag({ area.midX(), area.midY() }, { area.midX(), area.midY() - rows * ui::PickerView::kRowHeight });
        settle(0.3);
    };
    // The turns are capped, so a name that is not on the wheel ends in a failed check instead of
    // an endless loop.
    for (int i = 0; i < 40 && picker->titleForRow(picker->cityPicker()->selectedRowInComponent(0), 0) != "浙江省"; ++i)
        turn(0, 1);
    for (int i = 0; i < 20 && picker->titleForRow(picker->cityPicker()->selectedRowInComponent(1), 1) != "宁波市"; ++i)
        turn(1, 1);
    ASSERT_EQ(picker->titleForRow(picker->cityPicker()->selectedRowInComponent(1), 1), "宁波市");
    const size_t listsAsked = server.requestCount(kNewestPath);
    tapView(*picker->sureButton());
    settleLists();
    EXPECT_EQ(page->cityString(), "浙江省-宁波市");
    EXPECT_EQ(page->titleView()->title(), "宁波市");
    EXPECT_NEAR(page->switchButton()->left(), page->titleView()->titleFrame().maxX() + 3, 0.01);
    EXPECT_FALSE(page->switchView());
    EXPECT_FALSE(picker->superview());
    // Only the selected tab's list is made again, with the new city.
    EXPECT_EQ(page->tableDic().size(), 1u);
    ASSERT_TRUE(page->tableAt(1));
    EXPECT_EQ(page->tableAt(1)->cityString(), "浙江省-宁波市");
    // One more request, although two lists existed: the other tab waits until it is shown again.
    EXPECT_EQ(server.requestCount(kNewestPath), listsAsked + 1);
    EXPECT_EQ(server.lastRequest(kNewestPath)->param("city"), "浙江省-宁波市");
    // The question check runs on a choice even though the card was never opened; its reply is then
    // dropped.
    EXPECT_EQ(server.requestCount(kLastSeqIdPath), questionChecks + 1);
    EXPECT_EQ(server.lastRequest(kLastSeqIdPath)->param("city"), "浙江省-宁波市");
}

TEST_F(ZAVOBoardTopicListViewControllerTest, AChosenCircleRebuildsTheListsWithItsMonth)
{
    // Moved back to 2015 so that a child of June 2014 and a due month of August 2015 fit the day.
    setToday(2015, 1, 10);
    mother("浙江省-杭州市", 3, localDay(2014, 6, 1));
    auto page = open(17);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "14年6月宝宝圈");

    // The arrow while the circles are open closes them, changing nothing.
    tapTitle(*page);
    auto circles = std::dynamic_pointer_cast<ZAVOSameAgeListView>(page->switchView());
    ASSERT_TRUE(circles);
    tapTitle(*page);
    EXPECT_FALSE(page->switchView());
    EXPECT_EQ(page->dateString(), "2014-06-01");

    tapTitle(*page);
    circles = std::dynamic_pointer_cast<ZAVOSameAgeListView>(page->switchView());
    ASSERT_TRUE(circles);
    const auto& due = circles->deliverArray();
    auto at = std::find(due.begin(), due.end(), "15年8月预产期圈");
    ASSERT_NE(at, due.end());
    // Section 1 holds the due circles, and a row's place there is its index in deliverArray.
    const ui::IndexPath path { 1, at - due.begin() };
    // The row may lie outside the screen; scrolling and laying out makes the cell that is tapped
    // next.
    circles->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    window->layoutForDisplay();
    const size_t questionChecks = server.requestCount(kLastSeqIdPath);
    tapView(*circles->tableView()->cellForRowAtIndexPath(path));
    settleLists();
    // A circle names a month only, so its date text is the first of that month.
    EXPECT_EQ(page->dateString(), "2015-08-01");
    EXPECT_EQ(page->titleView()->title(), "15年8月预产期圈");
    EXPECT_FALSE(page->switchView());
    ASSERT_TRUE(page->tableAt(0));
    EXPECT_EQ(page->tableAt(0)->birthDayString(), "2015-08-01");
    EXPECT_EQ(server.lastRequest(kByReplyPath)->param("babyBirthday"), "2015-08-01");
    EXPECT_EQ(server.requestCount(kLastSeqIdPath), questionChecks + 1);
    EXPECT_EQ(server.lastRequest(kLastSeqIdPath)->param("babyBirthday"), "2015-08-01");

    // The preparing circle.
    tapTitle(*page);
    circles = std::dynamic_pointer_cast<ZAVOSameAgeListView>(page->switchView());
    ASSERT_TRUE(circles);
    circles->tableView()->setContentOffset({ 0, 0 });
    window->layoutForDisplay();
    tapView(*circles->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    settleLists();
    // Section 0 sets the fixed text, whatever the circle's name says, and the filter changes from
    // babyBirthday to bbStatus.
    EXPECT_EQ(page->dateString(), "1");
    EXPECT_EQ(page->titleView()->title(), "备孕妈妈圈");
    EXPECT_EQ(server.lastRequest(kByReplyPath)->param("bbStatus"), "1");
}

TEST_F(ZAVOBoardTopicListViewControllerTest, ListsDroppedByAChoiceIgnoreTheirLateReplies)
{
    mother("浙江省-杭州市", 3, localDay(2025, 3, 18));
    // The reply is kept back, which is why the page is opened by hand here: open() would wait for
    // replies to be in.
    server.hold("GET", kByReplyPath);
    router().gotoBoardWithBoardId(16);
    settle(0.5);
    auto page = std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    // Weak, so the test does not itself keep the list alive and expired() shows whether the page
    // let go.
    std::weak_ptr<ZAVOBoardTopicListTableView> first = page->tableAt(0);
    ASSERT_FALSE(first.expired());

    // The newest tab, then another city: the first list's page is still out.
    server.route("GET", kNewestPath, entitytest::ok(Json::array({ topicRow(3, { { "city", "浙江省-宁波市" }, { "title", "宁波的" } }) })));
    tapView(*page->segementView()->buttonArray()[1]);
    page->citySelected("浙江省-宁波市");
    EXPECT_TRUE(first.expired()) << "the page let the old lists go";
    const std::vector<std::string> ningbo { "宁波的" };
    EXPECT_TRUE(waitSettling([&] { return page->tableAt(1) && rowsOf(*page->tableAt(1)) == ningbo; }));
    // The held request is still the old list's; the new list asked under another path and was not
    // held.
    EXPECT_EQ(server.heldCount(), 1u);

    server.releaseAll();
    settleLists();
    EXPECT_EQ(page->tableDic().size(), 1u);
    // The late reply of the dropped list has changed neither the lists nor their rows.
    EXPECT_EQ(rowsOf(*page->tableAt(1)), ningbo);
}

TEST_F(ZAVOBoardTopicListViewControllerTest, TheQuestionDotComparesTheNewestQuestions)
{
    struct Case {
        const char* name;
        std::optional<int64_t> local;
        devservice::Reply reply;
        bool shown;
    };
    // 2 to the 40th, 1099511627776, does not fit 32 bits, so a narrowed comparison would go wrong.
    const int64_t big = int64_t(1) << 40;
    const Case cases[] = {
        { "newer on the service", 100, entitytest::ok(101), true },
        { "none newer", 100, entitytest::ok(100), false },
        { "none cached, none there", std::nullopt, entitytest::ok(0), false },
        { "none cached, some there", std::nullopt, entitytest::ok(5), true },
        { "64-bit numbers", big, entitytest::ok(big + 1), true },
        { "none cached, a failure", std::nullopt, entitytest::serviceError(-1), false },
        { "none cached, no number", std::nullopt, entitytest::ok("abc"), false },
    };
    signIn(57);
    for (const auto& c : cases) {
        // Questions cached by the case before would change which number counts as newest here.
        context().truncate<Question>();
        if (c.local) {
            auto q = context().insert<Question>();
            q->setQuestionId("q1");
            q->setSeqId(*c.local);
            q->setBoardId(5);
        }
        // A question of another board and an unsent one never count.
        auto other = context().insert<Question>();
        other->setQuestionId("q2");
        // Larger than the other numbers in use, so if board 6 were counted the dot would stay off
        // where it should be on.
        other->setSeqId(big * 2);
        other->setBoardId(6);
        server.route("GET", kLastSeqIdPath, c.reply);
        auto page = open(5);
        ASSERT_TRUE(page);
        openCard(*page);
        ASSERT_TRUE(page->boardInfoView());
        EXPECT_EQ(!page->boardInfoView()->badgeView()->isHidden(), c.shown) << c.name;
        EXPECT_EQ(server.lastRequest(kLastSeqIdPath)->param("boardId"), "5");
        pop();
    }

    // With a cached question a failure leaves the dot as it was.
    auto q = context().insert<Question>();
    q->setQuestionId("q3");
    q->setSeqId(100);
    q->setBoardId(5);
    // 200 against the cached 100 turns the dot on first; otherwise a failure that changes nothing
    // could not be told from one that turns it off.
    server.route("GET", kLastSeqIdPath, entitytest::ok(200));
    auto page = open(5);
    openCard(*page);
    EXPECT_FALSE(page->boardInfoView()->badgeView()->isHidden());
    tapView(*page->boardInfoView()->closeView());
    settle(1);
    server.route("GET", kLastSeqIdPath, entitytest::serviceError(-1));
    // The same card is shown again, so its dot still has the state of the last good reply.
    openCard(*page);
    EXPECT_FALSE(page->boardInfoView()->badgeView()->isHidden()) << "kept after a failure";
    // A reply without a number is a failure too, not a newest number 0.
    tapView(*page->boardInfoView()->closeView());
    settle(1);
    server.route("GET", kLastSeqIdPath, entitytest::ok("abc"));
    openCard(*page);
    EXPECT_FALSE(page->boardInfoView()->badgeView()->isHidden()) << "kept after a reply without a number";
}

TEST_F(ZAVOBoardTopicListViewControllerTest, PlusSendsAMemberToTheChooserAndAGuestToLogin)
{
    mother("浙江省-宁波市", 1, std::nullopt);
    auto page = open(5);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->addButton()->bottom(), page->view()->height());
    tapView(*page->addButton());
    ASSERT_EQ(chooserArguments.size(), 1u);
    EXPECT_EQ(chooserArguments[0].integer("boardId"), 5);
    EXPECT_EQ(chooserArguments[0].text("cityString"), "浙江省-宁波市");
    EXPECT_EQ(chooserArguments[0].text("dateString"), "1");
    EXPECT_EQ(chooserArguments[0].integer("fromType"), 1);
    pop();

    // Same page, same tap, but without an account it leads to the login; the count stays at 1 from
    // the member's tap.
    beGuest();
    page = open(5);
    tapView(*page->addButton());
    EXPECT_TRUE(loginPrompted());
    EXPECT_EQ(chooserArguments.size(), 1u);
}

TEST_F(ZAVOBoardTopicListViewControllerTest, TheCardReachesMessagesAndTheModerator)
{
    signIn(57);
    auto page = open(5);
    openCard(*page);
    auto card = page->boardInfoView();
    ASSERT_TRUE(card);
    tapView(*card->messageView());
    EXPECT_TRUE(lastMade("ZAVOMainMessageViewController"));
    nav->popToViewController(page.get(), false);
    settle(1);
    tapView(*card->closeView());
    settle(1);
    EXPECT_FALSE(card->superview());
    openCard(*page);
    EXPECT_EQ(page->boardInfoView(), card) << "the card is kept";
    EXPECT_TRUE(card->superview());
    ASSERT_TRUE(card->masterAccount());
    tapView(*card->masterView());
    auto profile = lastMade("ZAVOAccountProfileViewController");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->arguments().integer("uid"), card->masterAccount()->uid());
}

TEST_F(ZAVOBoardTopicListViewControllerTest, DetailsThatFailOrAreNoBoard)
{
    signIn(57);
    // A failed detail: no list, and it is not asked again on coming back.
    server.route("GET", kDetailPath, entitytest::serviceError(-1));
    auto page = open(16);
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->tableDic().empty());
    EXPECT_FALSE(server.lastRequest(kByReplyPath));
    // Opens a second board over the first and returns, which makes the first page appear again.
    router().gotoBoardWithBoardId(5);
    settle(0.5);
    nav->popToViewController(page.get(), false);
    settleLists();
    // Coming back adds none: the first appearance is spent even though its detail failed.
    EXPECT_EQ(server.requestCount(kDetailPath), 2u) << "the page's and the other board's";
    EXPECT_TRUE(page->tableDic().empty());
    pop();

    // A detail that is no board: the first list, no title, no arrow.
    server.route("GET", kDetailPath, entitytest::ok("x"));
    page = open(16);
    ASSERT_TRUE(page);
    // A reply that is no board still counts as an arrived detail, so the page goes on with kind 0:
    // a list is made, and board 16 gets no arrow.
    EXPECT_EQ(page->tableDic().size(), 1u);
    EXPECT_EQ(page->titleView()->title(), "");
    EXPECT_FALSE(page->switchButton());
}

TEST_F(ZAVOBoardTopicListViewControllerTest, OpenedByNameWithoutABoardShowsAnEmptyList)
{
    // Text that is no number and a number too large for 64 bits both end as board 0.
    for (const char* boardId : { "", "abc", "99999999999999999999" }) {
        auto screen = registry().makeScreen("ZAVOBoardTopicListViewController", { { "boardId", std::string(boardId) } });
        auto page = std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(screen);
        ASSERT_TRUE(page) << boardId;
        nav->pushViewController(page, false);
        settleLists();
        EXPECT_EQ(page->boardId(), 0);
        ASSERT_TRUE(page->tableAt(0));
        EXPECT_EQ(page->tableAt(0)->tableview()->numberOfRowsInSection(0), 0);
        pop();
    }
    // Neither the page nor its list asks the service for board 0.
    EXPECT_FALSE(server.lastRequest(kDetailPath));
    EXPECT_FALSE(server.lastRequest(kByReplyPath));
}

} // namespace
