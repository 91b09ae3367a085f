// The question search as a user uses it: the hot words, a search from the
// keyboard and from a word, the results in the service's order with the
// split words coloured, load-more, the no-result view, failures, only the
// latest search counting, and the page's memory warning.
#include "home/search/ZAVOSearchTestFixture.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/ShownTextsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using List = ZAVOSearchQuestionResultTableView;

// Adds to the shared fixture the typing, waiting and reading steps these tests repeat. The helpers
// work on questionSearch, so openQuestionSearch has to succeed first. Their waits differ:
// typeAndReturnNoWait just sends, typeAndReturnHeld waits until the replies are delivered, and
// typeAndSearchWhileHeld watches the split words, for the time when a held request keeps
// delivered() from coming true.
class ZAVOSearchQuestionResultTableViewTest : public ZAVOSearchTestFixture {
protected:
    // Makes the list if there is none, so after a memory warning a test has to ask hasTableView
    // instead.
    List& list() { return *questionSearch->aTableView(); }
    // Usable while the page's view is loaded; a memory warning off screen leaves the bar null.
    ui::SearchBar& bar() { return *questionSearch->searchBar(); }
    ZAVOSearchHeaderView& header() { return *list().headerView(); }
    // The ids are read from the fetched results controller row by row, so they stand in the order
    // of the table's rows.
    std::vector<std::string> shownQuestionIds()
    {
        window->layoutForDisplay();
        std::vector<std::string> ids;
        auto& table = *list().tableview();
        for (int64_t row = 0; row < list().numberOfRowsInSection(table, 0); ++row)
            ids.push_back(list().fetchedResultsController()->objectAt<Question>({ 0, size_t(row) })->questionId());
        return ids;
    }
    void typeAndReturnNoWait(const std::string& text)
    {
        clearBar(bar());
        type(text);
        // Return goes to whichever view holds the focus, as a key press would; the 0.1 s after it
        // do not wait for a reply.
        ui::View::currentFirstResponder()->keyReturn();
        settle(0.1);
    }
    // Types and searches, waiting until the list has taken the reply while
    // an earlier request is still held (so not every request is answered).
    void typeAndSearchWhileHeld(const std::string& text, const std::vector<std::string>& words)
    {
        typeAndReturnNoWait(text);
        waitSettling([&] { return list().keywordsArray() == words; });
        // 0.7 s outlasts the 0.05 s delay before the scroll to the first row.
        settle(0.7);
    }
    // Types and searches, waiting until the reply has been handled.
    void typeAndReturnHeld(const std::string& text)
    {
        typeAndReturnNoWait(text);
        waitSettling([this] { return delivered(); });
    }
    std::vector<std::string> headerTitles()
    {
        std::vector<std::string> out;
        // Stops at the first index without a button, so it relies on the tags running on from
        // index 0 without a hole.
        for (size_t i = 0; header().buttonAt(i); ++i)
            out.push_back(header().buttonAt(i)->titleLabel()->text());
        return out;
    }
};

// --- hot words -------------------------------------------------------------------

TEST_F(ZAVOSearchQuestionResultTableViewTest, WithoutStoredWordsTheTenDefaultsShowInThreeColumns)
{
    // No words are stored here, so hotKeywordArray falls back to the defaults.
    ASSERT_TRUE(openQuestionSearch());
    EXPECT_EQ(headerTitles(), List::defaultHotWords());
    auto* first = header().buttonAt(0);
    auto* last = header().buttonAt(9);
    ASSERT_TRUE(first && last);
    // Ten words: three full rows and one word alone on the fourth.
    EXPECT_DOUBLE_EQ(last->left(), first->left());
    EXPECT_GT(last->top(), header().buttonAt(8)->top());
    // The header reports whole points, rounded down, so the expected value is rounded down too.
    EXPECT_EQ(header().height(), std::floor(last->bottom() + 20));
    EXPECT_EQ(list().tableview()->tableHeaderView(), list().headerView());
    EXPECT_EQ(header().promptLabel()->text(), "大家都在搜");
    expectScreenshot("question-search-hot-words");
}

