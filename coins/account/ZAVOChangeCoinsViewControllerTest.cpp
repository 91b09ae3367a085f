/*
 * Exercises the exchange and cash-out forms with taps and typed text against the test server.
 * haveBalance gives the stored account and the profile reply the same balance, because the form
 * draws the first at once and is enabled by the second. An observer, registered for each test,
 * counts the finish notification and notes the HUD text and the time when it came. Routes replace
 * the server's replies and holds delay them. A route stays until it is replaced or removed, so
 * tests with several cases have to reset it between them.
 */
#include "coins/ZAVOCoinPagesTestFixture.h"
#include "coins/account/ZAVOCashCoinsViewController.h"
#include "coins/account/ZAVOChangeCoinsViewController.h"
#include "coins/account/ZAVOMyZACoinsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/text/Label.h"
#include "service/coins/UserPayExt.h"

namespace {

constexpr const char* kApplyCodePath = "/rest/authcode/zcoin/pay/apply.json";

class ZAVOChangeCoinsViewControllerTest : public ZAVOCoinPagesTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCoinPagesTestFixture::SetUp();
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOMyZACoinsViewController::kCashChangeFinishNotification,
            [this](const platform::Notification&) {
                // A count and not a flag, so that a second notification would be noticed.
                ++finished;
                // Taken inside the callback, since the HUD may have changed by the time the
                // waiting test looks.
                hudAtFinish = hudText();
                finishedAt = loop().now();
            });
    }
    void TearDown() override
    {
        // The callback captures this fixture; an observer left behind would write into a destroyed
        // object at the next notification.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ZAVOCoinPagesTestFixture::TearDown();
    }
    // The user with `zcoins`, as the profile the form asks for says too.
    void haveBalance(int32_t zcoins)
    {
        // Kept so that a test can change the balance behind the form's back.
        me = signInWith(kMe, zcoins);
        server.route("GET", kProfilePath,
            devservice::Reply::envelope(R"({"uid":100231,"nickname":"王小雨","zcoins":)" + std::to_string(zcoins) + "}"));
    }
    // The name picks the page and Page is the type it is returned as, so the base type also serves
    // for the cash-out page in the loops over both forms.
    template<typename Page = ZAVOChangeCoinsViewController>
    std::shared_ptr<Page> openForm(const char* name = "ZAVOChangeCoinsViewController")
    {
        auto page = open<Page>(name);
        settleAll();
        return page;
    }
    void fill(ZAVOChangeCoinsViewController& page, const std::string& amount, const std::string& code)
    {
        // Typing runs the form's own handler, so the field may end up with less than was passed:
        // 150 with a balance of 100 leaves 100.
        replaceText(*page.coinsNumberTextField(), amount);
        replaceText(*page.validateTextField(), code);
        closeKeyboard();
    }
    static std::string balanceText(const ZAVOChangeCoinsViewController& page)
    {
        // The form draws its balance line as attributed text; the plain text is a fallback.
        return page.coinsLabel()->attributedText() ? page.coinsLabel()->attributedText()->string() : page.coinsLabel()->text();
    }

    Account::Ptr me;
    int finished = 0;
    // What the HUD said when the notification came.
    std::string hudAtFinish;
    // When the result showed: the tap's settling may already have run past it.
    double finishedAt = 0;
};

