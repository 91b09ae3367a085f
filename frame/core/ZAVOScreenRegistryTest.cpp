/*
 * Checks the registry's lookups and record, the conversions of the argument readers, the length
 * limit of query values and the rule for names. Tests that touch the shared registry use a fixture
 * that resets it before and after each one, so neither registrations nor records pass between
 * tests. The others work on local arguments or a static check and need no fixture. Registered
 * lambdas capture test locals by reference, so they must not be called after the test body; the
 * closing reset drops them.
 */
#include "frame/core/ZAVOScreenRegistry.h"

#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewController.h"

#include <gtest/gtest.h>

namespace {

class ZAVOScreenRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ZAVOScreenRegistry::reset(); }
    void TearDown() override { ZAVOScreenRegistry::reset(); }
    // Asks shared each time instead of keeping a reference, because reset replaces the object.
    ZAVOScreenRegistry& registry() { return ZAVOScreenRegistry::shared(); }
};

TEST_F(ZAVOScreenRegistryTest, MakesRegisteredScreensViewsAndActionsWithTheirArguments)
{
    std::string seenTitle;
    registry().registerScreen("SampleViewController", [&](const ZAVOScreenArguments& args) {
        seenTitle = args.text("titleString").value_or("");
        return ui::ViewController::make();
    });
    registry().registerView("SampleView", [](const ZAVOScreenArguments&) { return ui::View::make(); });
    int64_t uid = 0;
    // The fallback -1 differs from the starting 0, so a failure tells an action that never ran
    // from one that ran without its argument.
    registry().registerAction("goToProfile", [&](const ZAVOScreenArguments& args) { uid = args.integer("uid").value_or(-1); });

    // The explicit std::string makes the variant take its text kind; it also has bool and
    // std::any, to which a character pointer could convert.
    EXPECT_NE(registry().makeScreen("SampleViewController", { { "titleString", std::string("问答") } }), nullptr);
    EXPECT_EQ(seenTitle, "问答");
    EXPECT_NE(registry().makeView("SampleView"), nullptr);
    EXPECT_TRUE(registry().perform("goToProfile", { { "uid", int64_t(57) } }));
    EXPECT_EQ(uid, 57);
    ASSERT_EQ(registry().record().size(), 3u);
    // The record keeps the order of the requests: screen, view, then the action at index 2.
    EXPECT_TRUE(registry().record()[2].built);
}

TEST_F(ZAVOScreenRegistryTest, AnUnregisteredNameGivesNothingAndIsRecordedAsNotBuilt)
{
    EXPECT_EQ(registry().makeScreen("ZAVOMissingViewController"), nullptr);
    EXPECT_EQ(registry().makeView("ZAVOMissingView"), nullptr);
    EXPECT_FALSE(registry().perform("gotoMissing"));
    // The size is asserted before the request for "Both" below, which would add a fourth entry.
    ASSERT_EQ(registry().record().size(), 3u);
    for (const auto& r : registry().record())
        EXPECT_FALSE(r.built) << r.name;
    // A name is of one kind: a screen is not found as an action.
    registry().registerScreen("Both", [](const ZAVOScreenArguments&) { return ui::ViewController::make(); });
    EXPECT_FALSE(registry().perform("Both"));
    EXPECT_TRUE(registry().hasScreen("Both"));
}

TEST_F(ZAVOScreenRegistryTest, ALaterRegistrationReplacesTheEarlierOne)
{
    int which = 0;
    registry().registerAction("gotoLogin", [&](const ZAVOScreenArguments&) { which = 1; });
    registry().registerAction("gotoLogin", [&](const ZAVOScreenArguments&) { which = 2; });
    registry().perform("gotoLogin");
    EXPECT_EQ(which, 2);
}

TEST(ZAVOScreenArgumentsTest, ReadersConvertTextsAndRefuseWhatDoesNotConvert)
{
    // The values sit on the edges of the readers: "bad" ends in an escape with one digit, "big"
    // has twenty digits and passes the 64-bit range, "x" has a trailing letter, and "empty" is
    // present but holds no number.
    auto args = ZAVOScreenArguments::fromQuery("boardId=17&city=%E6%9D%AD%E5%B7%9E&bad=%E6%9&flag=YES&n=2.5&neg=-3&big=99999999999999999999&x=1x&empty=");
    EXPECT_EQ(args.integer("boardId"), 17);
    EXPECT_EQ(args.text("city"), "杭州");
    EXPECT_FALSE(args.has("bad")); // malformed escape: absent
    EXPECT_EQ(args.flag("flag"), true);
    EXPECT_EQ(args.number("n"), 2.5);
    // The same text reads as the number 2.5, but the integer parser stops at the '.' and refuses
    // it.
    EXPECT_EQ(args.integer("n"), std::nullopt);
    EXPECT_EQ(args.integer("neg"), -3);
    EXPECT_EQ(args.integer("big"), std::nullopt);
    EXPECT_EQ(args.integer("x"), std::nullopt);
    EXPECT_EQ(args.text("empty"), "");
    EXPECT_EQ(args.integer("empty"), std::nullopt);
    EXPECT_EQ(args.integer("missing"), std::nullopt);

    // 1e300 is a whole number, so it is the range check that must refuse it as an integer.
    ZAVOScreenArguments typed { { "d", 1e300 }, { "b", false } };
    EXPECT_EQ(typed.integer("d"), std::nullopt);
    EXPECT_EQ(typed.integer("b"), 0);
    typed.setAny("block", std::function<void(int)>([](int) {}));
    EXPECT_TRUE(typed.any<std::function<void(int)>>("block").has_value());
    // any_cast asks for the exact stored type, so a callback of another signature reads as absent.
    EXPECT_FALSE(typed.any<std::function<void()>>("block").has_value());
}

TEST(ZAVOScreenArgumentsTest, ValuesLongerThanFourKiBAreLeftOut)
{
    auto encoded = [](size_t characters) {
        std::string s;
        for (size_t i = 0; i < characters; ++i)
            s += "%E5%A5%BD"; // 好, three bytes decoded
        return s;
    };
    const std::string plain4096(4096, 'a');
    // "over" is 4097 bytes, which passes the raw limit and fails once decoded. 1365 characters
    // decode to 4095 bytes and fit; 1366 take 1366 * 9 = 12294 raw bytes, over 12288, and are
    // refused before decoding.
    auto args = ZAVOScreenArguments::fromQuery("at=" + plain4096 + "&over=" + plain4096 + "b" + "&cjk=" + encoded(1365)
        + "&cjkOver=" + encoded(1366) + "&huge=" + std::string(120 * 1024, 'x') + "&after=1");
    EXPECT_EQ(args.text("at"), plain4096);
    EXPECT_FALSE(args.has("over"));
    EXPECT_EQ(args.text("cjk")->size(), 4095u);
    EXPECT_FALSE(args.has("cjkOver")) << "counted once decoded: 4098 bytes";
    EXPECT_FALSE(args.has("huge"));
    EXPECT_EQ(args.integer("after"), 1) << "what follows is still read";
}

TEST(ZAVOScreenRegistryNames, OnlyLettersDigitsAndUnderscore)
{
    EXPECT_TRUE(ZAVOScreenRegistry::isValidName("ZAVOAskQuestionViewController"));
    EXPECT_TRUE(ZAVOScreenRegistry::isValidName("a_1"));
    // The list covers the empty name, path characters, a space and multi-byte text.
    for (const char* bad : { "", "a-b", "a/b", "../x", "a b", "问答" })
        EXPECT_FALSE(ZAVOScreenRegistry::isValidName(bad)) << bad;
}

} // namespace
