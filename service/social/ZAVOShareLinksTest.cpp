/*
 * Checks the text under which goods are shared, running a table of descriptions through
 * commodityShareText. Each row gets its own Commodity in the default store context, which is reset
 * after the test.
 */
#include "service/social/ZAVOShareLinks.h"

#include "platform/store/Context.h"
#include "service/shop/Commodity.h"
#include "service/support/ZAVOMediaTags.h"

#include <gtest/gtest.h>

namespace {

class ZAVOShareLinksTest : public ::testing::Test {
protected:
    // Dropping the context keeps inserted goods from reaching the next test.
    void TearDown() override { platform::store::Context::resetDefaultContext(); }
    static std::string shared(const std::string& description)
    {
        auto commodity = platform::store::Context::defaultContext().insert<Commodity>();
        commodity->setCommodityDesc(description);
        return ZAVOShareLinks::commodityShareText(*commodity);
    }
};

TEST_F(ZAVOShareLinksTest, ACommodityIsSharedWithoutItsMediaTagsAsATable)
{
    // With the space after the opening, kMaxInside + 1 characters stand before the end mark, one
    // over the limit, so the tag must stay as text.
    const std::string far = "{#ZAVO " + std::string(ZAVOMediaTags::kMaxInside, 'x') + "/ZAVO#}";
    std::string openings;
    // Each piece has 6 bytes, so the loop stops at 65538, a long input in which no opening ever
    // finds an end.
    while (openings.size() < 64 * 1024)
        openings += "{#ZAVO";
    struct Case {
        const char* name;
        std::string description;
        std::string shared;
    };
    const Case cases[] = {
        { "plain", "  婴儿推车，轻便可折叠 \n", "婴儿推车，轻便可折叠" },
        { "tags between", "轻便{#ZAVO class=image value=img-001/ZAVO#}\n可折叠{#zavo class=video value=vid-01/zavo#}",
            "轻便\n可折叠" },
        { "only tags", "{#ZAVO class=image value=img-001/ZAVO#} {#ZAVO class=image value=img-002/ZAVO#}", "" },
        { "an opening without its end is text", "推车{#ZAVO class=image", "推车{#ZAVO class=image" },
        { "a tag ends on its line", "推车{#ZAVO x\n/ZAVO#}", "推车{#ZAVO x\n/ZAVO#}" },
        { "an end too far from its opening is text", "推车" + far, "推车" + far },
        { "openings without ends", openings, openings },
    };
    for (const auto& c : cases) {
        // Names the row in a failure message; EXPECT_EQ lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shared(c.description), c.shared);
    }
}

} // namespace