TEST_F(ZAVOChangeCoinsViewControllerTest, TheAmountFollowsTheBalanceWhileTyped)
{
    // With no coins 50 becomes 0, and 800 is cut to the balance of 500. So is a number too large
    // for 64 bits, which must not overflow into something smaller. 320 fits and stays, and
    // full-width digits stay in the field but count as 0.
    const struct {
        int32_t balance;
        const char* typed;
        const char* field;
        const char* mirror;
    } cases[] = {
        { 0, "50", "0", "0" },
        { 500, "800", "500", "500" },
        { 500, "99999999999999999999999", "500", "500" },
        { 500, "320", "320", "320" },
        { 500, "１２", "１２", "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        haveBalance(c.balance);
        auto page = openForm();
        EXPECT_EQ(balanceText(*page), "我的禾币: " + std::to_string(c.balance));
        replaceText(*page->coinsNumberTextField(), c.typed);
        EXPECT_EQ(page->coinsNumberTextField()->text(), c.field);
        EXPECT_EQ(page->factCoinsLabel()->text(), c.mirror);
        // Leaves the stack at its root, so the next balance meets a newly built form.
        nav->popToRootViewController(false);
        settle();
    }
}

// The number pad is just the keyboard offered; the checks on confirming still have to deal with
// other characters, which the next test feeds in.
TEST_F(ZAVOChangeCoinsViewControllerTest, AmountsAndCodesOpenTheNumberPad)
{
    haveBalance(500);
    for (const char* name : { "ZAVOChangeCoinsViewController", "ZAVOCashCoinsViewController" }) {
        SCOPED_TRACE(name);
        auto page = openForm(name);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->coinsNumberTextField()->keyboardType(), ui::KeyboardType::NumberPad);
        EXPECT_EQ(page->validateTextField()->keyboardType(), ui::KeyboardType::NumberPad);
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOChangeCoinsViewControllerTest, TheConfirmChecksRunInOrderAndSendNothing)
{
    haveBalance(500);
    auto page = openForm();
    // The colour in these rows goes by the code's length of six: an empty amount still shows
    // green, while five or seven characters do not. The last code is green but refused, as its
    // sixth character is a full-width mark. Among the amounts, 0 is refused as nothing to exchange
    // and 007 for its leading zeros.
    const struct {
        const char* amount;
        const char* code;
        const char* message;
        bool green;
    } cases[] = {
        { "", "123456", "请输入要兑换的禾币数!", true },
        { "0", "123456", "请输入正确的禾币数!", true },
        { "007", "123456", "请输入正确的禾币数!", true },
        { "１２", "123456", "请输入正确的禾币数!", true },
        { "100", "12345", "请输入6位验证码!", false },
        { "100", "1234567", "请输入6位验证码!", false },
        { "100", "12345！", "请输入6位验证码!", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " / " + c.code);
        fill(*page, c.amount, c.code);
        EXPECT_EQ(page->confirmButton()->backgroundColor(),
            c.green ? ZAVOCoinsFormViewController::readyColor() : ZAVOCoinsFormViewController::waitingColor());
        // Grey does not disable the button here: the tap still goes through and the alert says
        // what is wrong.
        tapView(*page->confirmButton());
        EXPECT_EQ(takeAlert(), c.message);
    }
    // Checked once after the loop, which covers all the rows.
    EXPECT_EQ(server.requestCount(kApplyPath), 0u);
    EXPECT_EQ(finished, 0);
}

TEST_F(ZAVOChangeCoinsViewControllerTest, AFallenBalanceRefusesTheTypedAmount)
{
    haveBalance(500);
    auto page = openForm();
    fill(*page, "300", "123456");
    // Set on the account with no editing event, so the field keeps 300 while the balance is 200.
    // The check on confirming has to catch it.
    me->setZcoins(200); // the profile came late with less
    tapView(*page->confirmButton());
    EXPECT_EQ(takeAlert(), "请输入正确的禾币数!");
    EXPECT_EQ(server.requestCount(kApplyPath), 0u);
}

// While the balance loads nothing of the form is offered, and it looks so:
// "获取验证码" grey and deaf to a tap; once the balance came it is green and
// asks for a code.
TEST_F(ZAVOChangeCoinsViewControllerTest, WhileTheBalanceLoadsTheCodeButtonIsGreyAndAsksNothing)
{
    haveBalance(500);
    // Held before the page opens, because the form asks for the profile while it is being built.
    server.hold("GET", kProfilePath);
    auto page = open<ZAVOChangeCoinsViewController>("ZAVOChangeCoinsViewController");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    auto& code = *page->codeButton();
    EXPECT_EQ(code.titleLabel()->text(), "获取验证码");
    EXPECT_EQ(code.backgroundColor(), ZAVOCoinsFormViewController::waitingColor());
    tapView(code);
    EXPECT_EQ(server.requestCount(kApplyCodePath), 0u);

    server.releaseAll();
    settleAll();
    EXPECT_EQ(code.backgroundColor(), ZAVOCoinsFormViewController::readyColor());
    // The same button now sends, so its silence above came from the loading and not from a tap
    // that missed.
    tapView(code);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kApplyCodePath) == 1; }));
}

