// A post's page and a subject's page drawn headless with the stand-in's
// sample data, as a user first sees them.
#include "community/subject/ZAVOSubjectDetailViewController.h"
#include "community/topic/ZAVOTopicDetailTestFixture.h"
#include "frame/core/ZAVOScreenArguments.h"

namespace {

class ZAVOTopicDetailScreenshotTest : public ZAVOTopicDetailTestFixture {
protected:
    void SetUp() override
    {
        ZAVOTopicDetailTestFixture::SetUp();
        signIn(100231);
    }
    std::shared_ptr<ZAVOTopicDetailViewController> openSample()
    {
        router().goToTopicDetailViewControllerWithTopicId("t1002", 6);
        settleAll();
        return std::dynamic_pointer_cast<ZAVOTopicDetailViewController>(nav->topViewController());
    }
};

TEST_F(ZAVOTopicDetailScreenshotTest, PostPageWithItsBodyAndReplies)
{
    auto page = openSample();
    ASSERT_TRUE(page && page->hasTableView());
    EXPECT_EQ(list(*page).totalPage(), 3);
    expectScreenshot("topic-detail");
    // Down to the replies and their floors.
    EXPECT_EQ(floors(*page).front(), 1);
    table(*page).setContentOffset({ 0, list(*page).headerView()->height() - 200 });
    settleAll();
    expectScreenshot("topic-detail-replies");
}

// A post whose title, writer and words carry emoji and other scripts than
// Chinese: each draws as itself (no box of hex digits), emoji in colour.
TEST_F(ZAVOTopicDetailScreenshotTest, PostOfEmojiAndEveryScript)
{
    routeTopic("t-scripts", 2, 2,
        { { "title", "我们一家 👨‍👩‍👧‍👦 น้ำใส" }, { "user", user(100777, "น้ำใส ນ້ຳໃສ مَريم 👩🏽‍🍼") },
            { "content", "ภาษาไทย ພາສາລາວ العربية שָׁלוֹם नमस्ते 한국어 日本語 Ελληνικά Русский 👍🏿 🤱🏻 🇨🇳 ❤️ 1️⃣" } });
    auto page = openPage("t-scripts");
    ASSERT_TRUE(page && page->hasTableView());
    expectScreenshot("topic-detail-scripts");
}

TEST_F(ZAVOTopicDetailScreenshotTest, ShareSheetAndPageDialog)
{
    auto page = openSample();
    ASSERT_TRUE(page && page->hasTableView());
    tapMore(*page);
    settleAll();
    expectScreenshot("topic-detail-share");
    tapView(*ZAVOShareView::sharedView()->pagingButton());
    settleAll();
    ASSERT_TRUE(presentedAlert());
    expectScreenshot("topic-detail-page-dialog");
}

TEST_F(ZAVOTopicDetailScreenshotTest, SubjectPage)
{
    auto screen = registry().makeScreen("ZAVOSubjectDetailViewController",
        ZAVOScreenArguments::fromQuery("subjectId=s301&title=%E5%AE%9D%E5%AE%9D%E7%AC%AC%E4%B8%80%E5%8F%A3%E8%BE%85%E9%A3%9F"
                                       "&coverImg=http%3A%2F%2F127.0.0.1%3A8090%2Flegacy%2Fq%2Fp2.jpg"));
    ASSERT_TRUE(screen);
    nav->pushViewController(screen, false);
    settleAll();
    expectScreenshot("subject-detail");
}

} // namespace
