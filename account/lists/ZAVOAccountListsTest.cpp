// A user's questions and topics as a user meets them: opened through the
// router with an account, rows from the service stand-in's sample replies,
// segments tapped and the pager swiped through the window.
#include "account/ZAVOAccountTestFixture.h"
#include "account/lists/ZAVOAccountQuestionTableView.h"
#include "account/lists/ZAVOAccountQuestionViewController.h"
#include "account/lists/ZAVOAccountTopicsViewController.h"
#include "account/lists/ZAVOCollectViewController.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/ui/core/ShownTextsTestSupport.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/lists/TableView.h"
#include "questions/ZAVOQuestionsRegistration.h"
#include "service/questions/Question.h"

namespace {

using devservice::Reply;
using entitytest::paramsOf;
using platform::Json;

constexpr const char* kHisPath = "/rest/question/list/his.json";
constexpr const char* kUnacceptedPath = "/rest/question/list/his/unaccepted.json";

// A list of another part registered by name: records what the page asks.
class RecordingList : public ZAVOBaseViewWithTableView {
public:
    RecordingList()
        : ZAVOBaseViewWithTableView(ui::Rect {})
    {
    }
    void refreshWithShowLoading(bool showLoading) override { loads.push_back(showLoading); }
    std::string name;
    ZAVOScreenArguments arguments;
    std::vector<bool> loads;
};

class ZAVOAccountListsTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        // A user's questions show the questions area's row, made by name.
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
        recordScreens({ "ZAVOQuestionDetailViewController", "ZAVOAccountProfileViewController" });
    }
    Account::Ptr author(int32_t uid, const char* nickname)
    {
        auto account = context().insert<Account>();
        account->setUid(uid);
        account->setNickname(nickname);
        return account;
    }
    static int64_t rows(const std::shared_ptr<ui::View>& view)
    {
        auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(view);
        return list ? list->numberOfRowsInSection(*list->tableview(), 0) : -1;
    }
    bool loaded() { return waitSettling([this] { return delivered(); }); }
};

TEST_F(ZAVOAccountListsTest, AUsersQuestionsBySegmentTappedOrSwiped)
{
    signIn(100458);
    auto asker = author(100231, "小雨妈妈");
    router().goToAccountQuestion(asker);
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOAccountQuestionViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    settle(0.6);
    EXPECT_EQ(page->titleView()->title(), "小雨妈妈的提问");
    EXPECT_EQ(paramsOf(*server.lastRequest(kHisPath)).value("queryUid", ""), "100231");
    EXPECT_EQ(rows(page->tableAtIndex(0)), 6);
    EXPECT_FALSE(page->tableAtIndex(1));
    expectScreenshot("account_questions");

    // A row opens its question; its avatar opens the author's profile.
    auto list = std::dynamic_pointer_cast<ZAVOAccountQuestionTableView>(page->tableAtIndex(0));
    auto first = list->tableview()->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(first);
    tapView(*first);
    settle(0.6);
    ASSERT_EQ(performedNamed("ZAVOQuestionDetailViewController").size(), 1u);
    nav->popToViewController(page.get(), false);
    settle();

    // Choosing the waiting segment makes its list, which loads at once.
    auto& segments = *page->segementView();
    server.clearRequests();
    tapView(*segments.buttonArray()[1]);
    ASSERT_TRUE(loaded());
    settle(0.6);
    EXPECT_EQ(server.requestCount(kUnacceptedPath), 1u);
    EXPECT_EQ(rows(page->tableAtIndex(1)), 3);
    EXPECT_EQ(page->scrollView()->contentOffset().x, page->scrollView()->width());
    // Tapping the selected segment again sends nothing.
    tapView(*segments.buttonArray()[1]);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(serviceRequestCount(), 1u);

    // Swiping back to the first page selects its segment and reloads it.
    const auto pager = page->scrollView()->convertRectTo(page->scrollView()->bounds(), nullptr);
    window->drag({ pager.minX() + 40, pager.midY() }, { pager.maxX() - 20, pager.midY() });
    ASSERT_TRUE(waitSettling([&] { return segments.currentSelectedIndex() == 0 && delivered(); }));
    settle(0.6);
    EXPECT_EQ(server.requestCount(kHisPath), 1u);
    // Both lists show the author's cached questions: the reloaded page
    // joins the three waiting ones, which the sample's first page lacks.
    EXPECT_EQ(rows(page->tableAtIndex(0)), 9);
    EXPECT_EQ(page->scrollView()->contentOffset().x, 0);
}

// A user who asked nothing: the empty picture says so in words.
TEST_F(ZAVOAccountListsTest, AUserWithoutQuestionsIsToldSo)
{
    signIn(100458);
    router().goToAccountQuestion(author(100872, "孕味十足"));
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOAccountQuestionViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    settle(0.6);
    ASSERT_EQ(rows(page->tableAtIndex(0)), 0);
    window->layoutForDisplay();
    auto texts = ui::shownTexts(*page->view());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "还没有提问"), texts.end());
}

