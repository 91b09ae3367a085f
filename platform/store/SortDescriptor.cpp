/*
 * Orders two objects by a list of sort keys, where the first key that differs decides, with
 * objectID as the tie-break.
 */
#include "platform/store/SortDescriptor.h"

#include "platform/store/ManagedObject.h"

namespace platform::store {

int compareObjects(const std::vector<SortDescriptor>& sort, const ManagedObject& a, const ManagedObject& b)
{
    for (const SortDescriptor& d : sort) {
        const std::partial_ordering order = compareValues(d.keyPath.valueIn(a), d.keyPath.valueIn(b));
        // An unordered result counts as 0 and leaves the decision to the next key. For a
        // descending key, -1 is returned as 1.
        int c = order == std::partial_ordering::less ? -1 : order == std::partial_ordering::greater ? 1 : 0;
        if (c != 0)
            return d.ascending ? c : -c;
    }
    return 0;
}

bool sortsBefore(const std::vector<SortDescriptor>& sort, const ManagedObject& a, const ManagedObject& b)
{
    int c = compareObjects(sort, a, b);
    if (c != 0)
        return c < 0;
    return a.objectID() < b.objectID();
}

} // namespace platform::store
