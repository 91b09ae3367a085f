/*
 * Checks the state a trial shows at a given moment and the text handling of the gift link. The
 * state cases set dates relative to the run loop's clock, then move that clock to see the state
 * change without touching the row.
 */
#include "service/shop/TryItem.h"

#include "platform/foundation/Date.h"
#include "platform/store/Context.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using entitytest::context;
using entitytest::Outcome;

class TryItemTest : public ZAVOShopTestFixture {};

TEST_F(TryItemTest, TheStateFollowsTheClockAndTheApplication)
{
    // The case that ends exactly now needs the clock to read the same when currentItemType runs;
    // one tick later it would be ended.
    const double now = platform::Date::now().timeIntervalSince1970();
    const struct {
        const char* name;
        std::optional<double> start, end;
        int64_t tryOrderId;
        int state;
    } cases[] = {
        { "ended, even when applied", now - 100, now - 1, 5, TryItem::kEnded },
        { "not started", now + 60, now + 600, 0, TryItem::kNotStarted },
        { "open", now - 60, now + 600, 0, TryItem::kOpen },
        { "open with no application", now - 60, now + 600, -1, TryItem::kOpen },
        { "applied", now - 60, now + 600, 5, TryItem::kApplied },
        { "ends exactly now: not yet ended", now - 60, now, 0, TryItem::kOpen },
        { "no dates: always open", std::nullopt, std::nullopt, 0, TryItem::kOpen },
    };
    for (const auto& c : cases) {
        auto item = context().insert<TryItem>();
        // A missing value leaves the date unset, which is how the case without dates reaches the
        // open state.
        if (c.start)
            item->setStartTime(platform::Date(*c.start));
        if (c.end)
            item->setEndTime(platform::Date(*c.end));
        item->setTryOrderId(c.tryOrderId);
        EXPECT_EQ(item->currentItemType(), c.state) << c.name;
    }
    // The clock moves on: the open trial ends.
    auto item = context().insert<TryItem>();
    item->setEndTime(platform::Date(now + 10));
    EXPECT_EQ(item->currentItemType(), TryItem::kOpen);
    // The end lies 10 seconds ahead, so after 11 the difference is -1 and the trial has ended.
    loop().advance(11);
    EXPECT_EQ(item->currentItemType(), TryItem::kEnded);
}

TEST_F(TryItemTest, TheNewUserGiftLinkIsAText)
{
    server.serveFiles(sampleData());
    std::string link;
    run([&](Outcome& o) { TryItem::getGreenHandGiftDetailUrlWithSuccess(o.into(link), o.failure()); });
    EXPECT_EQ(link, server.url("site/try/newgift.html")) << "the sample's address, served as the stand-in's own";
    EXPECT_EQ(sent("/rest/try/item/newGift.json"), entitytest::asTexts({ { "appId", 1 } }));
    server.route("GET", "/rest/try/item/newGift.json", entitytest::ok(platform::Json { { "url", "x" } }));
    // `link` still holds the first address, so finding "" proves that success ran and overwrote
    // it.
    run([&](Outcome& o) { TryItem::getGreenHandGiftDetailUrlWithSuccess(o.into(link), o.failure()); });
    EXPECT_EQ(link, "");
}

} // namespace
