#include "coins/ZAVOCoinPagesTestFixture.h"
#include "coins/account/ZAVOBindAliPayForCoinsViewController.h"
#include "coins/account/ZAVOChangeCoinsViewController.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "service/coins/Gift.h"
#include "testsupport/LogLines.h"

namespace {

class ZAVOCoinPagesSecrecyTest : public ZAVOCoinPagesTestFixture {};

// A code, an application, a binding and an exchange, each sent, and also
// refused by a service that is gone (a transport failure logs the request):
// the log never holds the code, the whole account or number, the holder's
// or receiver's name or the street.
TEST_F(ZAVOCoinPagesSecrecyTest, TheLogHoldsNoCodeAccountNumberNameOrStreet)
{
    auto me = signInWith(kMe, 500, 5000);
    testsupport::LogLines::start();
    // The order matters: the 502 routes are added in the second pass and not taken back, so the
    // normal replies have to come first.
    for (bool serviceGone : { false, true }) {
        SCOPED_TRACE(serviceGone);
        if (serviceGone) {
            for (const char* path : { kApplyPath, kBindPath, kOrderPath, "/rest/receiverAddress/address/set.json" })
                server.route("*", path, devservice::Reply::json("<html>", 502));
        }
        auto exchange = open<ZAVOChangeCoinsViewController>("ZAVOChangeCoinsViewController");
        settleAll();
        tapView(*exchange->codeButton());
        // 120 stays within the 500 app coins given at sign-in, so the balance does not stand in
        // the way of the request.
        replaceText(*exchange->coinsNumberTextField(), "120");
        replaceText(*exchange->validateTextField(), "Q7W8E9");
        closeKeyboard();
        tapView(*exchange->confirmButton());
        settleAll();
        nav->popToRootViewController(false);

        auto bind = open<ZAVOBindAliPayForCoinsViewController>("ZAVOBindAliPayForCoinsViewController");
        settleAll();
        replaceText(*bind->nameTextField(), "王小雨");
        replaceText(*bind->aliPayTextField(), "xiaoyu.secret@example.com");
        replaceText(*bind->validateTextField(), "K5L6M7");
        closeKeyboard();
        tapView(*bind->confirmButton());
        settleAll();
        nav->popToRootViewController(false);

        auto gift = context().insert<Gift>();
        // The id has to match the "giftIds" argument below, since the page is opened without a
        // gift array and is given ids only.
        gift->setGiftId(12);
        gift->setPrice(300);
        gift->setIsSelected(true);
        auto page = open<ZAVOReceiveAddressViewController>("ZAVOReceiveAddressViewController", { { "giftIds", std::string("12") } });
        settleAll();
        replaceText(*page->field(ZAVOReceiveAddressViewController::kNameTag), "李秘密");
        replaceText(*page->field(ZAVOReceiveAddressViewController::kMobileTag), "13987654321");
        replaceText(*page->field(ZAVOReceiveAddressViewController::kZipTag), "310012");
        page->field(ZAVOReceiveAddressViewController::kRegionTag)->setText("浙江省-杭州市-西湖区");
        replaceText(*page->field(ZAVOReceiveAddressViewController::kStreetTag), "隐秘街 42 号");
        closeKeyboard();
        tapView(*page->confirmButton());
        // The confirming alert is optional here; when none shows, the test goes straight on to
        // waiting for replies.
        if (auto alert = currentAlert())
            tapAlertAction(*alert, "确定");
        settleAll();
        nav->popToRootViewController(false);
        settle();
    }
    // Capturing ends before the lines are read, so nothing is added to them during the search.
    platform::log::setHook(nullptr);
    // Without these counts the search could pass simply because no request was sent and nothing
    // was logged.
    EXPECT_GE(server.requestCount(kApplyPath), 1u);
    EXPECT_GE(server.requestCount(kBindPath), 1u);
    EXPECT_GE(server.requestCount(kOrderPath), 1u);

    for (const std::string& line : testsupport::LogLines::lines()) {
        // Fragments are searched for, so a partly shortened value is still found. The
        // percent-encoded entries catch text logged in its encoded request form, where the plain
        // characters would not match.
        for (const char* secret : { "Q7W8E9", "K5L6M7", "xiaoyu.secret", "王小雨", "李秘密", "13987654321", "13912340231",
                 "隐秘街", "%E9%9A%90", "%E6%9D%8E" })
            EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in " << line;
    }
}

} // namespace
