/*
 * Drives the Alipay binding form with taps and typed text against the test server, and judges it
 * by the alerts, HUD texts, requests and top page that follow. The tests sign in, open the page
 * and fill its three fields before the confirm button is pressed. Replies are held or replaced
 * where a test has to look at the page between a request and its answer. The chain under test is a
 * payout data fetch, the binding, a second fetch and then the cash-out page, and a failure at
 * either of the first two steps has to leave the form in place.
 */
#include "coins/ZAVOCoinPagesTestFixture.h"
#include "coins/account/ZAVOBindAliPayForCoinsViewController.h"
#include "coins/account/ZAVOCashCoinsViewController.h"
#include "coins/account/ZAVOMyZACoinsViewController.h"
#include "platform/ui/text/Label.h"

namespace {

constexpr const char* kBindCodePath = "/rest/authcode/pay/account/sendcode.json";

class ZAVOBindAliPayForCoinsViewControllerTest : public ZAVOCoinPagesTestFixture {
protected:
    std::shared_ptr<ZAVOBindAliPayForCoinsViewController> openPage()
    {
        auto page = open<ZAVOBindAliPayForCoinsViewController>("ZAVOBindAliPayForCoinsViewController");
        settleAll();
        return page;
    }
    // An empty string empties the field, which is how a test gets a missing name, account or code.
    void fill(ZAVOBindAliPayForCoinsViewController& page, const std::string& name, const std::string& account,
        const std::string& code)
    {
        replaceText(*page.nameTextField(), name);
        replaceText(*page.aliPayTextField(), account);
        replaceText(*page.validateTextField(), code);
        closeKeyboard();
    }
    // Sums all three paths of this page, so a total of zero shows that neither button sent
    // anything.
    size_t sent() const
    {
        return server.requestCount(kPayDataPath) + server.requestCount(kBindPath) + server.requestCount(kBindCodePath);
    }
};

TEST_F(ZAVOBindAliPayForCoinsViewControllerTest, NameAndAccountAreCheckedOnBothButtons)
{
    signInWith(kMe, 500);
    auto page = openPage();
    // The code stays a valid 123456, so a refusal can come only from the name or the account. The
    // last four accounts are an e-mail domain without a dot, eleven digits starting with 2, an
    // address with two @ signs, and a phone number in full-width digits.
    const struct {
        const char* name;
        const char* account;
        const char* message;
    } cases[] = {
        { "", "wang.xiaoyu@example.com", "姓名不能为空!" },
        { "王小雨", "", "支付宝帐号不能为空!" },
        { "王小雨", "wang.xiaoyu@example", "请输入正确的支付宝帐号!" },
        { "王小雨", "23912340231", "请输入正确的支付宝帐号!" },
        { "王小雨", "wang@xiao@example.com", "请输入正确的支付宝帐号!" },
        { "王小雨", "１３９１２３４０２３１", "请输入正确的支付宝帐号!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(*page, c.name, c.account, "123456");
        tapView(*page->codeButton());
        EXPECT_EQ(takeAlert(), c.message);
        tapView(*page->confirmButton());
        EXPECT_EQ(takeAlert(), c.message);
    }
    // Texts are not trimmed: a name of spaces passes, the code is next.
    fill(*page, "   ", "13912340231", "12345");
    // Three spaces pass as a name and 13912340231 as a phone number, so the five-character code is
    // what stops this tap.
    tapView(*page->confirmButton());
    EXPECT_EQ(takeAlert(), "请输入6位验证码!");
    // The condition is never true, so the loop runs its full 0.05 seconds and a request sent late
    // would still be counted.
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(sent(), 0u);
}

TEST_F(ZAVOBindAliPayForCoinsViewControllerTest, WithoutPayoutDataNothingIsBound)
{
    signInWith(kNoPayData, 500);
    auto page = openPage();
    fill(*page, "王小雨", "wang.xiaoyu@example.com", "123456");
    tapView(*page->confirmButton());
    // The count rises when the request arrives; waiting for delivery too makes sure the page has
    // had the answer before the alert is read.
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kPayDataPath) == 1 && delivered(); }));
    EXPECT_EQ(takeAlert(), "获取绑定信息失败");
    EXPECT_EQ(server.requestCount(kBindPath), 0u);
}

