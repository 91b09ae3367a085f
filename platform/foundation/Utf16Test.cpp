#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// "a😀中b": 'a' 1 unit, the emoji 2 (a surrogate pair), '中' 1, 'b' 1.
const std::string kMixed = "a\xF0\x9F\x98\x80\xE4\xB8\xAD" "b";

TEST(Utf16Test, LengthsCountUtf16Units)
{
    const std::pair<std::string, size_t> cases[] = {
        { "", 0 }, { "abc", 3 }, { "中文", 2 }, { kMixed, 5 }, { "👨‍👩‍👧", 8 }, { "é", 1 }, { "e\xCC\x81", 2 },
    };
    for (auto& [text, units] : cases) {
        EXPECT_EQ(utf16Length(text), units) << text;
        EXPECT_EQ(toUtf8(toUtf16(text)), text);
    }
}

// Ill-formed bytes become U+FFFD exactly as ICU reads them, so that a
// length counted on the repaired text agrees with ICU's expressions.
TEST(Utf16Test, IllFormedBytesAreRepairedAsIcuReadsThem)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string bytes;
        bool valid;
        std::string repaired;
    };
    const Case cases[] = {
        { "", true, "" },
        { kMixed, true, kMixed },
        { std::string("a\0b", 3), true, std::string("a\0b", 3) },
        { "exa\xEDple", false, "exa" + fffd + "ple" },   // a lead byte without its continuations
        { "\xE4\xB8", false, fffd },                     // cut in the middle of a character
        { "\xBF", false, fffd },                          // a lone continuation byte
        { "\xED\xA0\x80", false, fffd + fffd + fffd },   // an encoded surrogate half
        { "\xC0\xAF", false, fffd + fffd },               // an overlong slash
        { "\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd }, // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.repaired;
        std::string repaired = validUtf8(c.bytes);
        EXPECT_EQ(repaired, c.repaired);
        EXPECT_TRUE(isValidUtf8(repaired));
        EXPECT_EQ(utf16Length(repaired), utf16Length(c.bytes)) << c.repaired;
    }
}

TEST(Utf16Test, SubstringAndReplaceByUtf16Range)
{
    struct Case {
        Range range;
        const char* sub;
        const char* replacedByX;
    };
    const Case cases[] = {
        { { 0, 1 }, "a", "X\xF0\x9F\x98\x80中b" },
        { { 1, 2 }, "\xF0\x9F\x98\x80", "aX中b" },
        { { 3, 1 }, "中", "a\xF0\x9F\x98\x80Xb" },
        { { 1, 3 }, "\xF0\x9F\x98\x80中", "aXb" },
        { { 5, 0 }, "", "a\xF0\x9F\x98\x80中bX" },
        { { 3, 100 }, "中b", "a\xF0\x9F\x98\x80X" },  // past the end: cut to the text
        { { 100, 2 }, "", "a\xF0\x9F\x98\x80中bX" },
        { { 2, 1 }, "\xEF\xBF\xBD", "a\xEF\xBF\xBDX中b" }, // half a pair becomes U+FFFD
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.location) + "," + std::to_string(c.range.length));
        EXPECT_EQ(utf16Substring(kMixed, c.range), c.sub);
        EXPECT_EQ(utf16Replace(kMixed, c.range, "X"), c.replacedByX);
    }
    EXPECT_EQ(utf16SubstringFrom(kMixed, 3), "中b");
    EXPECT_EQ(utf16SubstringTo(kMixed, 3), "a\xF0\x9F\x98\x80");
}

TEST(Utf16Test, OffsetsBetweenUtf8AndUtf16)
{
    // UTF-16 index -> UTF-8 byte offset at every boundary, and back.
    const std::pair<size_t, size_t> boundaries[] = { { 0, 0 }, { 1, 1 }, { 3, 5 }, { 4, 8 }, { 5, 9 } };
    for (auto [index, offset] : boundaries) {
        EXPECT_EQ(utf8OffsetOfUtf16Index(kMixed, index), offset) << index;
        EXPECT_EQ(utf16IndexOfUtf8Offset(kMixed, offset), index) << offset;
    }
    EXPECT_EQ(utf8OffsetOfUtf16Index(kMixed, 99), kMixed.size());
}

TEST(Utf16Test, Trimming)
{
    struct Case {
        const char* text;
        const char* trimmedAll;
        const char* trimmedNewlines;
    };
    const Case cases[] = {
        { "  中 文\t\n", "中 文", "  中 文\t" },
        { "\n\r\nabc\n\n ", "abc", "abc\n\n " },           // a space at the end stops the newline trim
        { "\xE3\x80\x80全角\xC2\xA0", "全角", "\xE3\x80\x80全角\xC2\xA0" }, // U+3000, U+00A0
        { "\xE2\x80\xA8x\xC2\x85", "x", "x" },             // U+2028, U+0085
        { "\n\t\n", "", "\t" },
        { "😀", "😀", "😀" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimmingWhitespaceAndNewlines(c.text), c.trimmedAll) << c.text;
        EXPECT_EQ(trimmingNewlines(c.text), c.trimmedNewlines) << c.text;
    }
}

} // namespace

TEST(Utf16PrefixTest, NeverSplitsASurrogatePair)
{
    const std::string text = "a😀b"; // 1 + 2 + 1 units
    struct Case {
        size_t length;
        std::string prefix;
    };
    for (auto& c : std::vector<Case> { { 0, "" }, { 1, "a" }, { 2, "a" }, { 3, "a😀" }, { 4, "a😀b" }, { 99, "a😀b" } })
        EXPECT_EQ(platform::utf16Prefix(text, c.length), c.prefix) << c.length;
    EXPECT_EQ(platform::utf16Prefix("宝宝", 1), "宝");
}

TEST(Utf16PrefixTest, ByteLimitEndsWhereACharacterStarts)
{
    const std::string text = "a宝😀"; // 1 + 3 + 4 bytes
    struct Case {
        size_t maxBytes;
        std::string prefix;
    };
    for (auto& c : std::vector<Case> { { 0, "" }, { 1, "a" }, { 2, "a" }, { 3, "a" }, { 4, "a宝" }, { 7, "a宝" },
             { 8, "a宝😀" }, { 99, "a宝😀" } })
        EXPECT_EQ(platform::utf8PrefixWithin(text, c.maxBytes), c.prefix) << c.maxBytes;
    // Stray continuation bytes at the start leave nothing to keep.
    EXPECT_EQ(platform::utf8PrefixWithin("\x80\x80z", 1), "");
}

TEST(Utf16Test, ContainsIgnoringCase)
{
    struct Case {
        const char* whole;
        const char* part;
        bool contains;
    };
    for (const auto& c : std::vector<Case> { { "请输入帖子标题", "帖子", true }, { "Hello World", "WORLD", true },
             { "abc", "abd", false }, { "abc", "", true }, { "", "a", false } })
        EXPECT_EQ(platform::containsIgnoringCase(c.whole, c.part), c.contains) << c.whole << " / " << c.part;
}