// Lays the header out by itself, without page or list. At 320 wide the gap is (320 - 3 * 85) / 4 =
// 16.25, and each column starts 101.25 after the one before.
TEST_F(ZAVOSearchQuestionResultTableViewTest, TheHeaderLaysItsWordsOutOnANarrowScreen)
{
    auto narrow = ui::View::make<ZAVOSearchHeaderView>(ui::Rect { 0, 0, 320, 110 });
    std::vector<int64_t> heights;
    // This block records the height without applying it, so the header itself stays 110 high; with
    // no words the expected height is therefore 110 and the card's 100.
    narrow->setHeaderHeightBlock([&heights](int64_t h) { heights.push_back(h); });
    narrow->refreshWithTargetArray({ "a", "b", "c", "d", "e" });
    EXPECT_DOUBLE_EQ(narrow->buttonAt(0)->left(), 16.25);
    EXPECT_DOUBLE_EQ(narrow->buttonAt(1)->left(), 117.5);
    EXPECT_DOUBLE_EQ(narrow->buttonAt(2)->left(), 218.75);
    EXPECT_EQ(narrow->buttonAt(3)->tag(), ZAVOSearchHeaderView::kFirstButtonTag + 3);

    // Shorter: the surplus buttons go; longer: new ones below; height follows.
    for (size_t count : { size_t(2), size_t(8), size_t(0), size_t(4) }) {
        std::vector<std::string> words;
        for (size_t i = 0; i < count; ++i)
            words.push_back("词" + std::to_string(i));
        narrow->refreshWithTargetArray(words);
        // The prompt sits beside the card, not in it, so the card's subviews are the buttons
        // alone.
        EXPECT_EQ(narrow->itemsBackView()->subviews().size(), count);
        const double expected = count ? std::floor(narrow->buttonAt(count - 1)->bottom() + 20) : std::floor(narrow->height());
        EXPECT_EQ(heights.back(), int64_t(expected)) << count;
        EXPECT_DOUBLE_EQ(narrow->itemsBackView()->height(), expected - 10);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(narrow->buttonAt(i)->titleLabel()->text(), words[i]);
    }
}

// Writes the setting directly, past the filter that load() applies, to show that reading filters
// as well.
TEST_F(ZAVOSearchQuestionResultTableViewTest, StoredWordsAreReadAsTextsAndDamagedOnesGiveTheDefaults)
{
    struct Case {
        platform::Json stored;
        std::vector<std::string> expected;
    };
    std::vector<std::string> many;
    platform::Json manyJson = platform::Json::array();
    // Seventy texts go in and the first sixty are expected back, 词0 to 词59.
    for (int i = 0; i < 70; ++i) {
        manyJson.push_back("词" + std::to_string(i));
        if (i < 60)
            many.push_back("词" + std::to_string(i));
    }
    // The mixed list keeps its texts in order; the empty list, the bare text and the object hold
    // none in a list and give the defaults.
    const std::vector<Case> cases {
        { platform::Json::array({ "胎动", 3, nullptr, "叶酸" }), { "胎动", "叶酸" } },
        { platform::Json::array(), List::defaultHotWords() },
        { platform::Json("湿疹"), List::defaultHotWords() },
        { platform::Json::object({ { "a", "b" } }), List::defaultHotWords() },
        { manyJson, many },
    };
    for (const auto& c : cases) {
        defaults().setObject(List::kKeywordsSetting, c.stored);
        EXPECT_EQ(List::hotKeywordArray(), c.expected) << c.stored.dump();
    }
}