TEST_F(ZAVOBindAliPayForCoinsViewControllerTest, ABindingOpensTheCashOutWithTheNewAccount)
{
    signInWith(kMe, 500);
    // Opened first so that it lies beneath the binding page; the last check of this test needs it
    // as the page that back returns to.
    auto account = open<ZAVOMyZACoinsViewController>("ZAVOMyZACoinsViewController");
    settleAll();
    auto page = openPage();
    tapView(*page->codeButton());
    EXPECT_EQ(takeAlert(), "姓名不能为空!");
    fill(*page, "王小雨", "xiaoyu.new@example.com", "");
    server.hold("POST", kBindCodePath);
    tapView(*page->codeButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    server.releaseAll();
    ASSERT_TRUE(waitTitle(*page->codeButton(), "重新发送(30)"));
    EXPECT_EQ(server.requestCount(kBindCodePath), 1u);
    replaceText(*page->validateTextField(), "654321");
    closeKeyboard();

    // The pages opened so far may have fetched payout data already, so the increase is compared
    // and not the total.
    size_t fetchesBefore = server.requestCount(kPayDataPath);
    server.hold("POST", kBindPath);
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    // The binding reply is still held, so the first chain cannot have ended. A binding count of 1
    // below shows that this tap started no second one.
    tapView(*page->confirmButton()); // a second tap while the chain runs
    // The service now holds the new account.
    server.route("GET", kPayDataPath,
        devservice::Reply::envelope(R"({"uid":100231,"cashPhone":"13912340231","account":"xiaoyu.new@example.com","accountName":"王小雨","accountType":1})"));
    // The route was changed while the reply was held: the first fetch got the old row, and the
    // fetch after the binding gets the new account.
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return nav->topViewController()->className() == "ZAVOCashCoinsViewController"; }));
    settleAll();
    EXPECT_EQ(server.requestCount(kBindPath), 1u);
    EXPECT_EQ(server.requestCount(kPayDataPath), fetchesBefore + 2) << "before and after the binding";
    auto bound = server.lastRequest(kBindPath);
    EXPECT_EQ(bound->param("accountType"), "1");
    EXPECT_EQ(bound->param("account"), "xiaoyu.new@example.com");
    EXPECT_EQ(bound->param("accountName"), "王小雨");
    EXPECT_EQ(bound->param("codeStr"), "654321");

    auto cash = std::dynamic_pointer_cast<ZAVOCashCoinsViewController>(nav->topViewController());
    ASSERT_TRUE(cash);
    // The hint is built from the stored payout row, so finding the new address there shows that
    // the second fetch was stored before the page opened.
    EXPECT_NE(cash->hintLabel()->text().find("xiaoyu.new@example.com"), std::string::npos);
    tapView(*cash->titleView()->leftButton());
    settle();
    // Compares the page object and not its class name: back went past the binding page to the same
    // account page, not to a new one.
    EXPECT_EQ(nav->topViewController(), account);
}

TEST_F(ZAVOBindAliPayForCoinsViewControllerTest, FailuresOfTheChain)
{
    signInWith(kMe, 500);
    auto page = openPage();
    const struct {
        const char* method;
        const char* path;
        devservice::Reply reply;
        const char* shown;
    } cases[] = {
        { "GET", kPayDataPath, devservice::Reply::envelope("null", -500), "服务器数据库错误" },
        { "POST", kBindPath, devservice::Reply::envelope("null", -1032), "验证码错误" },
    };
    // The first row breaks the fetch and the second the binding that follows it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        clearHud();
        server.route(c.method, c.path, c.reply);
        fill(*page, "王小雨", "13912340231", "123456");
        size_t before = server.requestCount(c.path);
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(c.path) == before + 1 && delivered(); }));
        settle(0.2);
        EXPECT_TRUE(waitSettling([&] { return hudText() == c.shown; }, 3)) << hudText();
        EXPECT_EQ(nav->topViewController(), page);
        // Brings back the server's usual reply; with the failing fetch still in place the second
        // row would never reach the binding.
        server.removeRoute(c.method, c.path);
    }
}

TEST_F(ZAVOBindAliPayForCoinsViewControllerTest, ScreenshotOfABindingReadyToConfirm)
{
    signInWith(kMe, 500);
    auto page = openPage();
    fill(*page, "王小雨", "wang.xiaoyu@example.com", "864213");
    expectScreenshot("coins-bind-alipay");
}

} // namespace
