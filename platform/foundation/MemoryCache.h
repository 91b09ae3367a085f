#pragma once
// The shared key-value memory cache: values by text key for the length of a
// run, safe to use from any thread. Nothing is written to disk and nothing is
// evicted on its own; removeAll empties it.
#include "platform/foundation/Json.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class MemoryCache {
public:
    static MemoryCache& shared();

    MemoryCache() = default;
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    void set(std::string_view key, Json value);
    std::optional<Json> get(std::string_view key) const;
    void remove(std::string_view key);
    void removeAll();
    size_t count() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view> {}(s); }
    };
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Json, Hash, std::equal_to<>> m_values;
};

} // namespace platform
