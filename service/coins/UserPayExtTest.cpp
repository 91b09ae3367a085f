// The payout data through the app's own calls against the service stand-in
// with its memory on: a new account asks a code and binds a phone with it,
// then an Alipay account with the code texted to that phone, and each fetch
// after stores what she bound, the phone and the account in one row of hers.
// Money moves only with a code texted to the phone bound: a change of that
// phone, and each 禾币 exchange or cash-out, once.
#include "service/account/Account.h"
#include "service/coins/UserPayExt.h"
#include "service/coins/ZCoinsPay.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"

#include <gtest/gtest.h>

#include <string>

using entitytest::context;
using entitytest::Outcome;

namespace {

const int32_t kNewAccount = 230555; // no sample binding of her own

class UserPayExtTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &m_accounts);
        Account::initUserDefaultWithUid(kNewAccount, m_accounts->sessions()->issue(kNewAccount));
    }

    void run(Outcome& o)
    {
        ASSERT_TRUE(wait([&] { return o.done(); }));
        ASSERT_EQ(o.failures, 0) << (o.error ? o.error->localizedDescription() : "");
    }
    // Her payout data as the service answers it now (null: none usable).
    UserPayExt::Ptr fetched()
    {
        Outcome o;
        UserPayExt::Ptr payExt;
        UserPayExt::retrieveUserPayExtWithUid(kNewAccount, o.into(payExt), o.failure());
        run(o);
        return payExt;
    }

    // The code the stand-in texted to `phone` (as its console shows it).
    std::string textedTo(const std::string& phone) { return m_accounts->logins()->codeSentTo(phone).value_or("000000"); }
    static std::string otherThan(const std::string& code) { return code == "111111" ? "222222" : "111111"; }

    std::shared_ptr<devservice::AccountState> m_accounts;
};

TEST_F(UserPayExtTest, ANewAccountsPhoneAndAlipayBindingAreHerOneRow)
{
    EXPECT_FALSE(fetched()) << "no binding yet, and not another buyer's";

    Outcome phoneCode;
    UserPayExt::retrieveValidateCodeWithPhoneNumber("13600001111", phoneCode.success(), phoneCode.failure());
    run(phoneCode);
    Outcome wrong;
    UserPayExt::retrieveBindPhoneWithPhoneNumber("13600001111", otherThan(textedTo("13600001111")), wrong.success(), wrong.failure());
    ASSERT_TRUE(wait([&] { return wrong.done(); }));
    EXPECT_EQ(wrong.failures, 1) << "a code not texted binds nothing";
    EXPECT_FALSE(fetched());

    Outcome phone;
    UserPayExt::retrieveBindPhoneWithPhoneNumber("13600001111", textedTo("13600001111"), phone.success(), phone.failure());
    run(phone);
    auto bound = fetched();
    ASSERT_TRUE(bound) << "the phone just bound makes her payout data usable";
    EXPECT_EQ(bound->cashPhone(), "13600001111");
    EXPECT_EQ(bound->account(), "") << "no account of another's";
    EXPECT_EQ(bound->accountName(), "");

    Outcome alipayCode;
    UserPayExt::retrieveAliPayValidateCodeSuccess(alipayCode.success(), alipayCode.failure());
    run(alipayCode);
    Outcome alipay;
    UserPayExt::retrieveBindAliPayWithValidateCode(textedTo("13600001111"), "mama@example.com", "周敏", alipay.success(), alipay.failure());
    run(alipay);
    bound = fetched();
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->cashPhone(), "13600001111") << "binding the account keeps the phone";
    EXPECT_EQ(bound->account(), "mama@example.com");
    EXPECT_EQ(bound->accountName(), "周敏");
    EXPECT_EQ(context().count<UserPayExt>(), 1u) << "one row of hers";
}

TEST_F(UserPayExtTest, AChangeOfTheBoundPhoneTakesTheCodeTextedToThePhoneBound)
{
    Outcome firstCode;
    UserPayExt::retrieveValidateCodeWithPhoneNumber("13600001111", firstCode.success(), firstCode.failure());
    run(firstCode);
    Outcome first;
    UserPayExt::retrieveBindPhoneWithPhoneNumber("13600001111", textedTo("13600001111"), first.success(), first.failure());
    run(first);

    Outcome changeCode;
    UserPayExt::retrieveValidateCodeWithPhoneNumber("13600002222", changeCode.success(), changeCode.failure());
    run(changeCode);
    EXPECT_FALSE(m_accounts->logins()->codeSentTo("13600002222")) << "nothing texted to the new phone";
    Outcome wrong;
    UserPayExt::retrieveBindPhoneWithPhoneNumber("13600002222", otherThan(textedTo("13600001111")), wrong.success(), wrong.failure());
    ASSERT_TRUE(wait([&] { return wrong.done(); }));
    EXPECT_EQ(wrong.failures, 1);
    EXPECT_EQ(fetched()->cashPhone(), "13600001111");
    Outcome change;
    UserPayExt::retrieveBindPhoneWithPhoneNumber("13600002222", textedTo("13600001111"), change.success(), change.failure());
    run(change);
    EXPECT_EQ(fetched()->cashPhone(), "13600002222");
}

TEST_F(UserPayExtTest, AnExchangeTakesTheCodeTextedToHerPaymentPhoneOnce)
{
    const int32_t demo = 100231; // 120 禾币, her payment phone 13912340231
    Account::initUserDefaultWithUid(demo, m_accounts->sessions()->issue(demo));
    auto exchange = [&](const std::string& code) {
        Outcome o;
        ZCoinsPay::retrieveCashOrChangeWithCountNumber(10, ZCoinsPay::kExchange, code, o.success(), o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o.failures == 0;
    };
    EXPECT_FALSE(exchange("123456")) << "a code nobody texted";
    Outcome code;
    UserPayExt::retrieveCashOrChangeValidateCodeSuccess(code.success(), code.failure());
    run(code);
    const std::string texted = textedTo("13912340231");
    EXPECT_TRUE(exchange(texted));
    EXPECT_FALSE(exchange(texted)) << "once";
}

} // namespace