TEST_F(ZAVOChangeCoinsViewControllerTest, TheCodeButtonCountsDownAndIgnoresTapsMeanwhile)
{
    haveBalance(500);
    auto page = openForm();
    auto button = page->codeButton();
    // The reply is held so the count-down starts while it is watched.
    server.hold("POST", kApplyCodePath);
    tapView(*button);
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    server.releaseAll();
    ASSERT_TRUE(waitTitle(*button, "重新发送(30)"));
    EXPECT_EQ(server.requestCount(kApplyCodePath), 1u);
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // Its effect is judged after the count-down, where the request count must still be 1.
    tapView(*button);
    for (int left = 29; left >= 1; --left) {
        char title[32];
        // Two digits throughout: nine seconds left reads 重新发送(09). Waiting for each title in turn
        // shows that the count goes down one by one.
        std::snprintf(title, sizeof title, "重新发送(%02d)", left);
        ASSERT_TRUE(waitTitle(*button, title)) << title;
    }
    ASSERT_TRUE(waitTitle(*button, "获取验证码"));
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(server.requestCount(kApplyCodePath), 1u) << "taps while counting send nothing";
    // Once the count has ended the button works again, and a second request goes out.
    tapView(*button);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kApplyCodePath) == 2; }));
}

TEST_F(ZAVOChangeCoinsViewControllerTest, AFailedCodeRequestStartsNoCountDown)
{
    haveBalance(500);
    server.route("POST", kApplyCodePath, devservice::Reply::envelope("null", -1033));
    auto page = openForm();
    tapView(*page->codeButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "获取验证码次数过多"; }));
    // Long enough for a count-down to have changed the title, had one been started.
    settle(2);
    EXPECT_EQ(page->codeButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(page->codeButton()->isUserInteractionEnabled());
}

TEST_F(ZAVOChangeCoinsViewControllerTest, SuccessLowersTheBalanceNotifiesAndReturnsToTheAccountPage)
{
    haveBalance(500);
    // The second round puts the phone binding page between the account page and the form, so the
    // return has to go past it and not just one page back.
    for (bool bindingBetween : { false, true }) {
        SCOPED_TRACE(bindingBetween);
        finished = 0;
        auto account = open<ZAVOMyZACoinsViewController>("ZAVOMyZACoinsViewController");
        settleAll();
        if (bindingBetween)
            router().open("ZAVOBindPhoneViewController", {}, ZAVOViewControllerTransManage::Opening::Push, true);
        auto page = openForm();
        // Letters are accepted in the code as long as there are six characters.
        fill(*page, "120", "a1B2c3");
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return finished == 1; }));
        const double shownAt = finishedAt;
        auto sent = server.lastRequest(kApplyPath);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->method, "GET");
        EXPECT_EQ(sent->param("count"), "120");
        EXPECT_EQ(sent->param("type"), "-2");
        EXPECT_EQ(sent->param("codeStr"), "a1B2c3");
        // 500 less 120. The test still holds the page, so its label can be read even after it has
        // left the stack.
        EXPECT_EQ(balanceText(*page), "我的禾币: 380");
        EXPECT_EQ(hudAtFinish, "兑换成功!");
        // Back on the account page, the result is still there to be read.
        ASSERT_TRUE(waitSettling([&] { return nav->topViewController() == account && !nav->isTransitioning(); }));
        EXPECT_EQ(hudText(), "兑换成功!");
        // The account page reloads under it; the result keeps its time.
        ASSERT_TRUE(loop().runUntil([&] { return delivered(); }));
        // Waits until 1.2 seconds after the result appeared. The steps before may have used up
        // that time already, and the lower bound keeps the wait from going negative.
        settle(std::max(0.0, shownAt + 1.2 - loop().now()));
        EXPECT_EQ(hudText(), "兑换成功!") << "still readable over the account page";
        settleAll();
        EXPECT_EQ(nav->topViewController(), account);
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOChangeCoinsViewControllerTest, FailuresKeepThePageAndItsFields)
{
    haveBalance(500);
    // The first code has a message of its own; for the second the HUD is expected to end up empty.
    const struct {
        devservice::Reply reply;
        const char* shown;
    } cases[] = {
        { devservice::Reply::envelope("null", -1032), "验证码错误" },
        { devservice::Reply::envelope("null", -7777), "" },
    };
    auto page = openForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // A message left from the row before could otherwise be taken for this one's.
        clearHud();
        server.route("GET", kApplyPath, c.reply);
        fill(*page, "120", "123456");
        size_t before = server.requestCount(kApplyPath);
        tapView(*page->confirmButton());
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kApplyPath) == before + 1 && delivered(); }));
        // Needed for the row that expects no text: an empty HUD would satisfy the next wait at
        // once, before a late message could show.
        settle(0.2);
        EXPECT_TRUE(waitSettling([&] { return hudText() == c.shown; }, 3)) << hudText();
        EXPECT_EQ(nav->topViewController(), page);
        // The fields stay as typed, so that after a refused code she can correct it without
        // entering the amount again.
        EXPECT_EQ(page->coinsNumberTextField()->text(), "120");
        EXPECT_EQ(page->validateTextField()->text(), "123456");
        EXPECT_EQ(balanceText(*page), "我的禾币: 500");
    }
    // The sample service refuses the code 000000.
    server.removeRoute("GET", kApplyPath);
    clearHud();
    fill(*page, "120", "000000");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return hudText() == "验证码错误"; }));
    // The counter was not reset in this test, so it speaks for all three failures.
    EXPECT_EQ(finished, 0);
}

