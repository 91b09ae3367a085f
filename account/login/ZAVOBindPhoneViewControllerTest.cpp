/*
 * Drives the phone-binding page by typing and tapping against the fixture's server, and checks the
 * requests sent, the HUD or alert shown and where the page leads. The tests open the page through
 * openFor with a bind type; coin pages it opens are recorded in performed, and numbers handed to
 * its block land in returned. After a tap they wait for the request or the visible text, and
 * mostly settle before looking at the stack. Tests that loop over cases reuse one server, account
 * and context, so what one case leaves behind has to be cleared or allowed for in the next.
 */
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOBindPhoneViewController.h"
#include "platform/ui/controls/HUD.h"
#include "service/coins/UserPayExt.h"

namespace {

// Type 3 goes through the order pair; types 1, 2 and the unset 0 all go through the pay pair.
constexpr const char* kPayCodePath = "/rest/authcode/pay/phone/sendcode.json";
constexpr const char* kPayBindPath = "/rest/user/pay/phone/bind.json";
constexpr const char* kOrderCodePath = "/rest/authcode/shopOrder/phone/sendcode.json";
constexpr const char* kOrderBindPath = "/rest/shopOrder/phone/valid.json";

class ZAVOBindPhoneViewControllerTest : public ZAVOAccountTestFixture {
protected:
    // The uid 57 must stay the same as the one put on the UserPayExt row in
    // TheCodeSentSaysWhichPhoneItWentTo, or that row would belong to another user. Recording the
    // two coin pages lets a test see them in performed.
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        me = signIn(57);
        recordScreens({ "ZAVOChangeCoinsViewController", "ZAVOBindAliPayForCoinsViewController" });
    }
    // Without withBlock the argument is left out altogether instead of being passed as an empty
    // function, which is how a caller that wants no number back opens the page.
    std::shared_ptr<ZAVOBindPhoneViewController> openFor(int64_t bindType, bool withBlock = true)
    {
        ZAVOScreenArguments arguments { { "bindType", bindType } };
        if (withBlock)
            arguments.setAny("returnNewPhoneNumberBlock",
                ZAVOBindPhoneViewController::ReturnNewPhoneNumberBlock([this](const std::string& phone) { returned.push_back(phone); }));
        return open<ZAVOBindPhoneViewController>("ZAVOBindPhoneViewController", arguments);
    }
    void fill(ZAVOBindPhoneViewController& page, const std::string& phone, const std::string& code)
    {
        replaceText(*page.phoneTextField(), phone);
        replaceText(*page.validateTextField(), code);
    }
    // The alert's message, after closing it with "确定"; "" without one.
    std::string takeAlert(ZAVOBindPhoneViewController& page)
    {
        // An alert without a message gives "" just as no alert does, so callers compare with the
        // full expected text. The alert is closed and its absence checked here, so the next tap
        // meets the page and not an old alert.
        auto alert = alertOf(page);
        if (!alert)
            return {};
        EXPECT_EQ(alert->alertTitle(), "禾禾育儿");
        std::string message = alert->message().value_or("");
        tapAlertAction(*alert, "确定");
        EXPECT_EQ(alertOf(page), nullptr);
        return message;
    }

    Account::Ptr me;
    std::vector<std::string> returned;
};

TEST_F(ZAVOBindPhoneViewControllerTest, EachTypeBindsThroughItsServiceAndGoesOnItsWay)
{
    struct Case {
        int64_t type;
        const char* codePath;
        const char* bindPath;
        const char* next; // the coin page opened, nullptr none
        bool pops;
    };
    // Type 0 is what bindType holds when no caller sets it: it binds through the pay service and
    // sets the number, but opens no page and stays on the stack.
    const Case cases[] = {
        { 1, kPayCodePath, kPayBindPath, "ZAVOBindAliPayForCoinsViewController", false },
        { 2, kPayCodePath, kPayBindPath, "ZAVOChangeCoinsViewController", false },
        { 3, kOrderCodePath, kOrderBindPath, nullptr, true },
        { 0, kPayCodePath, kPayBindPath, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Types 1, 2 and 0 share the pay paths. Without clearing, type 2 would start with a bind
        // count of 1 already there, and the wait below could end before its own request arrived.
        server.clearRequests();
        performed.clear();
        returned.clear();
        // The account outlives the cases: left alone, the number set by type 2 would still be
        // there when type 3 is expected to leave it at "".
        me->setPhoneNumber("");
        auto page = openFor(c.type);
        replaceText(*page->phoneTextField(), "13800138000");
        tapView(*page->codeButton());
        // The title changes once the code request has succeeded, so the request looked up next is
        // already recorded.
        ASSERT_TRUE(waitTitle(*page->codeButton(), "重新发送(30)"));
        auto code = server.lastRequest(c.codePath);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->param("phone"), "13800138000");
        EXPECT_FALSE(code->hasParam("deviceId")) << "no device id here";

        replaceText(*page->validateTextField(), "864213");
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(c.bindPath) == 1 && delivered(); }));
        // The answer has been delivered by now; settling lets the push or pop it started finish
        // before the stack is inspected.
        settle();
        auto bound = server.lastRequest(c.bindPath);
        EXPECT_EQ(bound->param("phone"), "13800138000");
        EXPECT_EQ(bound->param("codeStr"), "864213");
        if (c.next) {
            ASSERT_EQ(performed.size(), 1u);
            EXPECT_EQ(performed[0].name, c.next);
        } else {
            EXPECT_TRUE(performed.empty());
        }
        EXPECT_EQ(returned, c.pops ? std::vector<std::string> { "13800138000" } : std::vector<std::string> {});
        EXPECT_EQ(me->phoneNumber(), c.type == 3 ? "" : "13800138000") << "set for the coin types only";
        bool onStack = false;
        for (const auto& screen : nav->viewControllers())
            onStack |= screen == page;
        EXPECT_EQ(onStack, !c.pops);
        nav->popToRootViewController(false);
        // The count-down starts at 30, so 31 seconds run it out before the next case opens a page
        // with a count-down of its own.
        loop().advance(31);
        settle();
    }
}

