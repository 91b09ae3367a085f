#pragma once
// One key of a fetch's order: a key path and a direction. Several keys sort
// by the first, then the next among equals. Numbers compare as numbers, texts
// as texts (by code point), dates by moment; an absent value comes first
// when ascending. Objects equal in every key keep the order of their row
// numbers, so a fetch's order is always the same.
#include "platform/store/KeyPath.h"

#include <string>
#include <vector>

namespace platform::store {

class ManagedObject;

struct SortDescriptor {
    SortDescriptor(std::string key, bool ascending = true)
        : keyPath(std::move(key))
        , ascending(ascending)
    {
    }
    KeyPath keyPath;
    bool ascending = true;
};

// Negative, 0 or positive as `a` goes before, with or after `b` under the
// descriptors alone (no tie-break).
int compareObjects(const std::vector<SortDescriptor>& sort, const ManagedObject& a, const ManagedObject& b);
// The fetch order: the descriptors, then the row number.
bool sortsBefore(const std::vector<SortDescriptor>& sort, const ManagedObject& a, const ManagedObject& b);

} // namespace platform::store
