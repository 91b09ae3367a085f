/*
 * Checks the paging on small numbered lists, comparing only the sequence numbers that come back
 * and their order.
 */
#include "tools/devservice/PageByMarks.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using devservice::PageByMarks;
using Json = nlohmann::json;

namespace {

// Both ends are included: 1 to 5 gives five rows, ascending, so a newest first page has to reverse
// them.
Json rowsNumbered(int from, int to)
{
    Json rows = Json::array();
    for (int i = from; i <= to; ++i)
        rows.push_back(Json { { "seqId", i } });
    return rows;
}

// Reads "seqId" as a number, so it suits only rows made by rowsNumbered, not ones with a text
// there.
std::vector<int64_t> numbers(const Json& page)
{
    std::vector<int64_t> out;
    for (const Json& row : page)
        out.push_back(row["seqId"].get<int64_t>());
    return out;
}

} // namespace

TEST(PageByMarks, CutsPagesByTheMarksNeverRepeatingTheFirst)
{
    using Order = PageByMarks::Order;
    const Json rows = rowsNumbered(1, 5);
    struct Case {
        Order order;
        std::optional<int64_t> max, min;
        size_t size;
        std::vector<int64_t> expected;
    };
    const Case cases[] = {
        { Order::NewestFirst, {}, {}, 3, { 5, 4, 3 } }, // first page
        { Order::NewestFirst, 3, {}, 3, { 2, 1 } }, // below the last row shown
        { Order::NewestFirst, 1, {}, 3, {} }, // past the end: empty
        { Order::NewestFirst, 99, {}, 2, { 5, 4 } }, // a mark above every row
        { Order::OldestFirst, {}, {}, 2, { 1, 2 } },
        { Order::OldestFirst, {}, 2, 2, { 3, 4 } }, // after the highest seen
        { Order::OldestFirst, {}, 5, 2, {} },
    };
    for (const Case& c : cases) {
        // Names the marks of a failing case; -1 stands for an absent one.
        SCOPED_TRACE(testing::Message() << "max " << c.max.value_or(-1) << " min " << c.min.value_or(-1));
        EXPECT_EQ(numbers(PageByMarks::page(rows, c.order, c.max, c.min, c.size)), c.expected);
    }
}

TEST(PageByMarks, OrdersRowsWhateverOrderTheyCameIn)
{
    Json rows = Json::array({ Json { { "seqId", 2 } }, Json { { "seqId", 9 } }, Json { { "seqId", "5" } } });
    // No size is given, so the default of 20 applies and all three rows fit.
    Json page = PageByMarks::page(rows, PageByMarks::Order::NewestFirst, {}, {});
    EXPECT_EQ(page[0]["seqId"], 9);
    EXPECT_EQ(page[1]["seqId"], "5"); // a numeric text is ordered as its number
    // Rows that are not an array give an empty page instead of an error.
    EXPECT_EQ(PageByMarks::page(Json::object(), PageByMarks::Order::NewestFirst, {}, {}), Json::array());
}
