#pragma once
// What to fetch: an entity, a predicate, an order and a limit; the
// platform's fetch request. The batch size is accepted for the list code
// that sets it and has no effect: every object is in memory.
#include "platform/store/EntityDescription.h"
#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <vector>

namespace platform::store {

struct FetchRequest {
    const EntityDescription* entity = nullptr;
    Predicate predicate;
    std::vector<SortDescriptor> sortDescriptors;
    size_t fetchLimit = 0; // 0: no limit
    size_t fetchBatchSize = 0;

    template<class T>
    static FetchRequest of(Predicate predicate = {}, std::vector<SortDescriptor> sort = {}, size_t limit = 0)
    {
        FetchRequest r;
        r.entity = &T::entity();
        r.predicate = std::move(predicate);
        r.sortDescriptors = std::move(sort);
        r.fetchLimit = limit;
        return r;
    }
};

} // namespace platform::store
