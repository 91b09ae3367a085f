#include "service/shop/CateItem.h"

#include "platform/store/Context.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;
using platform::store::Context;

constexpr const char* kDetailPath = "/market/openApi/item/pageItemDetail.json";

class CateItemTest : public ZAVOServiceTestFixture {
protected:
    struct Outcome {
        CateItem::Ptr item;
        bool failed = false;
        std::optional<platform::Error> error;
    };
    Outcome retrieve(const std::string& numIid)
    {
        Outcome outcome;
        bool done = false;
        CateItem::retrieveCateItemWithnumIid(numIid,
            [&](const CateItem::Ptr& item) {
                outcome.item = item;
                done = true;
            },
            [&](const std::optional<platform::Error>& error) {
                outcome.failed = true;
                outcome.error = error;
                done = true;
            });
        EXPECT_TRUE(wait([&] { return done; }));
        return outcome;
    }
};

TEST_F(CateItemTest, TheGoodsOfALinkComeFromTheMarket)
{
    server.serveFiles(sampleData());
    auto outcome = retrieve("520137481337");
    ASSERT_TRUE(outcome.item);
    EXPECT_EQ(outcome.item->title(), "婴儿纯棉连体衣 新生儿四季款 两件装");
    EXPECT_EQ(outcome.item->tbItemId(), "520137481337");
    EXPECT_EQ(outcome.item->isTk(), 1);
    EXPECT_EQ(outcome.item->itemType(), 1);
    EXPECT_EQ(outcome.item->taobaoPid(), "mm_10001234_2002345_3003456");
    EXPECT_EQ(Context::defaultContext().count<CateItem>(), 1u);
    auto request = server.lastRequest(kDetailPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("numIid"), "520137481337");
}

TEST_F(CateItemTest, NoGoodsFailsWithoutAnErrorAndAServiceErrorWithIt)
{
    for (const char* result : { "null", "[]", "\"x\"" }) {
        server.route("GET", kDetailPath, Reply::envelope(result));
        auto outcome = retrieve("1");
        EXPECT_FALSE(outcome.item) << result;
        EXPECT_TRUE(outcome.failed);
        EXPECT_FALSE(outcome.error) << result;
    }
    server.route("GET", kDetailPath, Reply::envelope("null", 2));
    auto outcome = retrieve("1");
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(Context::defaultContext().count<CateItem>(), 0u);
}

} // namespace