// The cases share one setting and run in order. The first four must leave 旧词 in place: an empty
// list, a list without texts, an object and a service error. The reply with words comes last
// because it replaces the stored value the others are checked against.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AtStartUpAReplyWithWordsIsStoredAndAnEmptyOrFailedOneKeepsThem)
{
    defaults().setObject(List::kKeywordsSetting, platform::Json::array({ "旧词" }));
    struct Case {
        devservice::Reply reply;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases {
        { entitytest::ok(platform::Json::array()), { "旧词" } },
        { entitytest::ok(platform::Json::array({ 1, 2 })), { "旧词" } },
        { entitytest::ok(platform::Json::object()), { "旧词" } },
        { entitytest::serviceError(-1), { "旧词" } },
        { entitytest::ok(platform::Json::array({ "宝宝发烧", 7, "辅食添加" })), { "宝宝发烧", "辅食添加" } },
    };
    for (const auto& c : cases) {
        server.route("GET", kWordsPath, c.reply);
        List::load();
        waitSettling([this] { return delivered(); });
        EXPECT_EQ(List::hotKeywordArray(), c.expected);
    }
    // One request per case: load() neither repeats a failed request nor skips one because words
    // are stored.
    EXPECT_EQ(server.requestCount(kWordsPath), cases.size());
}

// The bar first gets text that is not searched, so the test can tell that the tapped word replaces
// it and that a single request goes out, for 湿疹, the first default word.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AWordTapSearchesItAndShowsItInTheBar)
{
    ASSERT_TRUE(openQuestionSearch());
    // Nothing searched yet: no results heading.
    auto& table = *list().tableview();
    EXPECT_FALSE(list().viewForHeaderInSection(table, 0));
    tapView(*bar().searchField());
    type("断");
    tapView(*header().buttonAt(0));
    settleSearch();
    EXPECT_EQ(sentKeywords(kSearchPath), (std::vector<std::string> { "湿疹" }));
    EXPECT_EQ(bar().text(), "湿疹");
    EXPECT_TRUE(list().viewForHeaderInSection(table, 0));
    EXPECT_FALSE(bar().isFirstResponder());
    EXPECT_EQ(shownQuestionIds().size(), 20u);
}

// --- searching --------------------------------------------------------------------

TEST_F(ZAVOSearchQuestionResultTableViewTest, BlanksSearchAnEmptyKeywordAndAnEmptyTextNothing)
{
    // Return on an empty bar sends nothing. Three blanks do count as text but are trimmed on the
    // way, so that request goes out with an empty keyword.
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "");
    EXPECT_EQ(server.requestCount(kSearchPath), 0u);
    typeAndSearch(bar(), "   ");
    EXPECT_EQ(sentKeywords(kSearchPath), (std::vector<std::string> { "" }));
    EXPECT_EQ(list().keyword(), "");
}

// Follows one search from a keyword with blanks around it, which must not reach the service, to
// the question opened from the first row.
TEST_F(ZAVOSearchQuestionResultTableViewTest, ResultsShowInTheServicesOrderWithTheWordsColoured)
{
    ASSERT_TRUE(openQuestionSearch());
    // Numbered by the service, not by seqId: the first row has the lowest.
    platform::Json result = questionResults(20, 0, { "湿疹", "(" });
    result["resultList"][0]["seqId"] = 1;
    server.route("GET", kSearchPath, entitytest::ok(result));
    // Starts the list 80 points down, so the scroll to the first row has to work from an offset
    // other than 0.
    list().tableview()->setContentOffset({ 0, 80 });
    typeAndSearch(bar(), " 湿疹 ");
    EXPECT_EQ(sentKeywords(kSearchPath), (std::vector<std::string> { "湿疹" }));
    auto ids = shownQuestionIds();
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3), (std::vector<std::string> { "sq-0", "sq-1", "sq-2" }));
    EXPECT_EQ(list().keywordsArray(), (std::vector<std::string> { "湿疹", "(" }));
    // The row is made by name with the words it marks.
    auto cell = list().tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(cell);
    auto* made = ZAVOScreenRegistry::shared().lastRequest("ZAVOQuestionCell");
    ASSERT_TRUE(made);
    // Comparing the cell's arguments with the list's words shows that the cell was made after the
    // words had arrived.
    EXPECT_EQ(made->arguments.any<std::vector<std::string>>("keywordsArray"), list().keywordsArray());
    // 0.05 s after the reply the first row is at the top (the hot words
    // scrolled away), at most under the section title.
    const double rowTop = list().tableview()->rectForRowAtIndexPath({ 0, 0 }).origin.y - list().tableview()->contentOffset().y;
    // The range is 0 to 30 with half a point of slack at either end.
    EXPECT_GE(rowTop, -0.5);
    EXPECT_LE(rowTop, 30.5);
    EXPECT_EQ(list().titleLabel()->text(), "   搜索到的提问");
    EXPECT_EQ(list().tableview()->backgroundColor(), ui::Color::rgb(244, 244, 244));
    EXPECT_FALSE(list().noneResultView());
    // A row opens the question as a search result.
    tapView(*cell);
    settle();
    auto opened = performedNamed("ZAVOQuestionDetailViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.text("questionId"), "sq-0");
    // 8 is the value of Question::kSearch, which the list passes on when a row is tapped.
    EXPECT_EQ(opened[0].arguments.integer("questionType"), 8);
}

