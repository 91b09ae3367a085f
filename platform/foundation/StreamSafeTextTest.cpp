/*
 * Runs one table of texts through format(), isStreamSafe() and joinerOffsets() and checks that the
 * three agree. Each row gives a text and its expected form; the loop also formats the expected
 * form again and rebuilds it from the offsets. Rows whose text and form are equal are the
 * stream-safe cases.
 */
#include "platform/foundation/StreamSafeText.h"

#include <gtest/gtest.h>

namespace {

using platform::StreamSafeText;

std::string times(std::string_view piece, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

TEST(StreamSafeTextTest, AJoinerGoesBeforeThe31stMarkInARowAsATable)
{
    // The acute (class 230) and the dot below (class 220) differ in combining class, so a pair of
    // them shows that a run is counted across classes.
    const std::string acute = "\u0301", below = "\u0323", joiner(StreamSafeText::kJoiner);
    // Thai and Lao vowel and tone marks are starters by combining class,
    // yet each extends the letter before it as an accent does.
    const std::string maiHanAkat = "\u0E31", saraI = "\u0E34", maiEk = "\u0E48", saraAm = "\u0E33";
    // The two vowel signs are starters by class and the tone mark is not, so mixing them exercises
    // both tests in isMark().
    const std::string laoMaiKan = "\u0EB1", laoI = "\u0EB4", laoMaiEk = "\u0EC8";
    const std::string thai = "ภาษาไทย สวัสดีครับ น้ำ ที่นี่ กิ๊ เกื้อ", lao = "ພາສາລາວ ສະບາຍດີ ຂອບໃຈ ນ້ຳ";
    struct Case {
        const char* name;
        std::string text;
        std::string formatted;
    };
    // Joiners fall before marks 31, 61 and 91 of a run. 31 pairs of saraI and maiEk are 62 marks:
    // 15 pairs, a joiner, 15 pairs, a joiner, one pair. U+034F or U+200D alone counts as a mark;
    // only the two in sequence restart the count.
    const Case cases[] = {
        { "empty", "", "" },
        { "real text", "宝宝 café e\u0301\u0323 ẹ́ 😀👩‍👧 ᄀ\u1161", "宝宝 café e\u0301\u0323 ẹ́ 😀👩‍👧 ᄀ\u1161" },
        { "Thai and Lao text", thai + " " + lao, thai + " " + lao },
        { "thirty marks", "a" + times(acute, 30), "a" + times(acute, 30) },
        { "thirty-one marks", "a" + times(acute, 31), "a" + times(acute, 30) + joiner + acute },
        { "marks of two classes count together", "a" + times(acute + below, 16),
            "a" + times(acute + below, 15) + joiner + acute + below },
        { "a starter ends a run", "a" + times(acute, 30) + "b" + times(acute, 30), "a" + times(acute, 30) + "b" + times(acute, 30) },
        { "ninety-one marks: three joiners", "a" + times(acute, 91),
            "a" + times(times(acute, 30) + joiner, 3) + acute },
        { "marks alone, ill-formed bytes around", "\xff" + times(acute, 31) + "\xc3",
            "\xff" + times(acute, 30) + joiner + acute + "\xc3" },
        { "thirty Thai marks", "ก" + times(maiHanAkat, 30), "ก" + times(maiHanAkat, 30) },
        { "thirty-one Thai marks", "ก" + times(maiHanAkat, 31), "ก" + times(maiHanAkat, 30) + joiner + maiHanAkat },
        { "Thai vowels and tones count together", "ก" + times(saraI + maiEk, 31),
            "ก" + times(saraI + maiEk, 15) + joiner + times(saraI + maiEk, 15) + joiner + saraI + maiEk },
        { "Thai spacing vowels", "ก" + times(saraAm, 61), "ก" + times(times(saraAm, 30) + joiner, 2) + saraAm },
        { "sixty-one Lao marks", "ກ" + times(laoMaiKan, 61), "ກ" + times(times(laoMaiKan, 30) + joiner, 2) + laoMaiKan },
        { "Lao marks and accents count together", "ກ" + times(laoI + acute + laoMaiEk, 11),
            "ກ" + times(laoI + acute + laoMaiEk, 10) + joiner + laoI + acute + laoMaiEk },
        { "joiners of the text count as marks", "ก" + times(maiHanAkat + "\u034F", 16) + times(maiHanAkat + "\u200D", 16),
            "ก" + times(maiHanAkat + "\u034F", 15) + joiner + maiHanAkat + "\u034F" + times(maiHanAkat + "\u200D", 14) + joiner
                + times(maiHanAkat + "\u200D", 2) },
        { "a joiner in the text ends a run as one put in does", "ก" + times(maiHanAkat, 30) + joiner + times(maiHanAkat, 30),
            "ก" + times(maiHanAkat, 30) + joiner + times(maiHanAkat, 30) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StreamSafeText::format(c.text), c.formatted);
        EXPECT_EQ(StreamSafeText::isStreamSafe(c.text), c.text == c.formatted);
        EXPECT_TRUE(StreamSafeText::isStreamSafe(c.formatted));
        // Formatting twice must change nothing: the joiners from the first pass have to restart
        // the count in the second.
        EXPECT_EQ(StreamSafeText::format(c.formatted), c.formatted);
        // The joiners' offsets name where format() put them.
        std::string joined = c.text;
        auto offsets = StreamSafeText::joinerOffsets(c.text);
        // Goes from back to front because the offsets refer to the text as given: inserting at the
        // later places first leaves the earlier offsets right.
        for (size_t i = offsets.size(); i-- > 0;)
            joined.insert(offsets[i], joiner);
        EXPECT_EQ(joined, c.formatted);
    }
}

} // namespace
