/*
 * Holds the digests and Base64 to known answers, then checks the comparison of texts and the form
 * of generated UUIDs. Base64 is tried in both directions, and malformed text must give nullopt
 * rather than partial bytes.
 */
#include "platform/foundation/Digest.h"
#include "platform/foundation/Uuid.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace platform;

namespace {

TEST(DigestTest, Md5KnownAnswers)
{
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    // The length is given because the bytes start with a zero, which would end a plain C string at
    // once.
    EXPECT_EQ(md5Hex(std::string("\0a", 2)).size(), 32u);
}

TEST(DigestTest, HmacSha256KnownAnswersAndTextsComparedWhole)
{
    EXPECT_EQ(hmacSha256Hex("key", "The quick brown fox jumps over the lazy dog"),
        "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    EXPECT_EQ(hmacSha256Hex("", ""), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
    EXPECT_TRUE(sameText("abc", "abc"));
    EXPECT_TRUE(sameText("", ""));
    // Covers a different last character, a shorter prefix, a longer text and an empty one.
    for (const char* other : { "abd", "ab", "abcd", "" })
        EXPECT_FALSE(sameText("abc", other)) << other;
}

TEST(DigestTest, Base64RoundTripsAndRejectsBadText)
{
    // Lengths leave remainders of 0, 1 and 2, giving no, two and one padding signs. The bytes 00
    // FF FE split into the six-bit values 0, 15, 63 and 62, which reaches both '/' and '+'.
    const std::pair<std::string, std::string> known[] = {
        { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foob", "Zm9vYg==" },
        { std::string("\0\xff\xfe", 3), "AP/+" },
    };
    for (auto& [plain, encoded] : known) {
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain) << encoded;
    }
    std::string big(1000, 'x');
    EXPECT_EQ(base64Encode(big).find('\n'), std::string::npos); // never wrapped
    EXPECT_EQ(base64Decode(base64Encode(big)), big);
    // In turn: two texts of the wrong length, a stray character, a stray character that also
    // spoils the length, and padding ahead of the data.
    for (const char* bad : { "Zg", "Zg=", "Z!==", "Zm9v*", "=Zm9" })
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

TEST(DigestTest, UuidsAreUpperCaseVersion4AndDistinct)
{
    // The fixed 4 is the version; 8, 9, A or B are the digits whose top two bits are 10, the
    // variant.
    static const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        std::string u = makeUuid();
        EXPECT_TRUE(std::regex_match(u, shape)) << u;
        seen.insert(u);
    }
    // A set drops duplicates, so a single repeat would leave fewer than 100.
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
