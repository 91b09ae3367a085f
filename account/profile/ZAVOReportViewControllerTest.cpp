// The report page as a user meets it: presented by the router over the
// top screen, typed into, sent to the service stand-in or cancelled.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOReportViewController.h"
#include "frame/widgets/ZAVOTextViewPlaceholder.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextView.h"

namespace {

using devservice::Reply;
using platform::Json;
using entitytest::asTexts;
using entitytest::paramsOf;

constexpr const char* kReportPath = "/rest/user/report.json";

// Opens report pages through the router and offers the steps the tests share: presenting, typing,
// and asking whether a given page is still up.
class ZAVOReportViewControllerTest : public ZAVOAccountTestFixture {
protected:
    // Each call inserts a new account with a nickname, which the placeholder tests rely on. The
    // result is null when the presented screen is not a report page, so callers assert it before
    // use.
    std::shared_ptr<ZAVOReportViewController> presentReport(int32_t uid = 100872)
    {
        auto account = context().insert<Account>();
        account->setUid(uid);
        account->setNickname("孕味十足");
        router().goToReportViewController(account);
        settle();
        return std::dynamic_pointer_cast<ZAVOReportViewController>(nav->presentedViewController());
    }
    // The text is inserted into what is already there and does not replace it; a test that wants a
    // fresh text must clear the view first.
    void typeText(ZAVOReportViewController& page, const std::string& text)
    {
        page.textView()->insertText(text);
        settle(0.1);
    }
    // Compares by identity, so another report page presented in its place would not count.
    bool shown(const ZAVOReportViewController& page) const { return nav->presentedViewController().get() == &page; }
};

TEST_F(ZAVOReportViewControllerTest, SendingReportsTheAccountAndClosesOnSuccess)
{
    signIn();
    // The second text has white space at both ends and must arrive with it: trimming serves the
    // check for a reason and does not touch what is sent.
    const std::string texts[] = { "发广告，骚扰别人", " 骚扰\n" };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // Forgets the earlier round's report, so that lastRequest can only find the one sent in
        // this round.
        server.clearRequests();
        auto page = presentReport();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), "举报");
        EXPECT_TRUE(page->textView()->isFirstResponder());
        typeText(*page, text);
        if (!text.empty())
            expectScreenshot("report");
        tapView(*page->sendButton());
        ASSERT_TRUE(waitSettling([&] { return hudText() == "举报成功"; }));
        auto sent = server.lastRequest(kReportPath);
        ASSERT_TRUE(sent);
        EXPECT_EQ(paramsOf(*sent)["toUid"], "100872") << "the reported user, not the reporter";
        EXPECT_EQ(paramsOf(*sent)["content"], text);
        settle();
        EXPECT_FALSE(shown(*page));
        // Takes the message away, or the next round's wait for the same words could end before its
        // own report was answered.
        ui::HUD::dismiss();
        settle();
    }
}

// Opened by a user's number the phone has not stored, the page asks for
// the user and then names whom it reports.
TEST_F(ZAVOReportViewControllerTest, OpenedByNumberItNamesTheUserOnceFetched)
{
    signIn();
    // The test means something only if the account is not stored yet; otherwise the name could be
    // shown without asking the service.
    ASSERT_FALSE(Account::account(100872));
    router().open("ZAVOReportViewController", { { "uid", int64_t(100872) } }, ZAVOViewControllerTransManage::Opening::Present, true);
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOReportViewController>(nav->presentedViewController());
    ASSERT_TRUE(page);
    // The page is up before the name has to be there, so the placeholder is waited for and not
    // read just once.
    EXPECT_TRUE(waitSettling([&] { return page->placeholderLabel()->text() == "请写下举报“孕味十足”的理由"; }))
        << page->placeholderLabel()->text();
    EXPECT_EQ(server.requestCount("/rest/user/profile/view.json"), 1u);
}

TEST_F(ZAVOReportViewControllerTest, AReportWithoutAReasonIsNotSent)
{
    signIn();
    auto page = presentReport();
    ASSERT_TRUE(page);
    // The empty page names who is reported; typing takes the placeholder away.
    EXPECT_FALSE(page->placeholderLabel()->isHidden());
    EXPECT_EQ(page->placeholderLabel()->text(), "请写下举报“孕味十足”的理由");
    // The ideographic space U+3000 counts as white space here, unlike the non-breaking space,
    // which the page accepts as a reason.
    for (const std::string text : { "", "  ", "\n \n", "\t\u3000" }) {
        SCOPED_TRACE(text);
        page->textView()->setText("");
        typeText(*page, text);
        tapView(*page->sendButton());
        settle();
        EXPECT_EQ(hudText(), "请写下举报理由");
        EXPECT_TRUE(shown(*page));
        ui::HUD::dismiss();
        settle();
    }
    // Counted over all four rounds. The real reason that follows is sent from the same page, which
    // shows that a turned-down attempt leaves no m_sending behind.
    EXPECT_EQ(server.requestCount(kReportPath), 0u);
    typeText(*page, "广告");
    EXPECT_TRUE(page->placeholderLabel()->isHidden());
    tapView(*page->sendButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "举报成功"; }));
    EXPECT_EQ(server.requestCount(kReportPath), 1u);
}

