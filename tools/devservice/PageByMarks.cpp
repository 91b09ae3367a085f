/*
 * Sorts its own copy of the rows by number, then walks them in that order, passing over those a
 * mark excludes, until the page is full.
 */
#include "tools/devservice/PageByMarks.h"

#include "tools/devservice/SampleIndex.h"

#include <algorithm>

namespace devservice {

using Json = nlohmann::json;

Json PageByMarks::page(Json rows, Order order, std::optional<int64_t> maxSeqId, std::optional<int64_t> minSeqId,
    size_t pageSize)
{
    if (!rows.is_array())
        return Json::array();
    auto seqId = [](const Json& row) { return SampleIndex::integerOf(row, "seqId"); };
    std::stable_sort(rows.begin(), rows.end(), [&](const Json& a, const Json& b) {
        return order == Order::NewestFirst ? seqId(a) > seqId(b) : seqId(a) < seqId(b);
    });
    Json out = Json::array();
    for (const Json& row : rows) {
        if (out.size() >= pageSize)
            break;
        // Marks are exclusive: newest first with maxSeqId 3, rows 5, 4 and 3 are passed over and 2
        // opens the page.
        if (maxSeqId && seqId(row) >= *maxSeqId)
            continue;
        if (minSeqId && seqId(row) <= *minSeqId)
            continue;
        out.push_back(row);
    }
    return out;
}

} // namespace devservice