TEST_F(ZAVOAccountListsTest, AUserWithoutAUsableUidAsksForNothing)
{
    auto page = open<ZAVOAccountQuestionViewController>("ZAVOAccountQuestionViewController", { { "uid", std::string("x") } });
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount(kHisPath), 0u);
    EXPECT_EQ(rows(page->tableAtIndex(0)), 0);
}

TEST_F(ZAVOAccountListsTest, TheTopicsPageHostsTheBoardListByNameAndLoadsIt)
{
    std::shared_ptr<RecordingList> made;
    ZAVOScreenRegistry::shared().registerView("ZAVOBoardTopicListTableView", [&](const ZAVOScreenArguments& arguments) {
        made = ui::View::make<RecordingList>();
        made->arguments = arguments;
        return made;
    });
    signIn(100231);
    struct Case {
        int32_t uid;
        const char* nickname;
        const char* title;
    };
    const Case cases[] = { { 100231, "小雨妈妈", "我的发帖" }, { 100458, "糖糖麻麻", "糖糖麻麻的发帖" } };
    for (const Case& c : cases) {
        made.reset();
        router().goToAccountTopic(c.uid == 100231 ? Account::me() : author(c.uid, c.nickname));
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOAccountTopicsViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), c.title);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->arguments.integer("boardId"), 0);
        EXPECT_EQ(made->arguments.integer("topicType"), 3);
        EXPECT_EQ(made->arguments.integer("uid"), c.uid);
        EXPECT_EQ(made->loads, std::vector<bool> { true });
        EXPECT_EQ(made->frame().minY(), page->titleView()->bottom());
        nav->popToRootViewController(false);
        settle();
    }
}

// A name in a right-to-left script keeps the words of her pages' titles
// after it, as a Chinese name does: the title reads "نورة Mia的发帖" from
// the left, its last word drawn at the right end.
TEST_F(ZAVOAccountListsTest, AnArabicNameStaysBeforeTheWordsOfHerPagesTitles)
{
    signIn(100231);
    auto her = author(100872, "نورة Mia");
    struct Case {
        const char* page;
        std::function<void()> open;
        const char* words;
    };
    const Case cases[] = {
        { "topics", [&] { router().goToAccountTopic(her); }, "的发帖" },
        { "questions", [&] { router().goToAccountQuestion(her); }, "的提问" },
        { "answers", [&] { router().goToAccountReplyQuestion(her); }, "的回答" },
        { "replies", [&] { open<ZAVOBaseViewController>("ZAVOAccountTopicReplyViewController", { { "uid", int64_t(100872) } }); }, "的回帖" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.open();
        ASSERT_TRUE(loaded());
        settle(0.6);
        auto page = std::dynamic_pointer_cast<ZAVOBaseViewController>(nav->topViewController());
        ASSERT_TRUE(page && page->titleView());
        window->layoutForDisplay();
        const auto& title = *page->titleView()->titleLabel();
        EXPECT_EQ(title.text(), "\u2068نورة Mia\u2069" + std::string(c.words));
        EXPECT_EQ(ui::rightEndCharacter(title), std::string(c.words).substr(std::string(c.words).size() - 3));
        nav->popToRootViewController(false);
        settle();
    }
}

} // namespace

namespace {

TEST_F(ZAVOAccountListsTest, CollectionsMakeEachListOnceByNameWithTheCurrentUid)
{
    std::vector<std::shared_ptr<RecordingList>> made;
    for (const char* name : ZAVOCollectViewController::kListNames)
        ZAVOScreenRegistry::shared().registerView(name, [&made, name](const ZAVOScreenArguments& arguments) {
            auto list = ui::View::make<RecordingList>();
            list->name = name;
            list->arguments = arguments;
            made.push_back(list);
            return list;
        });
    signIn(100231);
    router().goToCollectViewController();
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOCollectViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的收藏");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->name, "ZAVOQuestionCollectTableView");
    EXPECT_EQ(made[0]->arguments.integer("accountUid"), 100231);

    // Each segment's list is made when first chosen, never reloaded by the page.
    auto& segments = *page->segementView();
    tapView(*segments.buttonArray()[2]);
    tapView(*segments.buttonArray()[1]);
    tapView(*segments.buttonArray()[2]);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[1]->name, "ZAVOKnowledgeCollectTableView");
    EXPECT_EQ(made[2]->name, "ZAVOTopicCollectTableView");
    EXPECT_EQ(made[1]->frame().minX(), 2 * page->scrollView()->width());
    for (const auto& list : made)
        EXPECT_TRUE(list->loads.empty()) << list->name;

    // Coming back from a page keeps every list.
    open<ZAVOBaseViewController>("ZAVOQuestionDetailViewController");
    nav->popViewController(false);
    settle();
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(page->tableAtIndex(0), made[0]);
}

TEST_F(ZAVOAccountListsTest, AGuestAskingForCollectionsIsAskedToLogIn)
{
    auto me = signIn(Account::kGuestUid);
    me->setIsGuest(true);
    router().goToCollectViewController();
    settle();
    EXPECT_FALSE(std::dynamic_pointer_cast<ZAVOCollectViewController>(nav->topViewController()));
    EXPECT_EQ(ZAVOPromptLoginView::sharedView()->window(), window.get());
}

} // namespace