// Changing the payment phone: the code goes to the phone bound before, and
// the page says so, masked, for long enough to read it; a first binding's
// goes to the phone typed.
TEST_F(ZAVOBindPhoneViewControllerTest, TheCodeSentSaysWhichPhoneItWentTo)
{
    struct Case {
        const char* bound; // the payment phone bound before, "" none
        const char* told;
    };
    // The mask keeps the first three and last four digits: 13912340231 becomes 139****0231, and
    // the typed 13800138000 becomes 138****8000. Both cases type the same phone, so the text
    // differs only through the phone bound before.
    const Case cases[] = {
        { "13912340231", "验证码已发送至139****0231" },
        { "", "验证码已发送至138****8000" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bound);
        ui::HUD::reset();
        // The row inserted for the first case would otherwise survive into the second, which needs
        // a user without a bound payment phone.
        for (auto& row : context().fetch<UserPayExt>())
            context().deleteObject(row);
        if (*c.bound) {
            auto payment = context().insert<UserPayExt>();
            payment->setUid(57);
            payment->setCashPhone(c.bound);
        }
        auto page = openFor(2);
        replaceText(*page->phoneTextField(), "13800138000");
        tapView(*page->codeButton());
        ASSERT_TRUE(waitTitle(*page->codeButton(), "重新发送(30)"));
        ASSERT_TRUE(ui::HUD::isVisible());
        EXPECT_EQ(ui::HUD::current()->status(), c.told);
        // The request carries the typed phone in both cases, even when the notice names the one
        // already bound.
        EXPECT_EQ(server.lastRequest(kPayCodePath)->param("phone"), "13800138000");
        // Long enough to read the number: still up near two seconds on,
        // gone within three.
        settle(1.9);
        EXPECT_TRUE(ui::HUD::isVisible() && ui::HUD::current()->status() == c.told);
        // 1.9 + 1.0 = 2.9 seconds, past the 2.5 of kCodeSentNoticeSeconds.
        settle(1.0);
        EXPECT_FALSE(ui::HUD::isVisible());
        nav->popToRootViewController(false);
        loop().advance(31);
        settle();
    }
}

