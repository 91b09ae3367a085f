// The home search as a user uses it: the icon panel, the keyboard's search
// button by the visible list, clearing the bar, the no-result views fading
// while typing, "取消", and the user search by uid.
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "home/search/ZAVOSearchTestFixture.h"
#include "platform/ui/core/ShownTextsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Tests drive the page through taps and typed keys, then read its views and the requests the
// server recorded. page() and bar() dereference homeSearch, so they are valid only after
// openHomeSearch has succeeded and until a test resets that pointer.
class ZAVOHomeSearchViewControllerTest : public ZAVOSearchTestFixture {
protected:
    ZAVOHomeSearchViewController& page() { return *homeSearch; }
    ui::SearchBar& bar() { return *homeSearch->searchBar(); }
    // Which of the panel and the three lists show, as "panel", "1", "2", "3".
    std::string shown()
    {
        // The parts are joined in a fixed order, so two views visible at once would read "panel1"
        // or "12". Comparing with a single name therefore also proves that the others are hidden.
        std::string out;
        if (!page().searchView()->isHidden())
            out += "panel";
        if (!page().questionResultTableView()->isHidden())
            out += "1";
        if (!page().topicResultTableView()->isHidden())
            out += "2";
        if (!page().userResultTableView()->isHidden())
            out += "3";
        return out;
    }
    // Taps the bar, types `words` and taps the panel's icon of that kind
    // (1 questions, 2 posts, 3 users).
    void searchFromThePanel(const std::string& words, int kind)
    {
        // The bar is not cleared first; tests that search several texts on one page call clearBar
        // themselves.
        tapView(*bar().searchField());
        type(words);
        tapView(*page().iconButton(kind));
    }
};

// Checks what viewDidLoad leaves when no initial keyword is set. The numbers assume a screen 375
// points wide, where 0.3 of the width is 112.5.
TEST_F(ZAVOHomeSearchViewControllerTest, OpensOnThePanelWithTheKeyboardUp)
{
    ASSERT_TRUE(openHomeSearch());
    EXPECT_EQ(tab->presentedViewController(), searchNav);
    EXPECT_TRUE(bar().isFirstResponder());
    EXPECT_EQ(bar().placeholder(), ZAVOHomeSearchViewController::kPlaceholder);
    EXPECT_EQ(shown(), "panel");
    EXPECT_EQ(page().searchView()->frame(), (ui::Rect { 0, 64, 375, 150 }));
    // The middle icon centred, the others 0.3 W either side; captions 50 below.
    EXPECT_DOUBLE_EQ(page().iconButton(2)->centerX(), 187.5);
    EXPECT_DOUBLE_EQ(page().iconButton(1)->centerX(), 187.5 - 112.5);
    EXPECT_DOUBLE_EQ(page().iconButton(3)->centerX(), 187.5 + 112.5);
    for (int segment = 1; segment <= 3; ++segment) {
        EXPECT_DOUBLE_EQ(page().captionLabel(segment)->centerX(), page().iconButton(segment)->centerX());
        EXPECT_DOUBLE_EQ(page().captionLabel(segment)->centerY(), page().iconButton(1)->centerY() + 50);
    }
    EXPECT_EQ(page().captionLabel(3)->text(), "搜宝妈");
    EXPECT_TRUE(page().titleView()->leftButton()->isHidden());
    expectScreenshot("home-search-panel");
}

TEST_F(ZAVOHomeSearchViewControllerTest, TheKeyboardSearchesTheSegmentWhoseListShows)
{
    ASSERT_TRUE(openHomeSearch());
    struct Case {
        int iconFirst; // 0: none tapped before
        const char* expectedPath;
        const char* expectedShown;
    };
    // Rows 0 and 1 expect the same result by different routes: the first falls back to questions
    // because no list shows, the second finds the question list visible.
    const Case cases[] = {
        { 0, kSearchPath, "1" },
        { 1, kSearchPath, "1" },
        { 2, kTopicSearchPath, "2" },
        { 3, kUserSearchPath, "3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconFirst);
        // All cases share one page. Emptying the bar hides the list left by the previous case,
        // which the check for "panel" confirms.
        clearBar(bar());
        ASSERT_EQ(shown(), "panel");
        type("辅食");
        if (c.iconFirst) {
            tapView(*page().iconButton(c.iconFirst));
            settleSearch();
            // Editing the text (never emptying it) keeps the list.
            tapView(*bar().searchField());
            // Turns "辅食" into "辅" and then "辅品". The bar holds at least one character throughout,
            // so textDidChange returns early and the list stays.
            bar().searchField()->deleteBackward();
            type("品");
        }
        // The icon tap has already sent a request to the same path. Forgetting it here makes the
        // count of one below belong to the keyboard's search alone.
        server.clearRequests();
        if (auto responder = ui::View::currentFirstResponder())
            responder->keyReturn();
        settleSearch();
        EXPECT_EQ(server.requestCount(c.expectedPath), 1u);
        // One question to the service; the rows' pictures load from the
        // same stand-in.
        auto requests = server.requests();
        // Service calls are told from pictures by the ".json" ending. The length test must come
        // first, because size() - 5 is unsigned and would wrap round on a shorter path.
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                      [](const devservice::RecordedRequest& r) { return r.path.size() > 5 && r.path.compare(r.path.size() - 5, 5, ".json") == 0; }),
            1);
        EXPECT_EQ(shown(), c.expectedShown);
        EXPECT_FALSE(bar().isFirstResponder());
    }
}

