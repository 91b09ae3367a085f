#pragma once
// One page of a list as the service cuts it, by the marks the app sends.
//
// A list that grows at its head (the question lists, the received answers,
// thanks, accepted answers) is ordered newest first and paged downwards:
// "maxSeqId" asks for the rows below the last one the app shows. The
// answers of one question are ordered oldest first and paged upwards:
// "minSeqId" asks for the answers after the highest one the app has seen.
// A page holds at most `pageSize` rows; a page past the end is empty,
// never the first page again.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace devservice {

struct PageByMarks {
    enum class Order { NewestFirst, OldestFirst };
    static constexpr size_t kPageSize = 20;

    // Orders `rows` by "seqId" (stable for equal numbers) and cuts the page
    // after `minSeqId` or before `maxSeqId` (absent: from the start).
    static nlohmann::json page(nlohmann::json rows, Order order, std::optional<int64_t> maxSeqId,
        std::optional<int64_t> minSeqId, size_t pageSize = kPageSize);
};

} // namespace devservice