TEST_F(ZAVOReportViewControllerTest, ARefusedReportKeepsTheScreenAndTheText)
{
    signIn();
    // The first refusal comes with a description to show; the second has none, so the page's own
    // fallback words appear.
    const std::pair<Reply, std::string> cases[] = {
        { entitytest::serviceError(-1002), "用户不存在" },
        { entitytest::serviceError(-77), "举报失败" },
    };
    auto page = presentReport();
    ASSERT_TRUE(page);
    typeText(*page, "骂人");
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        server.route("POST", kReportPath, reply);
        // Holding the reply keeps the first request open while the second tap arrives. If it were
        // answered at once, the second tap could rightly start a new request and the count below
        // would prove nothing.
        server.hold("POST", kReportPath);
        tapView(*page->sendButton());
        tapView(*page->sendButton());
        ASSERT_TRUE(server.waitForHeld(1));
        server.releaseAll();
        ASSERT_TRUE(waitSettling([&] { return hudText() == message; }));
        EXPECT_TRUE(shown(*page));
        // The typed text survives the refusal, and the second round sends it again without typing.
        EXPECT_EQ(page->textView()->text(), "骂人");
        ui::HUD::dismiss();
        settle();
    }
    // Two rounds of two taps give 2 requests, not 4. That the second round sends at all shows that
    // the refusal cleared m_sending.
    EXPECT_EQ(server.requestCount(kReportPath), 2u) << "one request per send, not per tap";
}

TEST_F(ZAVOReportViewControllerTest, CancelAsksOnlyWhenSomethingWasTyped)
{
    struct Case {
        const char* text;
        const char* choice; // nullptr: no question expected
        bool closes;
    };
    // The single space marks the border: it would not do as a reason, yet cancel treats it as
    // typed text and asks.
    const Case cases[] = {
        { "", nullptr, true },
        { " ", "取消", false },
        { "乱发链接", "确定", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto page = presentReport();
        ASSERT_TRUE(page);
        typeText(*page, c.text);
        tapView(*page->titleView()->leftButton());
        settle(0.5);
        auto question = std::dynamic_pointer_cast<ui::AlertController>(page->presentedViewController());
        if (!c.choice) {
            EXPECT_FALSE(question);
        } else {
            ASSERT_TRUE(question);
            EXPECT_EQ(question->message(), std::optional<std::string>("该行为将导致已经输入的文字丢失"));
            // Only the case with "确定" closes the page; "取消" removes the question and leaves the
            // page with its text, as checked below.
            tapAlertAction(*question, c.choice);
            settle();
        }
        EXPECT_EQ(shown(*page), !c.closes);
        EXPECT_EQ(server.requestCount(kReportPath), 0u);
        if (!c.closes) {
            EXPECT_EQ(page->textView()->text(), c.text);
            // A page that stayed open is removed by hand, so that the next round starts from the
            // navigation controller with nothing over it.
            page->dismissViewController(false);
            settle();
        }
    }
}

TEST_F(ZAVOReportViewControllerTest, TheTextEndsAtTheKeyboardsTop)
{
    auto page = presentReport();
    ASSERT_TRUE(page);
    double screen = ui::Screen::main().bounds().height();
    double top = page->titleView()->bottom();
    // The heights differ on purpose: if the page ignored the second notification, its text would
    // still end 216 above the bottom and not 252.
    for (auto [name, keyboard] : { std::pair { ui::Keyboard::kWillShowNotification, 216.0 },
             std::pair { ui::Keyboard::kDidChangeFrameNotification, 252.0 } }) {
        SCOPED_TRACE(name);
        Json frame = { { "x", 0 }, { "y", screen - keyboard }, { "width", 375 }, { "height", keyboard } };
        platform::NotificationCenter::defaultCenter().post(name, nullptr, Json { { ui::Keyboard::kFrameEndUserInfoKey, frame } });
        EXPECT_DOUBLE_EQ(page->textView()->frame().maxY(), screen - keyboard);
        // Only the height may change; the upper edge has to stay at the title bar.
        EXPECT_DOUBLE_EQ(page->textView()->top(), top);
    }
}

} // namespace