// searchInSegment does not look at whether the text is empty: it switches to the list and passes
// the text on, and the list is what sends nothing and keeps its hint visible.
TEST_F(ZAVOHomeSearchViewControllerTest, AnIconWithAnEmptyBarShowsItsListAndSendsNothing)
{
    ASSERT_TRUE(openHomeSearch());
    server.clearRequests();
    tapView(*page().iconButton(2));
    settleSearch();
    EXPECT_EQ(shown(), "2");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(page().topicResultTableView()->tipsLabel()->isHidden());
    // The text goes as typed: blanks around a word are the list's to trim.
    tapView(*bar().searchField());
    type(" 辅食 ");
    ui::View::currentFirstResponder()->keyReturn();
    settleSearch();
    // The single entry also shows that the earlier tap with an empty bar sent no keyword.
    EXPECT_EQ(sentKeywords(kTopicSearchPath), (std::vector<std::string> { "辅食" }));
}

// "辅食" takes two deletions to empty. After the first, "辅" remains and the question list must stay;
// only the second brings the panel back.
TEST_F(ZAVOHomeSearchViewControllerTest, EmptyingTheBarBringsThePanelBack)
{
    ASSERT_TRUE(openHomeSearch());
    typeAndSearch(bar(), "辅食");
    ASSERT_EQ(shown(), "1");
    tapView(*bar().searchField());
    bar().searchField()->deleteBackward();
    EXPECT_EQ(shown(), "1");
    bar().searchField()->deleteBackward();
    EXPECT_EQ(shown(), "panel");
}

TEST_F(ZAVOHomeSearchViewControllerTest, EditingFadesEveryNoResultView)
{
    ASSERT_TRUE(openHomeSearch());
    searchFromThePanel("火星文", 2);
    settleSearch();
    auto& topics = *page().topicResultTableView();
    ASSERT_TRUE(topics.noneResultView());
    EXPECT_TRUE(topics.tipsLabel()->isHidden());
    expectScreenshot("home-search-no-topic");

    tapView(*bar().searchField()); // 0.1 s
    // The two waits bracket the fade. After the tap's 0.1 s and these 0.3 s the view must still
    // exist, and 0.2 s later it must be gone.
    settle(0.3);
    EXPECT_TRUE(topics.noneResultView()) << "still fading";
    settle(0.2);
    EXPECT_FALSE(topics.noneResultView());
    EXPECT_FALSE(topics.tipsLabel()->isHidden());
}

TEST_F(ZAVOHomeSearchViewControllerTest, CancelHandsTheTopBackAndCloses)
{
    ASSERT_TRUE(openHomeSearch());
    auto home = ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0);
    // Makes the later comparison meaningful: the router's top has to differ from the home tab's
    // navigation before "取消" can be shown to restore it.
    ASSERT_NE(router().topViewController(), home);
    // A search still on its way when the page closes changes nothing.
    server.hold("GET", kSearchPath);
    searchFromThePanel("湿疹", 1);
    ASSERT_TRUE(server.waitForHeld(1));
    tapView(*page().cancelButton());
    settle(0.6);
    EXPECT_EQ(router().topViewController(), home);
    EXPECT_FALSE(tab->presentedViewController());
    EXPECT_FALSE(bar().isFirstResponder());
    // Once the test gives up its own two strong pointers, the weak one expires only if no
    // callback, request or router entry still holds the page.
    std::weak_ptr<ZAVOHomeSearchViewController> gone = homeSearch;
    homeSearch.reset();
    searchNav.reset();
    // The late reply goes out after the pointers are dropped. It must neither revive the page nor
    // put up a message.
    server.releaseAll();
    settleSearch();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(hudText(), "");
}