// Whatever a search finds, its results show clear of the hot words: the
// first row at the top of the list, under the section title, the hot words
// scrolled away above it (a short search too, one after a long one, and a
// long one after a short one).
TEST_F(ZAVOSearchQuestionResultTableViewTest, ShortQuestionSearchClearOfItsHotWords)
{
    ASSERT_TRUE(openQuestionSearch());
    // The order matters: 1 after 2 needs its room worked out anew, 20 after 1 must give up the
    // room it no longer needs, and 3 after 20 has to gain it again.
    const std::pair<const char*, int> searches[] = { { "发烧", 2 }, { "叶酸", 1 }, { "湿疹", 20 }, { "发烧", 3 } };
    for (const auto& [word, found] : searches) {
        SCOPED_TRACE(std::string(word) + " " + std::to_string(found));
        server.route("GET", kSearchPath, entitytest::ok(questionResults(found, 0, { word }, word)));
        typeAndSearch(bar(), word);
        // Leaves time for the delayed, animated scroll, so the offset read below is the one it
        // ends at.
        settle(0.5);
        ASSERT_EQ(int(shownQuestionIds().size()), found);
        auto& table = *list().tableview();
        const double top = table.contentOffset().y;
        const double rowTop = table.rectForRowAtIndexPath({ 0, 0 }).origin.y - top;
        EXPECT_GE(rowTop, -0.5);
        EXPECT_LE(rowTop, 30.5) << "the first result under the section title at the top";
        EXPECT_LE(header().frame().maxY() - top, 0.5) << "the hot words above the results, scrolled away";
    }
}

// The search comes first so that the drag starts on a list with rows; the tap on the field then
// brings back the focus that searching took away.
TEST_F(ZAVOSearchQuestionResultTableViewTest, DraggingTheListPutsTheKeyboardAway)
{
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "湿疹");
    tapView(*bar().searchField());
    ASSERT_TRUE(bar().isFirstResponder());
    ui::Point start = centreOf(*list().tableview());
    window->sendTouch(ui::TouchPhase::Began, start);
    // Ten steps of 8 points over 0.1 s make an upward drag of 80 points, which the list has to
    // take as a scroll; the last check makes sure that no row was opened by it.
    for (int i = 1; i <= 10; ++i) {
        loop().advance(0.01);
        window->sendTouch(ui::TouchPhase::Moved, { start.x, start.y - 8 * i });
    }
    window->sendTouch(ui::TouchPhase::Ended, { start.x, start.y - 80 });
    settle(0.5);
    EXPECT_FALSE(bar().isFirstResponder());
    EXPECT_TRUE(performedNamed("ZAVOQuestionDetailViewController").empty());
}

// The sample answer holds 27 questions: 20 on the first page and 7 on the second.
TEST_F(ZAVOSearchQuestionResultTableViewTest, SampleResultsAreHighlightedAndPageOnWithLoadMore)
{
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "湿疹");
    ASSERT_EQ(shownQuestionIds().size(), 20u);
    // The words come from the reply and not from the bar: 宝宝 was not typed.
    EXPECT_EQ(list().keywordsArray(), (std::vector<std::string> { "宝宝", "湿疹" }));
    settle(1);
    expectScreenshot("question-search-results");
    EXPECT_TRUE(loadMoreShowing(*list().tableview()));
    pullUp(*list().tableview());
    settleSearch();
    auto pages = server.requests(kSearchPath);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].param("curPage"), "2");
    EXPECT_EQ(pages[1].param("actionType"), "1");
    auto ids = shownQuestionIds();
    ASSERT_EQ(ids.size(), 27u);
    // The last row of the first page and the first of the second have to be neighbours, which
    // shows that the new page goes below the old one and repeats nothing at the seam.
    EXPECT_EQ(ids[19], "search-eczema-19");
    EXPECT_EQ(ids[20], "search-eczema-20");
    // After the 27th question there is no further page to offer.
    EXPECT_FALSE(loadMoreShowing(*list().tableview()));
}

