// The answer composer is wired into the app: `zavo --open` makes it by name
// from text arguments (the answer replied to by its id), and the answering
// route reaches it by name.
#include "app/AppLauncher.h"
#include "app/AppRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/store/Context.h"
#include "questions/ZAVOReplyViewController.h"
#include "service/questions/Answer.h"

#include <gtest/gtest.h>

namespace {

// Opens the answer composer by name with different text arguments and checks which question it
// belongs to, whether it found an answer to reply to, and the title that follows from that. The
// answer and its author are put in the default store context first, since the target can name an
// answer only by its id. Screens are registered before each test, and the composer's class-wide
// state is reset on both sides of it. The test ends by checking that the two answering routes are
// registered.
class AppRegistrationReplyTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        AppRegistration::registerAll();
        ZAVOReplyViewController::resetForTests();
    }
    void TearDown() override
    {
        ZAVOReplyViewController::resetForTests();
        ZAVOWidgetTestFixture::TearDown();
    }
    ui::Size screenSize() const override { return { 375, 667 }; }
};

TEST_F(AppRegistrationReplyTest, TheComposerOpensByNameForAnAnswerOrAReply)
{
    // These objects are inserted but not saved here. They must be in the context before the first
    // open, or the a-51 row would find no answer and get the plain title.
    auto& context = platform::store::Context::defaultContext();
    auto author = context.insert<Account>();
    author->setUid(100301);
    author->setNickname("小雨妈妈");
    auto answer = context.insert<Answer>();
    answer->setAnswerId("a-51");
    answer->setContent("可以试试温水擦身");
    // The reply title takes its name from this account: 小雨妈妈 gives "回复: 小雨妈妈".
    answer->setAccount(author);

    struct Case {
        const char* target;
        std::string questionId, title;
        bool replying;
    };
    // An answer id that matches nothing falls back to a plain answer instead of failing the open,
    // and a target without arguments still opens, with an empty question id.
    const Case cases[] = {
        { "ZAVOReplyViewController?questionId=q-301", "q-301", "回答", false },
        { "ZAVOReplyViewController?questionId=q-301&referAnswerId=a-51", "q-301", "回复: 小雨妈妈", true },
        { "ZAVOReplyViewController?questionId=q-301&referAnswerId=a-none", "q-301", "回答", false },
        { "ZAVOReplyViewController", "", "回答", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string message;
        auto opened = AppLauncher::open(c.target, message);
        ASSERT_TRUE(opened) << message;
        auto composer = std::dynamic_pointer_cast<ZAVOReplyViewController>(opened->screen);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->questionId(), c.questionId);
        // Compares presence only: the row says whether an answer should have been found, and the
        // title check below shows whose it is.
        EXPECT_EQ(composer->referAnswer() != nullptr, c.replying);
        window->setRootViewController(opened->root);
        loop().runUntilIdle();
        EXPECT_EQ(composer->titleView()->title(), c.title);
        // Each composer leaves the window, and the loop runs out what that starts, before the next
        // row opens another.
        window->setRootViewController(nullptr);
        loop().runUntilIdle();
    }
    // Both spellings are separate keys in the registry, so each is looked up on its own. The
    // routes are not performed here.
    for (const char* route : { "gotoAnswerViewContrWithQuestionId", "gotoAnswerViewContrWithQuestionId:answer:" })
        EXPECT_TRUE(ZAVOScreenRegistry::shared().hasAction(route)) << route;
}

} // namespace
