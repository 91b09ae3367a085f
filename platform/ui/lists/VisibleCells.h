/*
 * Extends an ordered map from index path to shared cell with look-ups in both directions. Vectors
 * it returns are copies in index-path order, so position n of cells() and of indexPaths() belong
 * to the same entry.
 */
#pragma once
// ui::VisibleCells: the cells a table or collection view shows, by index
// path, with the look-ups both views answer from it.
#include "platform/ui/lists/IndexPath.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

template<typename Cell>
class VisibleCells : public std::map<IndexPath, std::shared_ptr<Cell>> {
public:
    using Map = std::map<IndexPath, std::shared_ptr<Cell>>;
    using Map::Map;
    VisibleCells() = default;
    VisibleCells(Map map) : Map(std::move(map)) {}

    std::shared_ptr<Cell> cellAt(const IndexPath& ip) const
    {
        // Using find leaves the map unchanged for an absent path, where operator[] would insert an
        // empty entry.
        auto it = this->find(ip);
        return it == this->end() ? nullptr : it->second;
    }
    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> out;
        for (auto& entry : *this)
            out.push_back(entry.second);
        return out;
    }
    std::vector<IndexPath> indexPaths() const
    {
        std::vector<IndexPath> out;
        for (auto& entry : *this)
            out.push_back(entry.first);
        return out;
    }
    // Walks the entries comparing addresses, since the map is ordered by path; a cell held under
    // two paths yields the lower one.
    std::optional<IndexPath> indexPathOf(const Cell* cell) const
    {
        for (auto& entry : *this)
            if (entry.second.get() == cell)
                return entry.first;
        return std::nullopt;
    }
};

} // namespace ui