// A reply whose code is not a whole number is a failure: the exchange and
// the cash-out say "网络不给力", keep the balance and notify nothing.
TEST_F(ZAVOChangeCoinsViewControllerTest, ACodeThatIsNoWholeNumberIsAFailure)
{
    haveBalance(500);
    // With a payout row stored, the cash-out page opens without asking for one, and both forms
    // start out alike.
    auto payExt = context().insert<UserPayExt>();
    payExt->setUid(kMe);
    payExt->setAccount("wang.xiaoyu@example.com");
    // Each entry is pasted into the JSON as it stands, so the inner quotes make strings and the
    // bare ones are other kinds of value. 0.5 and -0.9 are there because a plain conversion to an
    // integer would cut both to 0.
    const char* codes[] = { R"("fail")", R"("E1032")", R"("-")", R"("")", "null", "[]", "{}", "false", "0.5", "-0.9",
        R"("0.7")", R"(" 0x1")" };
    for (const char* form : { "ZAVOChangeCoinsViewController", "ZAVOCashCoinsViewController" }) {
        auto page = openForm(form);
        ASSERT_TRUE(page);
        for (const char* code : codes) {
            SCOPED_TRACE(std::string(form) + " " + code);
            clearHud();
            server.route("GET", kApplyPath, devservice::Reply::json(std::string(R"({"result":null,"code":)") + code + "}"));
            // 200 is within the balance of 500 and above the cash-out minimum of 120, so both
            // forms get as far as sending.
            fill(*page, "200", "123456");
            size_t before = server.requestCount(kApplyPath);
            tapView(*page->confirmButton());
            ASSERT_TRUE(waitSettling([&] { return server.requestCount(kApplyPath) == before + 1 && delivered(); }));
            EXPECT_TRUE(waitSettling([&] { return hudText() == "网络不给力"; }, 3)) << hudText();
            EXPECT_EQ(nav->topViewController(), page);
            EXPECT_EQ(balanceText(*page), "我的禾币: 500");
            EXPECT_EQ(finished, 0);
        }
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOChangeCoinsViewControllerTest, ADoubleTapAppliesOnce)
{
    haveBalance(500);
    auto page = openForm();
    // Holding the reply makes sure that the second tap falls while the first application is
    // running.
    server.hold("GET", kApplyPath);
    fill(*page, "120", "123456");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->confirmButton());
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return finished == 1 && delivered(); }));
    // Gives a second application time to arrive before the requests are counted.
    settle();
    EXPECT_EQ(server.requestCount(kApplyPath), 1u);
}

TEST_F(ZAVOChangeCoinsViewControllerTest, TheBackButtonReturnsToTheAccountPage)
{
    haveBalance(500);
    auto account = open<ZAVOMyZACoinsViewController>("ZAVOMyZACoinsViewController");
    // Lies between the account page and the form, so back must go past it to pass.
    router().open("ZAVOBindPhoneViewController", {}, ZAVOViewControllerTransManage::Opening::Push, true);
    for (const char* name : { "ZAVOChangeCoinsViewController", "ZAVOCashCoinsViewController", "ZAVOBindAliPayForCoinsViewController" }) {
        SCOPED_TRACE(name);
        // Opened as the shared base type, which is enough to reach the title bar of all three
        // pages.
        auto page = open<ZAVOCoinsFormViewController>(name);
        ASSERT_TRUE(page);
        tapView(*page->titleView()->leftButton());
        settle();
        EXPECT_EQ(nav->topViewController(), account);
        // Going back removed the phone page too, so it is pushed again for the next form.
        router().open("ZAVOBindPhoneViewController", {}, ZAVOViewControllerTransManage::Opening::Push, true);
        settle();
    }
}

