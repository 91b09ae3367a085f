/*
 * Checks the tag scanner against a regular expression run over the same texts, comparing the
 * ranges both report in UTF-16 units. A table covers texts where the bounded and the unbounded
 * pattern agree; separate tests cover insides that are too long and the removal of tags.
 */
#include "service/support/ZAVOMediaTags.h"

#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

namespace {

std::string repeated(std::string_view piece, size_t bytes)
{
    std::string out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

// What the pattern finds, its inside bounded as the scanner bounds it.
std::vector<platform::Range> byPattern(const std::string& text, bool bounded)
{
    std::string inside = bounded ? ".{0," + std::to_string(ZAVOMediaTags::kMaxInside) + "}?" : ".*?";
    auto pattern = platform::Regex::make("\\{\\#ZAVO(" + inside + ")\\/ZAVO\\#\\}", platform::Regex::CaseInsensitive);
    std::vector<platform::Range> out;
    for (const auto& match : pattern->matches(text))
        out.push_back(match.range());
    return out;
}

std::vector<platform::Range> byScanner(const std::string& text)
{
    std::vector<platform::Range> out;
    for (const auto& tag : ZAVOMediaTags::find(text)) {
        EXPECT_EQ(platform::utf16IndexOfUtf8Offset(text, tag.begin), tag.units.location);
        EXPECT_EQ(platform::utf16IndexOfUtf8Offset(text, tag.end), tag.units.end());
        // 6 is the length of the opening mark, and 13 that of both marks together, 6 + 7.
        EXPECT_EQ(text.substr(tag.begin + 6, tag.end - tag.begin - 13), tag.inside);
        out.push_back(tag.units);
    }
    return out;
}

// Texts whose tags fit the bound: found where the pattern finds them, in
// UTF-16 units, whatever lies around and inside them.
TEST(ZAVOMediaTagsTest, FindsWhatThePatternFindsAsATable)
{
    const std::string tag = "{#ZAVO class=image value=img-001/ZAVO#}";
    // Two rows sit at the bound. A space, an emoji and 97 x make 99 characters but 102 bytes, so
    // counting bytes would lose that tag; a space and 99 x make exactly 100 characters.
    const std::string texts[] = {
        "",
        "没有标签",
        tag,
        "前" + tag + "中" + tag + "后",
        "😀😀" + tag + "尾巴🍼" + tag,
        "{#zavo class=video value=abcde/zavo#}{#ZaVo/zAvO#}",
        "{#ZAVO 坏了/ZAVO#}",
        "{#ZAVO{#ZAVO class=image value=img-001/ZAVO#}/ZAVO#}",
        "{#ZAVO class=image value=img-001",
        "{#ZAV0 x/ZAVO#}{ #ZAVO x/ZAVO#}{#ZAVO x/ZAVO #}",
        "{#ZAVO 一行\n/ZAVO#}",
        "{#ZAVO a\rb/ZAVO#}{#ZAVO a\vb/ZAVO#}{#ZAVO a\fb/ZAVO#}{#ZAVO a\tb/ZAVO#}",
        "{#ZAVO a\u0085b/ZAVO#}{#ZAVO a\u2028b/ZAVO#}{#ZAVO a\u2029b/ZAVO#}{#ZAVO a\u00a0b/ZAVO#}",
        "{#ZAVO\n" + tag,
        "{#ZAVO 😀" + std::string(ZAVOMediaTags::kMaxInside - 3, 'x') + "/ZAVO#}",
        "{#ZAVO " + std::string(ZAVOMediaTags::kMaxInside - 1, 'x') + "/ZAVO#}",
        "{{{#ZAVO#ZAVO/ZAVO#}}}/ZAVO#}",
        repeated(tag + "字", 4000),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_EQ(byScanner(text), byPattern(text, true));
        // Holds only while each row's inside fits the bound; a longer one belongs in the next
        // test.
        EXPECT_EQ(byScanner(text), byPattern(text, false));
    }
}

// An opening whose end lies further than the bound is text, as is every
// opening of a text made of nothing else.
TEST(ZAVOMediaTagsTest, AnInsidePastTheBoundIsNoTag)
{
    // The space and 100 x make 101 characters, one too many.
    const std::string far = "{#ZAVO " + std::string(ZAVOMediaTags::kMaxInside, 'x') + "/ZAVO#}";
    EXPECT_EQ(byPattern(far, false).size(), 1u);
    EXPECT_TRUE(ZAVOMediaTags::find(far).empty());
    EXPECT_EQ(byScanner(far), byPattern(far, true));
    const std::string many = repeated("{#ZAVO", 600) + "/ZAVO#}";
    EXPECT_EQ(byScanner(many), byPattern(many, true));

    // The tag starts at the seventeenth opening from the end: sixteen openings of 6 bytes follow
    // it, 96 characters, while one opening earlier would have 102 inside.
    const std::string openings = repeated("{#ZAVO", 64 * 1024) + "/ZAVO#}";
    auto tags = ZAVOMediaTags::find(openings);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0].end, openings.size());
    EXPECT_EQ(tags[0].inside.size(), 96u); // the last sixteen openings
}

TEST(ZAVOMediaTagsTest, RemovedLeavesTheTextAroundTheTags)
{
    // The line break between the two tags is ordinary text and stays.
    EXPECT_EQ(ZAVOMediaTags::removed("前{#ZAVO class=image value=img-001/ZAVO#}\n后{#zavo x/zavo#}"), "前\n后");
    EXPECT_EQ(ZAVOMediaTags::removed("{#ZAVO 无尾"), "{#ZAVO 无尾");
    EXPECT_EQ(ZAVOMediaTags::removed(""), "");
}

} // namespace
