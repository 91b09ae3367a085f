/*
 * Every operation on the values holds the one mutex for its whole body, so each call is atomic by
 * itself, but a get followed by a set is not.
 */
#include "platform/foundation/MemoryCache.h"

namespace platform {

MemoryCache& MemoryCache::shared()
{
    static MemoryCache cache;
    return cache;
}

void MemoryCache::set(std::string_view key, Json value)
{
    std::lock_guard lock(m_mutex);
    // Hash is transparent, so the lookup needs no std::string; one is built only when a new key is
    // inserted.
    auto it = m_values.find(key);
    if (it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(key), std::move(value));
}

std::optional<Json> MemoryCache::get(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end())
        return std::nullopt;
    // Copied out while the lock is still held.
    return it->second;
}

void MemoryCache::remove(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    if (it != m_values.end())
        m_values.erase(it);
}

void MemoryCache::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_values.clear();
}

size_t MemoryCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_values.size();
}

} // namespace platform
