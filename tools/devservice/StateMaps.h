#pragma once
// Reading the maps the remembering states keep (a figure per user, rows
// per user in the order made, a set of ids per user), the same way in
// every state: what was never set reads as nothing.
#include <nlohmann/json.hpp>

#include <optional>

namespace devservice {

class StateMaps {
public:
    // The value kept under `key`, or `fallback` when none was.
    template <typename Map>
    static typename Map::mapped_type valueOr(const Map& map, const typename Map::key_type& key,
        typename Map::mapped_type fallback = {})
    {
        auto it = map.find(key);
        return it == map.end() ? fallback : it->second;
    }

    // The value kept under `key`, or nothing when none was.
    template <typename Map>
    static std::optional<typename Map::mapped_type> find(const Map& map, const typename Map::key_type& key)
    {
        auto it = map.find(key);
        return it == map.end() ? std::nullopt : std::optional<typename Map::mapped_type>(it->second);
    }

    // The rows kept under `key` in the order made, newest first, as a JSON
    // array (empty when none were).
    template <typename Map>
    static nlohmann::json newestFirst(const Map& map, const typename Map::key_type& key)
    {
        nlohmann::json rows = nlohmann::json::array();
        if (auto it = map.find(key); it != map.end())
            for (auto row = it->second.rbegin(); row != it->second.rend(); ++row)
                rows.push_back(*row);
        return rows;
    }

    // Whether `member` is in the set kept under `key`.
    template <typename Map, typename Member>
    static bool holds(const Map& map, const typename Map::key_type& key, const Member& member)
    {
        auto it = map.find(key);
        return it != map.end() && it->second.count(member) > 0;
    }
};

} // namespace devservice
