// The questions road by touch against the service stand-in with its memory
// on and the sample data: what a user sends from a composer comes back in
// the pages that show it, as it would from the service.
#include "frame/widgets/MLLinkLabel.h"
#include "questions/ZAVOAnswerCell.h"
#include "questions/ZAVOAskQuestionTableView.h"
#include "questions/ZAVOAskQuestionViewController.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionDetailHeadView.h"
#include "questions/ZAVOQuestionDetailTestFixture.h"
#include "questions/ZAVOReplyViewController.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// A sample question without answers, asked by another user.
const char* const kRaceQuestion = "5AFFB229-7631-4992-B0CE-583505C6AF07";

class ZAVOQuestionsRememberedRoadTest : public ZAVOQuestionDetailTestFixture {
protected:
    void SetUp() override
    {
        ZAVOQuestionDetailTestFixture::SetUp();
        // The real composers, not the recorders the page's tests use.
        ZAVOQuestionsRegistration::registerAll(ZAVOScreenRegistry::shared());
        ZAVOReplyViewController::resetForTests();
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        // Every path the questions road asks is the remembering stand-in's
        // (the fixture's photo storage stays).
        devservice::ServiceMemory::install(server, sampleData(), &accounts);
        me = signIn();
        // Signed in with a token the stand-in issued her.
        defaults().setString("token", accounts->sessions()->issue(me->uid()));
        me->setCoins(300);
        storeConfig();
    }
    void TearDown() override
    {
        defaults().removeObjectForKey(ZAVOReplyViewController::kDraftKey);
        ZAVOReplyViewController::resetForTests();
        ZAVOQuestionDetailTestFixture::TearDown();
    }

    // Waits for the replies of what the screens asked, with the clock standing.
    void settleReplies()
    {
        ASSERT_TRUE(loop().runUntil([this] { return delivered(); }));
        settle(1);
        ASSERT_TRUE(loop().runUntil([this] { return delivered(); }));
        settle(1);
    }

    Account::Ptr me;
    std::shared_ptr<devservice::AccountState> accounts;
};

TEST_F(ZAVOQuestionsRememberedRoadTest, AQuestionAskedShowsOnItsPageAndAtTheHeadOfTheQAList)
{
    const std::string text = "宝宝七个月，出牙期间总咬人，怎么办？";
    ZAVOScreenArguments arguments { { "questionType", 5 }, { "coinsNubmer", 20 } };
    arguments.setAny("vc", std::weak_ptr<ui::ViewController>(home));
    arguments.setAny("questionInfo", Json { { "boardId", 3 }, { "city", "浙江省-杭州市" } });
    ZAVOScreenRegistry::shared().perform("gotoPutQuestionViewControllerWithQuestionType", arguments);
    settle();
    auto composer = topAs<ZAVOputQuestionViewController>();
    ASSERT_TRUE(composer);
    type(*composer->inputView(), text);
    tapView(*composer->submitButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kCreatePath) == 1 && delivered(); }));
    settle();
    EXPECT_EQ(hudText(), "提问成功");
    Json sent = platform::parseJson(server.lastRequest(kCreatePath)->param("jsonContent")).value_or(Json());
    const std::string id = sent.value("questionId", "");
    auto stored = Question::findByQuestionId(id);
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->seqId(), 30512); // numbered above every sample question

    // Its page, fetched from the service, shows it without answers.
    backHome();
    auto page = openPage(id, 5);
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    auto head = body(*page).headView();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->detailLael()->text(), text);
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 0);

    // The Q&A page lists it first after the pinned questions.
    backHome();
    auto qa = std::dynamic_pointer_cast<ZAVOAskQuestionViewController>(
        ZAVOScreenRegistry::shared().makeScreen("ZAVOAskQuestionViewController"));
    ASSERT_TRUE(qa);
    nav->pushViewController(qa, false);
    window->layoutForDisplay();
    settleReplies();
    auto& list = *qa->askQuestionTableView();
    ASSERT_GT(list.tableview()->numberOfRowsInSection(0), list.topCount());
    auto first = std::dynamic_pointer_cast<ZAVOQuestionCell>(
        list.tableview()->cellForRowAtIndexPath({ 0, list.topCount() }));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->contentLabel()->text(), text);
}

TEST_F(ZAVOQuestionsRememberedRoadTest, AnAnswerSentFromAQuestionsPageComesBackUnderItWithTheCountRaised)
{
    const std::string text = "出牙期可以给宝宝准备磨牙棒，冰一下再给更舒服。";
    auto page = openPage(kRaceQuestion, 3);
    ASSERT_TRUE(page && page->hasQuestionDetailView());
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 0);

    tapView(*body(*page).enterToReplyView());
    settle();
    auto composer = topAs<ZAVOReplyViewController>();
    ASSERT_TRUE(composer);
    type(*composer->inputView(), text);
    tapView(*composer->submitButton());
    ASSERT_TRUE(loop().runUntil([this] { return server.requestCount("/rest/answer/create.json") == 1 && delivered(); }));
    settle(0.6);
    settleReplies();

    // The page, shown again, fetched the question and its answers anew: the
    // stand-in's, not a copy kept by the app.
    EXPECT_EQ(topAs<ZAVOQuestionDetailViewController>(), page);
    ASSERT_EQ(table(*page).numberOfRowsInSection(0), 1);
    auto row = cellAt(*page, 0, 0);
    ASSERT_TRUE(row && row->answer());
    EXPECT_EQ(row->answer()->content(), text);
    EXPECT_GT(row->answer()->seqId(), 9742); // above every sample answer
    EXPECT_EQ(sectionTitle(*page, 0), "   收到回答(1)");
    EXPECT_EQ(Question::findByQuestionId(kRaceQuestion)->commentCount(), 1);
    const auto detailRequests = server.requests(kDetailPath);
    ASSERT_GE(detailRequests.size(), 2u);
}

} // namespace