TEST_F(ZAVOChangeCoinsViewControllerTest, WithoutTheAccountPageBeneathBackGoesToThePageBelow)
{
    // The binding opened from elsewhere leads to the cash-out: back goes
    // back rather than nowhere.
    haveBalance(500);
    auto below = open<ZAVOCoinsFormViewController>("ZAVOBindAliPayForCoinsViewController");
    ASSERT_TRUE(below);
    auto page = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    ASSERT_TRUE(page);
    tapView(*page->titleView()->leftButton());
    settle();
    EXPECT_EQ(nav->topViewController(), below);
    tapView(*below->titleView()->leftButton());
    settle();
    // The binding page has no account page beneath it either, so its back button also just leaves
    // the page.
    EXPECT_NE(nav->topViewController(), below);
}

TEST_F(ZAVOChangeCoinsViewControllerTest, ACashOutOpenedBeforeThePayoutDataWasFetchedNamesTheAccount)
{
    haveBalance(500);
    // A stored row would make the page skip the fetch that this test is about.
    ASSERT_FALSE(UserPayExt::curUserPayExt());
    auto page = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    ASSERT_TRUE(page);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kPayDataPath) == 1 && delivered(); }));
    settle();
    // The line break in the searched text makes sure that the account is there in full and ends
    // its line.
    EXPECT_NE(page->hintLabel()->text().find("您的收款支付宝账户为: wang.xiaoyu@example.com\r\n"), std::string::npos)
        << page->hintLabel()->text();
    // Whole: the minimum's line, the account and the terms.
    EXPECT_LE(page->hintLabel()->height(), 120);
    // The label must be at least as high as its text needs at this width; the half point allows
    // for rounding.
    EXPECT_GE(page->hintLabel()->height() + 0.5, page->hintLabel()->sizeThatFits({ page->hintLabel()->width(), 0 }).height);
}

TEST_F(ZAVOChangeCoinsViewControllerTest, CashOutNeedsAtLeast120AndShowsTheBoundAccount)
{
    haveBalance(500);
    auto payExt = context().insert<UserPayExt>();
    payExt->setUid(kMe);
    payExt->setCashPhone("13912340231");
    payExt->setAccount("wang.xiaoyu@example.com");
    auto page = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    EXPECT_EQ(page->titleView()->title(), "兑换集分宝");
    EXPECT_EQ(page->coinsPromptLabel()->text(), " 集分宝");
    EXPECT_NE(page->hintLabel()->text().find("您的收款支付宝账户为: wang.xiaoyu@example.com\r\n"), std::string::npos);
    // The minimum is named before any try.
    EXPECT_NE(page->hintLabel()->text().find("每次至少兑换120禾币."), std::string::npos);

    // Within the balance of 500, so the minimum alone can refuse it.
    fill(*page, "119", "123456");
    tapView(*page->confirmButton());
    EXPECT_EQ(takeAlert(), "请输大于等于120的禾币数!");
    EXPECT_EQ(server.requestCount(kApplyPath), 0u);

    // The service's own minimum: the same alert, no HUD message.
    server.route("GET", kApplyPath, devservice::Reply::envelope("null", -1041));
    // 120 passes the local check, so this refusal has to come from the service.
    fill(*page, "120", "123456");
    tapView(*page->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kApplyPath) == 1 && delivered(); }));
    EXPECT_EQ(server.lastRequest(kApplyPath)->param("type"), "-1");
    EXPECT_EQ(takeAlert(), "请输大于等于120的禾币数!");
    // The loading HUD must be gone as well, not just free of an error message.
    EXPECT_EQ(hudText(), "");
    EXPECT_EQ(finished, 0);

    server.removeRoute("GET", kApplyPath);
    // Pushed so that the second cash-out page has an account page beneath it to return to.
    auto account = open<ZAVOMyZACoinsViewController>("ZAVOMyZACoinsViewController");
    (void)account;
    auto second = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    fill(*second, "200", "123456");
    tapView(*second->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return finished == 1; }));
    EXPECT_EQ(balanceText(*second), "我的禾币: 300");
}

