/*
 * Checks the typed-text rules of the coin forms with tables of inputs and expected results, next
 * to the two checks the forms take from elsewhere: the positive-number pattern and the
 * text-message code. The rows sit mostly on the edges of a rule, such as one digit too many, a
 * balance met exactly or full-width digits. The checks are non-fatal and name the failing input,
 * so one bad row does not hide the others.
 */
#include "coins/ZAVOCoinsInput.h"

#include "frame/base/ZAVOBaseViewController.h"
#include "service/shop/ZAVOShopRequest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ZAVOCoinsInputTest, MobileNumbers)
{
    // The accepted rows take one prefix from each branch of the second digit, and the refused ones
    // their neighbours: 148 beside 147, 154 beside 150, 181 and 184 beside 180 and 189. Full-width
    // digits take three bytes each in UTF-8, so eleven of them already fail on length.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "13800138000", true },
        { "14700138000", true },
        { "15000138000", true },
        { "17012345678", true },
        { "18012345678", true },
        { "18912345678", true },
        { "14800138000", false },
        { "15400138000", false },
        { "18100138000", false },
        { "18412345678", false },
        { "1380013800", false }, // 10 digits
        { "138001380001", false }, // 12 digits
        { "１３８００１３８０００", false }, // full-width digits
        { "1380013800０", false },
        { "138 0013 800", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOCoinsInput::isMobileNumber(c.text), c.ok) << c.text;
}

TEST(ZAVOCoinsInputTest, PostalCodes)
{
    // "31000a" has the right length and is refused for its letter; the other refused rows fail on
    // their byte count.
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        { "310000", true }, { "000000", true }, { "31000", false }, { "3100000", false }, { "31000a", false },
        { "３１００００", false }, { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOCoinsInput::isZipCode(c.text), c.ok) << c.text;
}

TEST(ZAVOCoinsInputTest, RegionTextsSplitAndJoin)
{
    using Region = ZAVOCoinsInput::Region;
    // `shownAgain` is the text joined from the parts, which need not equal the input: a single
    // part is shown twice, a fourth part is lost, and an empty middle part takes its "-" with it.
    const struct {
        const char* text;
        Region parts;
        const char* shownAgain;
    } cases[] = {
        { "北京市", { "北京市", "北京市", "北京市" }, "北京市-北京市" },
        { "上海市-黄浦区", { "上海市", "黄浦区", "黄浦区" }, "上海市-黄浦区" },
        { "浙江省-杭州市-西湖区", { "浙江省", "杭州市", "西湖区" }, "浙江省-杭州市-西湖区" },
        { "浙江省-杭州市-西湖区-文新街道", { "浙江省", "杭州市", "西湖区" }, "浙江省-杭州市-西湖区" },
        { "浙江省--西湖区", { "浙江省", "", "西湖区" }, "浙江省-西湖区" },
        { "", { "", "", "" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Region region = ZAVOCoinsInput::regionFromText(c.text);
        EXPECT_EQ(region, c.parts);
        EXPECT_EQ(ZAVOCoinsInput::textOfRegion(region), c.shownAgain);
    }
}

TEST(ZAVOCoinsInputTest, AmountsAreAsciiWholeNumbersHeldToTheBalance)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // `value` and `positive` are separate because the two readers differ: "007" and "12a" give 7
    // and 12 but do not count as positive numbers. The last two rows stand on either side of the
    // 64-bit limit, and both give the maximum, one exactly and one by saturating.
    const struct {
        const char* text;
        int64_t value;
        bool positive;
    } values[] = {
        { "", 0, false }, { "0", 0, false }, { "007", 7, false }, { "120", 120, true }, { "12a", 12, false },
        { "１２", 0, false }, { "-5", 0, false }, { "99999999999999999999999", kMax, true },
        { "9223372036854775807", kMax, true }, { "9223372036854775808", kMax, true },
    };
    for (const auto& c : values) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZAVOCoinsInput::amountValue(c.text), c.value);
        EXPECT_EQ(ZAVOBaseViewController::checkPositiveNumber(c.text), c.positive);
    }

    // `replaced` and `accepted` are not opposites: empty text is left as typed but may not be
    // sent. 500 of 500 is still accepted, while 501 is held to 500 and refused.
    const struct {
        const char* text;
        int64_t balance;
        int64_t mirrored;
        bool replaced;
        bool accepted;
    } mirrors[] = {
        { "50", 0, 0, true, false },
        { "50", 500, 50, false, true },
        { "500", 500, 500, false, true },
        { "501", 500, 500, true, false },
        { "99999999999999999999999", 500, 500, true, false },
        { "", 500, 0, false, false },
        { "5", -3, 0, true, false },
    };
    for (const auto& c : mirrors) {
        SCOPED_TRACE(std::string(c.text) + " of " + std::to_string(c.balance));
        auto mirror = ZAVOCoinsInput::mirrorAmount(c.text, c.balance);
        EXPECT_EQ(mirror.amount, c.mirrored);
        EXPECT_EQ(mirror.replaced, c.replaced);
        EXPECT_EQ(ZAVOCoinsInput::isAcceptedAmount(c.text, c.balance), c.accepted);
    }
}

TEST(ZAVOCoinsInputTest, CodesAndAlipayAccounts)
{
    for (const char* code : { "123456", "a1B2c3" })
        EXPECT_TRUE(ZAVOShopRequest::isValidateCode(code)) << code;
    // Wrong lengths, a trailing space, full-width digits and punctuation are refused; the pair
    // above shows that letters of both cases may stand among the digits.
    for (const char* code : { "12345", "1234567", "12345 ", "１２３４５６", "12-456", "" })
        EXPECT_FALSE(ZAVOShopRequest::isValidateCode(code)) << code;

    // The text is a std::string because two rows are built at run time, and a pointer into such a
    // temporary would dangle. "@example.com" has 12 characters, so 88 letters before it reach the
    // limit of 100 exactly and 90 pass it.
    const struct {
        std::string text;
        bool ok;
    } accounts[] = {
        { "13912340231", true },
        { "wang.xiaoyu@example.com", true },
        { "a@b.cn", true },
        { "23912340231", false }, // not a mobile number
        { "1391234023", false },
        { "wang.xiaoyu@example", false }, // no dot after the @
        { "wang@xiaoyu@example.com", false },
        { "@example.com", false },
        { "wang@.com", false },
        { "wang@example.", false },
        { "wang xiaoyu@example.com", false },
        { "王小雨@example.com", false },
        { std::string(90, 'a') + "@example.com", false }, // 102 characters
        { std::string(88, 'a') + "@example.com", true }, // 100
        { "", false },
    };
    for (const auto& c : accounts)
        EXPECT_EQ(ZAVOCoinsInput::isAlipayAccount(c.text), c.ok) << c.text;
}

} // namespace
