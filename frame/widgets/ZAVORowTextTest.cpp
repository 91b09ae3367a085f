/*
 * Runs texts around the unit limit through capped() and shown(), checking the length kept, that it
 * is a prefix, the mark and valid UTF-8.
 */
#include "frame/widgets/ZAVORowText.h"

#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(ZAVORowText, CutsAtTheLimitNeverInsideAPairAndMarksTheCut)
{
    const size_t limit = ZAVORowText::kMaxUnits;
    // The leading "a" makes pairs start at odd offsets, so the limit of 5000 falls inside one. The
    // cut must then step back to 4999 units.
    std::string emoji = "a";
    while (platform::utf16Length(emoji) < limit + 10)
        emoji += "😀";
    struct Case {
        const char* name;
        std::string text;
        size_t shownUnits; // of the text before the mark
        bool cut;
    };
    const Case cases[] = {
        { "short", "宝宝八个月了", 6, false },
        { "at the limit", std::string(limit, 'a'), limit, false },
        { "one past", std::string(limit + 1, 'a'), limit, true },
        { "CJK under the limit in units, over it in bytes", std::string() + [] {
              std::string s;
              for (size_t i = 0; i < ZAVORowText::kMaxUnits; ++i)
                  s += "宝";
              return s;
          }(), limit, false },
        { "emoji pairs, cut before a pair", emoji, limit - 1, true },
        { "a megabyte", std::string(1 << 20, 'x'), limit, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string capped = ZAVORowText::capped(c.text);
        std::string shown = ZAVORowText::shown(c.text);
        EXPECT_EQ(platform::utf16Length(capped), c.shownUnits);
        EXPECT_EQ(c.text.compare(0, capped.size(), capped), 0) << "a prefix of the text";
        EXPECT_EQ(shown, c.cut ? capped + "…" : c.text);
        // Still valid UTF-8: no pair split.
        EXPECT_EQ(platform::toUtf8(platform::toUtf16(capped)), capped);
    }
}

} // namespace