TEST_F(ZAVOSearchQuestionResultTableViewTest, NoResultInvitesToAskAndTypingFadesIt)
{
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "火星文");
    ASSERT_TRUE(list().noneResultView());
    EXPECT_EQ(list().tableview()->backgroundColor(), ui::Color::whiteColor());
    // Nothing found is said once: no results heading under the message.
    window->layoutForDisplay();
    auto texts = ui::shownTexts(*list().tableview());
    EXPECT_NE(std::find(texts.begin(), texts.end(), List::kNoneResultText), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), List::kSectionTitle), texts.end());
    auto* ask = list().askButton();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->titleLabel()->text(), "提问");
    expectScreenshot("question-search-no-result");
    tapView(*ask);
    settle();
    EXPECT_EQ(performedNamed("ZAVOAskGuideViewController").size(), 1u);
    // Closes the ask guide, so the search page is in front again for the tap on its bar.
    searchNav->dismissViewController(false);
    settle();

    tapView(*bar().searchField()); // 0.1 s
    // With the 0.1 s of the tap this is about 0.4 s after editing began, when the view still
    // stands; at about 0.6 s it has to be gone.
    settle(0.3);
    EXPECT_TRUE(list().noneResultView());
    settle(0.2);
    EXPECT_FALSE(list().noneResultView());
    EXPECT_DOUBLE_EQ(list().tableview()->contentOffset().y, 0);
}

// Two rows are loaded first; then each kind of failure has to show a message and leave both rows
// in place, without a no-result view.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AFailedSearchShowsItsMessageAndTheListKeepsItsRows)
{
    ASSERT_TRUE(openQuestionSearch());
    server.route("GET", kSearchPath, entitytest::ok(questionResults(2, 0)));
    typeAndSearch(bar(), "宝宝");
    ASSERT_EQ(shownQuestionIds().size(), 2u);
    struct Case {
        devservice::Reply reply;
        std::string message; // "" : any message
    };
    // The service's error code has a text to compare with; a reply of the wrong shape and a 502
    // page just need some message.
    const std::vector<Case> cases {
        { entitytest::serviceError(-1), ZAVOError::descriptionForCode(-1).value_or("网络不给力") },
        { entitytest::ok(platform::Json::array({ 1 })), "" },
        { devservice::Reply(502, "text/html", "<html>bad gateway</html>"), "" },
    };
    for (const auto& c : cases) {
        server.route("GET", kSearchPath, c.reply);
        typeAndReturnHeld("湿疹");
        if (c.message.empty())
            EXPECT_FALSE(hudText().empty());
        else
            EXPECT_EQ(hudText(), c.message);
        // Waits the message out before the next case, so that case cannot pass on the text of this
        // one.
        settle(3);
        EXPECT_EQ(shownQuestionIds().size(), 2u);
        EXPECT_FALSE(list().noneResultView());
    }
}

// A first search that fails offline: the failure under the hot words has
// "点击重试" whole on screen, with the passing message showing and after,
// and the retry lists the questions.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AFailedFirstSearchsRetryIsWholeOnScreen)
{
    ASSERT_TRUE(openQuestionSearch());
    server.route("GET", kSearchPath, devservice::Reply(503, "text/plain", ""));
    typeAndReturnHeld("湿疹");
    settle(0.3);
    auto& failure = list().loadFailureView();
    ASSERT_TRUE(failure);
    ASSERT_FALSE(failure->isHidden());
    EXPECT_FALSE(hudText().empty());
    EXPECT_TRUE(retryWholeOnScreen(*failure)) << "with the message showing";
    settle(3);
    EXPECT_TRUE(retryWholeOnScreen(*failure));

    // The route changes before the tap, so the retry, for which nothing is typed again, meets a
    // good reply. The button is tapped by its place in the window and has to be reachable there.
    server.route("GET", kSearchPath, entitytest::ok(questionResults(2, 0)));
    window->tap(centreOf(*failure->retryButton()));
    waitSettling([this] { return delivered(); });
    settle(0.7);
    EXPECT_EQ(shownQuestionIds().size(), 2u);
}

