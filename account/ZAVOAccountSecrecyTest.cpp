// What the log sees of a registration, a password reset and a binding: no
// password, no code, no token, no whole phone number; and a typed password
// is drawn as dots.
#include "account/ZAVOAccountTestFixture.h"
#include "account/login/ZAVOBindPhoneViewController.h"
#include "account/login/ZAVOMobieRegistViewController.h"
#include "account/login/ZAVOModifyPasswordViewController.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "testsupport/LogLines.h"

namespace {

class ZAVOAccountSecrecyTest : public ZAVOAccountTestFixture {
protected:
    // The base set-up runs first because it registers the area's real screens; the recording of
    // the personal data page has to follow it. Log capture starts last, so the test reads what its
    // own steps log.
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        recordScreens({ "ZAVOPersonalDataViewController" });
        testsupport::LogLines::start();
    }
    // The hook goes before the base tear-down, which still drains the loop and runs the
    // count-downs out.
    void TearDown() override
    {
        platform::log::setHook(nullptr);
        ZAVOAccountTestFixture::TearDown();
    }
    static std::vector<std::string> lines() { return testsupport::LogLines::lines(); }
};

// Registration, password reset and phone binding run one after another under a single capture, and
// the lines are searched once at the end, so a leak from any of the three fails the test and
// prints its line.
TEST_F(ZAVOAccountSecrecyTest, TheLogSeesNoSecretAndNoWholeNumber)
{
    const std::string phone = "13912345678", password = "Pw-Secret-77", code = "975310";
    // Every request also logs through the client when it fails: make the
    // code requests fail once, in transport.
    server.route("POST", "/rest/authcode/send.json", std::vector<devservice::Reply> {
        devservice::Reply(500, "text/plain", "down"), devservice::Reply::envelope("null") });

    // Not a first launch: the window keeps this stack after the registration.
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    auto regist = open<ZAVOMobieRegistViewController>("ZAVOMobieRegistViewController");
    replaceText(*regist->mobileTextField(), phone);
    // The first tap meets the 500 reply, which puts a failed request in the log. Waiting for it to
    // be delivered keeps the second tap from overlapping it; that one gets the good reply and
    // starts the count-down at 30.
    tapView(*regist->reSendButton());
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount("/rest/authcode/send.json") == 1; }));
    tapView(*regist->reSendButton());
    ASSERT_TRUE(waitTitle(*regist->reSendButton(), "重新发送(30)"));
    replaceText(*regist->validTextField(), code);
    replaceText(*regist->passwordTextField(), password);
    EXPECT_EQ(regist->passwordTextField()->displayText().find(password), std::string::npos);
    // Lengths are compared in UTF-16 units because a dot can take several bytes in UTF-8. The
    // password is plain ASCII, so its size() of 12 is also its number of characters.
    EXPECT_EQ(platform::utf16Length(regist->passwordTextField()->displayText()), password.size()) << "one dot a character";
    tapView(*regist->registerButton());
    ASSERT_TRUE(waitSettling([&] { return !performedNamed("ZAVOPersonalDataViewController").empty() && delivered(); }));

    // Nothing is tapped for a code here: the page already has the number, and its count-down must
    // start by itself.
    auto reset = open<ZAVOModifyPasswordViewController>("ZAVOModifyPasswordViewController", { { "phoneNumber", phone } });
    ASSERT_TRUE(waitTitle(*reset->reSendButton(), "重新发送(30)"));
    replaceText(*reset->validTextField(), code);
    replaceText(*reset->passwordTextField(), password);
    tapView(*reset->doneButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount("/rest/user/phone/password.json") == 1 && delivered(); }));

    auto bind = open<ZAVOBindPhoneViewController>("ZAVOBindPhoneViewController", { { "bindType", int64_t(3) } });
    replaceText(*bind->phoneTextField(), phone);
    replaceText(*bind->validateTextField(), code);
    tapView(*bind->confirmButton());
    ASSERT_TRUE(waitSettling([&] { return server.requestCount("/rest/shopOrder/phone/valid.json") == 1 && delivered(); }));

    auto seen = lines();
    // With no captured lines the search below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    bool sawMasked = false;
    for (const auto& line : seen) {
        for (const std::string& secret : { phone, password, code, std::string("9abf7e56b74e25f59a1b8ba3e0891ec9"),
                 std::string("5f0c2a7d9e3b4c61a8d2e4f6b1c3d5e7") })
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // 13912345678 is masked as 139****5678, which keeps three digits in front and four behind.
        // One such line anywhere is enough.
        sawMasked |= line.find("139****5678") != std::string::npos;
    }
    EXPECT_TRUE(sawMasked) << "the pages log the masked number";
}

} // namespace