// Calling an empty std::function throws, so the page has to check for the block before handing the
// number over. No code is requested first either: the bind button works on whatever the two fields
// hold.
TEST_F(ZAVOBindPhoneViewControllerTest, AnOrderBindingWithoutABlockStillCloses)
{
    auto page = openFor(3, false);
    fill(*page, "13800138000", "864213");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kOrderBindPath) == 1 && delivered(); }));
    settle();
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(ZAVOBindPhoneViewControllerTest, TheBindButtonTurnsGreenForSixCharacters)
{
    auto page = openFor(3);
    replaceText(*page->phoneTextField(), "13800138000");
    struct Case {
        const char* code;
        bool green;
    };
    // Lengths 5, 7, 6 and 6. The six Chinese characters take 18 bytes in UTF-8, so this case fails
    // if the length is ever counted in bytes.
    const Case cases[] = { { "86421", false }, { "8642135", false }, { "一二三四五六", true }, { "864213", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        replaceText(*page->validateTextField(), c.code);
        EXPECT_EQ(page->confirmButton()->backgroundColor(),
            c.green ? ZAVOBindPhoneViewController::readyColor() : ZAVOBindPhoneViewController::waitingColor());
        EXPECT_TRUE(page->confirmButton()->isEnabled()) << "usable in both colours";
        // A tap on a green button would send a binding and break the count of 0 checked at the
        // end.
        if (c.green)
            continue;
        tapView(*page->confirmButton());
        EXPECT_EQ(takeAlert(*page), "请输入6位验证码!");
    }
    EXPECT_EQ(server.requestCount(kOrderBindPath), 0u);
}

// Both fields are wrong, a phone of 10 digits and a code of 3, so the message that appears tells
// which check runs first. The code button makes the same phone check.
TEST_F(ZAVOBindPhoneViewControllerTest, ThePhoneIsCheckedBeforeTheCode)
{
    auto page = openFor(2);
    fill(*page, "1380013800", "123");
    tapView(*page->confirmButton());
    EXPECT_EQ(takeAlert(*page), "请输入正确的手机号码!");
    tapView(*page->codeButton());
    EXPECT_EQ(takeAlert(*page), "请输入正确的手机号码!");
    EXPECT_EQ(hudText(), "") << "an alert, no HUD message";
    // The condition is never true, so the loop runs its full 0.05 s and a request sent by mistake
    // has time to be counted.
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(server.requestCount(kPayBindPath) + server.requestCount(kPayCodePath), 0u);
}

TEST_F(ZAVOBindPhoneViewControllerTest, OrderBindingFailures)
{
    struct Case {
        devservice::Reply reply;
        const char* shown;
    };
    // The same -500 reads differently in CoinBindingFailures: here it is reported as a database
    // error, there as a failed binding.
    const Case cases[] = {
        { devservice::Reply::envelope("null", -1032), "验证码错误" },
        { devservice::Reply::envelope("null", -500), "服务器数据库错误" },
    };
    auto page = openFor(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        server.route("POST", kOrderBindPath, c.reply);
        fill(*page, "13800138000", "864213");
        // Requests add up over the cases on this one page, so each case waits for one more than it
        // started with.
        size_t before = server.requestCount(kOrderBindPath);
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kOrderBindPath) == before + 1 && delivered(); }));
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_EQ(nav->topViewController(), page) << "the page stays";
    }
    // The sample service refuses the code 000000.
    server.removeRoute("POST", kOrderBindPath);
    fill(*page, "13800138000", "000000");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "验证码错误"; }));
    // The block must not get a number from any of the refused bindings, those of the loop
    // included.
    EXPECT_TRUE(returned.empty());
}

TEST_F(ZAVOBindPhoneViewControllerTest, CoinBindingFailures)
{
    struct Case {
        devservice::Reply reply;
        const char* shown; // "" nothing
    };
    const Case cases[] = {
        { devservice::Reply::envelope("null", -500), "绑定失败" },
        { devservice::Reply::envelope("null", -1032), "验证码错误" },
        { devservice::Reply::envelope("null", -7777), "网络不给力" }, // no message of its own
    };
    auto page = openFor(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Takes the previous case's message down first, so the text read below belongs to this
        // attempt.
        ui::HUD::dismiss();
        settle(0.5);
        server.route("POST", kPayBindPath, c.reply);
        fill(*page, "13800138000", "864213");
        size_t before = server.requestCount(kPayBindPath);
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kPayBindPath) == before + 1 && delivered(); }));
        EXPECT_EQ(hudText(), c.shown);
        EXPECT_TRUE(performed.empty());
        // The user's number changes on success only; a refused binding must leave it as it was.
        EXPECT_EQ(me->phoneNumber(), "");
    }
    // The sample service answers -500 for the code 000000.
    server.removeRoute("POST", kPayBindPath);
    fill(*page, "13800138000", "000000");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "绑定失败"; }));
}

// The count-down belongs to a code that was sent: after a failure the button keeps its first title
// and can be tapped again at once.
TEST_F(ZAVOBindPhoneViewControllerTest, ACodeRequestFailureLeavesTheButtonReady)
{
    server.route("POST", kPayCodePath, devservice::Reply::envelope("null", -7777));
    auto page = openFor(1);
    replaceText(*page->phoneTextField(), "13800138000");
    tapView(*page->codeButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "网络不给力"; }));
    EXPECT_EQ(page->codeButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(page->codeButton()->isUserInteractionEnabled());
}

TEST_F(ZAVOBindPhoneViewControllerTest, ADoubleTapBindsOnceAndOpensOnePage)
{
    auto page = openFor(2);
    // Holding the answer keeps the first binding running, so the second tap surely falls inside
    // it. Waiting for one held request shows that the first tap got through before the second is
    // made.
    server.hold("POST", kPayBindPath);
    fill(*page, "13800138000", "864213");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->confirmButton());
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return !performed.empty() && delivered(); }));
    settle();
    EXPECT_EQ(server.requestCount(kPayBindPath), 1u);
    EXPECT_EQ(performed.size(), 1u);
}

TEST_F(ZAVOBindPhoneViewControllerTest, ScreenshotOfAnOrderBindingReadyToBind)
{
    auto page = openFor(3);
    fill(*page, "13800138000", "864213");
    // Ends editing and lets it settle, so the picture shows the filled form with its green button
    // and no field being edited.
    page->endEditing();
    settle();
    expectScreenshot("bind-phone");
}

} // namespace