TEST_F(ZAVOChangeCoinsViewControllerTest, WithoutPayoutDataTheHintNamesNoAccount)
{
    haveBalance(100);
    // An answer without a row, not a failure: the form is still offered, and the hint ends its
    // sentence after the colon.
    server.route("GET", kPayDataPath, devservice::Reply::envelope("null"));
    auto page = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    EXPECT_NE(page->hintLabel()->text().find("您的收款支付宝账户为: \r\n"), std::string::npos);
    // Below the minimum every amount is held to the balance.
    fill(*page, "150", "123456");
    // 150 is cut to the balance of 100. That passes the balance check and then fails the minimum,
    // so with fewer than 120 coins no amount gets through.
    EXPECT_EQ(page->coinsNumberTextField()->text(), "100");
    tapView(*page->confirmButton());
    EXPECT_EQ(takeAlert(), "请输大于等于120的禾币数!");
}

// What the cash-out needs (the payout account, the balance) that did not
// come is a failure over the form with "点击重试" whole on screen: no
// "我的禾币: 0" to exchange from, no account-less hint, nothing of the form
// to tap. The retry shows that it loads and brings the form.
TEST_F(ZAVOChangeCoinsViewControllerTest, WhatTheCashOutNeedsThatDidNotComeIsAFailureWithARetry)
{
    haveBalance(500);
    // The first round fails the payout data and the second the profile, while the other request
    // succeeds; one missing part is enough to cover the form.
    for (const char* path : { kPayDataPath, kProfilePath }) {
        SCOPED_TRACE(path);
        me->setZcoins(0); // what a balance never fetched shows
        // The retry of the first round stored a row; without this the second round would open with
        // the account already known.
        context().truncate<UserPayExt>();
        server.route("GET", path, devservice::Reply(503, "text/plain", ""));
        auto page = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
        ASSERT_TRUE(page);
        auto* failure = expectFailureToldWithRetry(*page);
        ASSERT_TRUE(failure);
        // The failure lies over the form and has to catch the touches meant for the controls
        // beneath.
        EXPECT_FALSE(tapReaches(*page->confirmButton()));
        EXPECT_FALSE(tapReaches(*page->coinsNumberTextField()));

        // The profile route set by haveBalance was replaced by the 503, so it is written again
        // with the 500 coins expected below. For the payout data, removing the route brings back
        // the server's own reply.
        if (std::string(path) == kProfilePath)
            server.route("GET", kProfilePath, devservice::Reply::envelope(R"({"uid":100231,"nickname":"王小雨","zcoins":500})"));
        else
            server.removeRoute("GET", path);
        // Held so that the loading HUD can be seen before the answer takes it away.
        server.hold("GET", path);
        tapView(*failure->retryButton());
        EXPECT_EQ(hudText(), "加载中");
        server.releaseAll();
        settleAll();
        EXPECT_FALSE(shownFailure(*page));
        EXPECT_EQ(balanceText(*page), "我的禾币: 500");
        EXPECT_NE(page->hintLabel()->text().find("您的收款支付宝账户为: wang.xiaoyu@example.com\r\n"), std::string::npos);
        EXPECT_EQ(hudText(), "");
        EXPECT_TRUE(tapReaches(*page->confirmButton()));
        nav->popViewController(false);
        settleAll();
    }
}

TEST_F(ZAVOChangeCoinsViewControllerTest, ScreenshotsOfTheExchangeCountingDownAndTheCashOut)
{
    haveBalance(860);
    auto page = openForm();
    replaceText(*page->coinsNumberTextField(), "500");
    server.hold("POST", kApplyCodePath);
    tapView(*page->codeButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    server.releaseAll();
    ASSERT_TRUE(waitTitle(*page->codeButton(), "重新发送(30)"));
    replaceText(*page->validateTextField(), "483920");
    closeKeyboard();
    // Waiting for a fixed number makes the picture the same on every run.
    ASSERT_TRUE(waitTitle(*page->codeButton(), "重新发送(28)"));
    // Keeps a message left on the HUD out of the picture.
    clearHud();
    expectScreenshot("coins-exchange-counting");

    nav->popToRootViewController(false);
    // Stored before the page opens, so the hint names the account from the start.
    auto payExt = context().insert<UserPayExt>();
    payExt->setUid(kMe);
    payExt->setCashPhone("13912340231");
    payExt->setAccount("wang.xiaoyu@example.com");
    auto cash = openForm<ZAVOCashCoinsViewController>("ZAVOCashCoinsViewController");
    replaceText(*cash->coinsNumberTextField(), "300");
    closeKeyboard();
    expectScreenshot("coins-cash-out");
}

} // namespace