TEST_F(ZAVOHomeSearchViewControllerTest, AKeywordGivenByNameSearchesAtOnce)
{
    ZAVOScreenArguments arguments;
    arguments.set("keyword", std::string("辅食"));
    // Segment 2 is used because questions are the fallback: a segment lost on the way would show
    // list 1 and fail the test.
    arguments.set("segment", int64_t(2));
    auto made = std::dynamic_pointer_cast<ZAVOHomeSearchViewController>(
        ZAVOScreenRegistry::shared().makeScreen("ZAVOHomeSearchViewController", arguments));
    ASSERT_TRUE(made);
    auto nav = ui::ViewController::make<ui::NavigationController>(made);
    nav->setNavigationBarHidden(true);
    // No bar or icon is touched after this. Presenting the page loads its view, and loading alone
    // must start the search.
    tab->presentViewController(nav, false);
    settleSearch();
    EXPECT_EQ(made->searchBar()->text(), "辅食");
    EXPECT_FALSE(made->topicResultTableView()->isHidden());
    EXPECT_EQ(sentKeywords(kTopicSearchPath), (std::vector<std::string> { "辅食" }));
}

// --- the user search ----------------------------------------------------------------

TEST_F(ZAVOHomeSearchViewControllerTest, TheUidIsTheTextsIntegerPrefix)
{
    struct Case {
        const char* text;
        int64_t uid;
    };
    // Leading blanks and a sign are accepted, and reading stops at the first character that is not
    // a digit, so "12 34" gives 12. Text without leading digits gives 0, and values beyond 64 bits
    // are clamped to the nearest limit.
    const Case cases[] = {
        { "abc", 0 }, { "123abc", 123 }, { "  +42", 42 }, { "-7x", -7 }, { "", 0 }, { "12 34", 12 },
        { "99999999999999999999", INT64_MAX }, { "-99999999999999999999", INT64_MIN }, { "9223372036854775807", INT64_MAX },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOSearchUserResultTableView::queryUidFromText(c.text), c.uid) << c.text;

    ASSERT_TRUE(openHomeSearch());
    // "abc" is not turned away: it is sent as uid 0. The requests pile up over both rounds, so the
    // list below checks their order as well.
    for (const char* text : { "abc", "123abc" }) {
        clearBar(bar());
        type(text);
        tapView(*page().iconButton(3));
        settleSearch();
    }
    std::vector<std::string> asked;
    for (const auto& request : server.requests(kUserSearchPath))
        asked.push_back(request.param("queryUid"));
    EXPECT_EQ(asked, (std::vector<std::string> { "0", "123" }));
}

// No row is tapped here: a user found by uid opens the profile by itself.
TEST_F(ZAVOHomeSearchViewControllerTest, AUserFoundOpensTheProfileOnTheSearchsNavigation)
{
    ASSERT_TRUE(openHomeSearch());
    searchFromThePanel("100458", 3);
    settleSearch();
    auto opened = performedNamed("ZAVOAccountProfileViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.integer("uid"), 100458);
    EXPECT_EQ(opened[0].arguments.flag("showShop"), false);
    // The two controllers are the search page and the profile pushed on top of it.
    EXPECT_EQ(searchNav->viewControllers().size(), 2u);
    auto& users = *page().userResultTableView();
    EXPECT_FALSE(users.noneResultView());
    EXPECT_TRUE(users.tipsLabel()->isHidden()) << "back from the profile: no hint about the uid";
}

// Back from the profile found by uid, the search keeps its result: the list
// under "搜索到的用户" shows the user, and her row opens the profile again.
TEST_F(ZAVOHomeSearchViewControllerTest, BackFromTheProfileFoundTheSearchKeepsItsResult)
{
    ASSERT_TRUE(openHomeSearch());
    searchFromThePanel("100458", 3);
    settleSearch();
    ASSERT_EQ(searchNav->viewControllers().size(), 2u);
    // Popped without animation, and the search must not open the profile a second time by itself;
    // the count of two further down would then be three.
    searchNav->popViewController(false);
    settleSearch();
    ASSERT_EQ(searchNav->topViewController(), homeSearch);
    EXPECT_EQ(shown(), "3");
    EXPECT_EQ(bar().text(), "100458");
    auto& users = *page().userResultTableView();
    window->layoutForDisplay();
    EXPECT_FALSE(users.titleLabel()->isHidden());
    auto texts = ui::shownTexts(users);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "糖糖麻麻"), texts.end()) << "an empty search page";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "uid 100458"), texts.end());

    auto row = users.tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(row);
    tapView(*row);
    settleSearch();
    auto opened = performedNamed("ZAVOAccountProfileViewController");
    // One opening came from the search itself and one from tapping the row.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].arguments.integer("uid"), 100458);
    // The pop removed the first profile, so the stack is again the search page and one profile,
    // not three screens.
    EXPECT_EQ(searchNav->viewControllers().size(), 2u);
}