// Holds the reply to 早 on the server while 晚 is searched and answered. Once the gate opens, the
// late reply must leave the rows and words of 晚 on show, and the list sends 晚 once more, so the
// requests end as 早, 晚, 晚.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AnEarlierKeywordsLateReplyIsDroppedAndTheLatestSentAgain)
{
    ASSERT_TRUE(openQuestionSearch());
    // The earlier keyword's reply waits for the gate (opened on every way
    // out of the test, so the stand-in never waits for ever).
    struct Gate {
        std::promise<void> promise;
        // A shared future can be copied into the route handler and waited on by more than one
        // request.
        std::shared_future<void> opened = promise.get_future().share();
        bool isOpen = false;
        void open()
        {
            // A promise takes one value and throws on a second, so the flag lets the destructor
            // call open() again after the test has.
            if (!std::exchange(isOpen, true))
                promise.set_value();
        }
        ~Gate() { open(); }
    } gate;
    // The handler counts on another thread, since it can block on the gate while the test goes on,
    // and it may outlast this scope; hence an atomic behind a shared pointer.
    auto laterAnswers = std::make_shared<std::atomic<int>>(0);
    server.route("GET", kSearchPath, [opened = gate.opened, laterAnswers](const devservice::RecordedRequest& request) {
        if (request.param("keywords") == "早") {
            opened.wait();
            return entitytest::ok(ZAVOSearchTestFixture::questionResults(3, 100, { "早" }));
        }
        ++*laterAnswers;
        return entitytest::ok(ZAVOSearchTestFixture::questionResults(2, 200, { "晚" }));
    });
    typeAndReturnNoWait("早");
    // 早 has to be at the server before 晚 is typed, or the order of the two requests would be open.
    ASSERT_TRUE(server.waitForRequests(1));
    typeAndSearchWhileHeld("晚", { "晚" });
    ASSERT_EQ(laterAnswers->load(), 1);
    EXPECT_EQ(shownQuestionIds(), (std::vector<std::string> { "sq-200", "sq-201" }));

    gate.open();
    // The second answer to 晚 is the sign that the late reply has come in and the list has asked
    // again.
    waitSettling([&] { return laterAnswers->load() == 2 && delivered(); });
    settle(1);
    EXPECT_EQ(sentKeywords(kSearchPath), (std::vector<std::string> { "早", "晚", "晚" }));
    // The questions numbered from 100 belong to 早 and must not be among the rows.
    EXPECT_EQ(shownQuestionIds(), (std::vector<std::string> { "sq-200", "sq-201" }));
    EXPECT_EQ(list().keywordsArray(), (std::vector<std::string> { "晚" }));
}

// The reopened page gets a new list, and that list deletes the questions found before while it is
// being made, so it starts without rows. No search has run in it yet, so there is no no-result
// view either.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AReopenedSearchShowsNoOldResults)
{
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "湿疹");
    ASSERT_FALSE(shownQuestionIds().empty());
    tapView(*questionSearch->cancelButton());
    settle();
    EXPECT_EQ(router().topViewController(), ZAVOTabBarManage::sharedInstance().navigationControllerOfTab(0));
    EXPECT_FALSE(tab->presentedViewController());
    ASSERT_TRUE(openQuestionSearch());
    EXPECT_TRUE(shownQuestionIds().empty());
    EXPECT_FALSE(list().noneResultView());
}

// Goes through both outcomes of didReceiveMemoryWarning: the early return while the page's view is
// in the window, then the drop once a question pushed on top has taken it out.
TEST_F(ZAVOSearchQuestionResultTableViewTest, AMemoryWarningOffScreenDropsTheListUntilTheViewLoadsAgain)
{
    ASSERT_TRUE(openQuestionSearch());
    typeAndSearch(bar(), "湿疹");
    // On screen nothing is dropped.
    ui::Application::shared().didReceiveMemoryWarning();
    EXPECT_TRUE(questionSearch->hasTableView());
    // Off screen, under a question opened from it, the list goes.
    tapView(*list().tableview()->cellForRowAtIndexPath({ 0, 0 }));
    settle();
    // Two controllers on the stack mean that the question page really covers the search; without
    // that the second warning would drop nothing.
    ASSERT_EQ(searchNav->viewControllers().size(), 2u);
    ui::Application::shared().didReceiveMemoryWarning();
    EXPECT_FALSE(questionSearch->hasTableView());
    EXPECT_FALSE(questionSearch->isViewLoaded());
    // Going back loads the view again, which makes a new list and bar. Making the list deletes the
    // old questions and no keyword is searched again, so it has no rows.
    searchNav->popViewController(false);
    settle();
    EXPECT_TRUE(questionSearch->hasTableView());
    EXPECT_TRUE(questionSearch->searchBar());
    EXPECT_TRUE(shownQuestionIds().empty());
}

} // namespace
