/*
 * Checks Regex against a real ICU engine: ranges and captures, whole-text matching, options,
 * replacement and the time limit. Texts mix emoji, Chinese and ASCII, so that a count in bytes or
 * code points would give other numbers than the UTF-16 units expected here.
 */
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(RegexTest, MatchRangesAreUtf16AndGroupsAreCaptured)
{
    // The emoticon markup of posts: "[#name]" anywhere, any case.
    auto re = Regex::make("(\\[\\#(.*?)\\])", Regex::CaseInsensitive);
    ASSERT_TRUE(re);
    EXPECT_EQ(re->numberOfCaptureGroups(), 2u);
    const std::string text = "😀好[#微笑]再见[#Hug]";
    auto all = re->matches(text);
    ASSERT_EQ(all.size(), 2u);
    // The emoji takes two units and the next character one, so the match starts at 3. It spans
    // five units, and two more characters put the second match at 10.
    EXPECT_EQ(all[0].range(), (Range { 3, 5 }));
    EXPECT_EQ(all[0].text(), "[#微笑]");
    EXPECT_EQ(all[0].textAt(2), "微笑");
    EXPECT_EQ(all[0].rangeAt(2), (Range { 5, 2 }));
    EXPECT_EQ(all[1].range(), (Range { 10, 6 }));
    EXPECT_EQ(all[1].textAt(2), "Hug");
    EXPECT_EQ(utf16Substring(text, all[1].range()), "[#Hug]");
    EXPECT_EQ(re->numberOfMatches(text), 2u);
    EXPECT_EQ(re->firstMatch(text)->textAt(2), "微笑");
    EXPECT_EQ(re->firstMatch("none"), std::nullopt);
    // A group number past the end gives nullopt, the same as a group that took no part.
    EXPECT_EQ(all[0].textAt(7), std::nullopt);
}

TEST(RegexTest, GroupThatTookNoPartHasNoRange)
{
    // Only one side of the alternation can match, which leaves the other group unset.
    auto re = Regex::make("(a)|(b)");
    auto m = re->firstMatch("xb");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->rangeAt(1), std::nullopt);
    EXPECT_EQ(m->rangeAt(2), (Range { 1, 1 }));
}

TEST(RegexTest, WholeTextMatchLikeThePredicate)
{
    auto mobile = Regex::make("^1[0-9]{10}$");
    auto digits = Regex::make("[0-9]+");
    // The entries point into the optionals above, which must outlive the table. In the third case
    // `$` alone could match before the final newline, but the newline is still left over and the
    // whole-text match fails.
    const std::tuple<const Regex*, const char*, bool> cases[] = {
        { &*mobile, "13800138000", true },
        { &*mobile, "1380013800", false },
        { &*mobile, "13800138000\n", false },
        { &*digits, "123", true },
        { &*digits, "123a", false }, // a match inside is not enough
        { &*digits, "", false },
    };
    for (auto [re, text, whole] : cases)
        EXPECT_EQ(re->matchesWhole(text), whole) << re->pattern() << " / " << text;
}

TEST(RegexTest, OptionsAndReplacement)
{
    EXPECT_FALSE(Regex::make("abc")->matchesWhole("ABC"));
    EXPECT_TRUE(Regex::make("abc", Regex::CaseInsensitive)->matchesWhole("ABC"));
    EXPECT_FALSE(Regex::make("a.b")->matchesWhole("a\nb"));
    EXPECT_TRUE(Regex::make("a.b", Regex::DotMatchesLineSeparators)->matchesWhole("a\nb"));
    // Without the option `^` would match at the start of the text only, and the count would be 1.
    EXPECT_EQ(Regex::make("^x", Regex::AnchorsMatchLines)->numberOfMatches("x\nx"), 2u);

    auto re = Regex::make("(\\d+)元");
    EXPECT_EQ(re->replaceAll("共12元, 又3元", "¥$1"), "共¥12, 又¥3");
    // The pattern engine sees a backslash and a dollar sign, which stand for a plain "$" and not
    // for a group.
    EXPECT_EQ(re->replaceAll("共12元", "\\$"), "共$");
    EXPECT_EQ(re->replaceAll("共12元", "$9"), "共12元"); // no such group: text unchanged
    EXPECT_EQ(Regex::make("(unclosed"), std::nullopt);
}

TEST(RegexTest, MatchingWithinATimeLimit)
{
    // Within the limit the matches are those of matches().
    auto word = Regex::make("宝宝", Regex::CaseInsensitive);
    auto found = word->matchesWithinTimeLimit("宝宝睡觉，宝宝吃奶", 100);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2u);
    // Two characters, two more and a comma come before the second match, hence 5.
    EXPECT_EQ((*found)[1].range(), (Range { 5, 2 }));

    // Catastrophic backtracking stops at the limit instead of running for
    // ever (2^40 ways to split the run of "a").
    auto nested = Regex::make("(a+)+$");
    EXPECT_EQ(nested->matchesWithinTimeLimit(std::string(40, 'a') + "!", 5), std::nullopt);
    // A limit of 0 is no limit.
    EXPECT_EQ(nested->matchesWithinTimeLimit("aaa", 0)->size(), 1u);
}

} // namespace
