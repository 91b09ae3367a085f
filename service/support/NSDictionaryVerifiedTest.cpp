/*
 * Checks that a lookup treats null, absent and non-object alike, and nothing else as absent.
 */
#include "service/support/NSDictionaryVerified.h"

#include <gtest/gtest.h>

using platform::Json;

TEST(NSDictionaryVerifiedTest, NullAndMissingAreBothNoValue)
{
    // Zero, the empty text, the empty array and false are values, so testing for emptiness instead
    // of null would fail here.
    const Json reply = Json::parse(R"({"a": null, "b": 0, "c": "", "d": [], "e": false})");
    EXPECT_EQ(NSDictionaryVerified::verifiedObjectForKey(reply, "a"), nullptr);
    EXPECT_EQ(NSDictionaryVerified::verifiedObjectForKey(reply, "missing"), nullptr);
    for (const char* present : { "b", "c", "d", "e" }) {
        const Json* value = NSDictionaryVerified::verifiedObjectForKey(reply, present);
        ASSERT_NE(value, nullptr) << present;
        EXPECT_EQ(*value, reply[present]);
    }
    EXPECT_EQ(NSDictionaryVerified::verifiedObjectForKey(Json::array({ 1 }), "0"), nullptr);
    EXPECT_EQ(NSDictionaryVerified::verifiedObjectForKey(Json(), "a"), nullptr);
}
