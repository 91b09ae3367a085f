#pragma once
// ui::IndexPath: a section and a row (or item), as the platform's index path
// for tables and collections. Ordered by section, then row.
#include <compare>
#include <cstdint>

namespace ui {

struct IndexPath {
    int64_t section = 0;
    int64_t row = 0;

    static IndexPath forRow(int64_t row, int64_t section) { return { section, row }; }
    static IndexPath forItem(int64_t item, int64_t section) { return { section, item }; }
    int64_t item() const { return row; }

    auto operator<=>(const IndexPath&) const = default;
    bool operator==(const IndexPath&) const = default;
};

} // namespace ui