// A long name found by uid shows whole on her row, which has the width to
// spare, with her level mark after it; the author line of a post keeps its
// 120 points.
TEST_F(ZAVOHomeSearchViewControllerTest, AFoundUsersLongNameShowsWholeOnHerRow)
{
    const std::string name = "小雨点点和她的双胞胎宝宝们的妈妈";
    // Replaces the fixture's reply for this path with one user of the same uid but a long
    // nickname.
    server.route("GET", kUserSearchPath,
        entitytest::ok(platform::Json::array({ { { "uid", 100458 }, { "nickname", name }, { "level", 7 }, { "userType", 0 } } })));
    ASSERT_TRUE(openHomeSearch());
    searchFromThePanel("100458", 3);
    settleSearch();
    searchNav->popViewController(false);
    settleSearch();
    auto& users = *page().userResultTableView();
    window->layoutForDisplay();
    auto row = users.tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(row);
    std::shared_ptr<ZAVOAvatarNameTimeView> author;
    for (const auto& view : row->contentView().subviews())
        if (auto found = std::dynamic_pointer_cast<ZAVOAvatarNameTimeView>(view))
            author = found;
    ASSERT_TRUE(author);
    const auto& label = *author->nameLabel();
    ASSERT_EQ(label.text(), name);
    // Measured with 1000 points on offer, so the result is the name's natural width and not a cut
    // one.
    const double whole = label.sizeThatFits({ 1000, 20 }).width;
    // Guards the test's premise. A name that fits into kNameWidth would pass the next check even
    // if the row still kept the author line's limit.
    EXPECT_GT(whole, ZAVOAvatarNameTimeView::kNameWidth) << "a name longer than an author line's";
    EXPECT_GE(label.width(), whole) << "cut at " << label.width() << " of " << whole;
    // The level mark's frame is converted to the row's coordinates first, as the two widths can
    // only be compared in one system.
    EXPECT_LE(author->convertRectTo(author->levelImgView()->frame(), row.get()).maxX(), row->width());
}

TEST_F(ZAVOHomeSearchViewControllerTest, NoSuchUserShowsTheMessageAndOpensNothing)
{
    ASSERT_TRUE(openHomeSearch());
    searchFromThePanel("404", 3);
    settleSearch();
    auto& users = *page().userResultTableView();
    EXPECT_TRUE(performedNamed("ZAVOAccountProfileViewController").empty());
    ASSERT_TRUE(users.noneResultView());
    // The message is found by position, as the last subview of the no-result view. Adding another
    // view after it would make this cast fail or pick the wrong label.
    auto* label = dynamic_cast<ui::Label*>(users.noneResultView()->subviews().back().get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), ZAVOSearchUserResultTableView::kNoneResultText);
    EXPECT_DOUBLE_EQ(label->top(), 100);
    EXPECT_EQ(users.tableview()->backgroundColor(), ui::Color::whiteColor());
    expectScreenshot("home-search-user-not-found");
}

TEST_F(ZAVOHomeSearchViewControllerTest, UserSearchFailuresShowTheirMessageAndChangeNothing)
{
    ASSERT_TRUE(openHomeSearch());
    struct Case {
        devservice::Reply reply;
        // An empty message means that the exact wording does not matter, only that some text is
        // shown.
        std::string message;
    };
    const std::vector<Case> cases {
        { entitytest::serviceError(-1), ZAVOError::descriptionForCode(-1).value_or("网络不给力") },
        { devservice::Reply(500, "text/html", "<html>down</html>"), "" },
    };
    for (const auto& c : cases) {
        server.route("GET", kUserSearchPath, c.reply);
        clearBar(bar());
        type("100458");
        tapView(*page().iconButton(3));
        settle(0.1);
        // Waits for the reply itself and not a fixed time, then reads the message before the
        // longer wait below.
        waitSettling([this] { return delivered(); });
        if (!c.message.empty())
            EXPECT_EQ(hudText(), c.message);
        else
            EXPECT_FALSE(hudText().empty());
        // Gives a no-result view or a profile time to turn up late, so the two checks after it do
        // not pass merely by being early.
        settle(3);
        EXPECT_FALSE(page().userResultTableView()->noneResultView());
        EXPECT_TRUE(performedNamed("ZAVOAccountProfileViewController").empty());
    }
}

} // namespace
