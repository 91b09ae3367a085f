/*
 * Keeps observations in one vector, in the order they were added, behind one mutex. Token
 * observations and owned ones both enter through add, the former with a null owner, and differ
 * only in how they are taken out: by id or by owner. A post collects the matching entries under
 * the lock and calls them with the lock released, so a callback may itself observe, remove or
 * post.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

void NotificationCenter::Token::reset()
{
    // Clearing the pointer makes a second reset, or the destructor after it, do nothing. The
    // pointer is raw, so the centre has to outlive its tokens.
    if (m_center)
        m_center->remove(m_id);
    m_center = nullptr;
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

uint64_t NotificationCenter::add(const void* owner, std::string name, Callback callback, const void* object)
{
    std::lock_guard lock(m_mutex);
    uint64_t id = ++m_next;
    // The callback is shared so that a post in progress keeps it alive even when it removes its
    // own entry.
    m_entries.push_back({ id, owner, std::move(name), object, std::make_shared<Callback>(std::move(callback)) });
    return id;
}

void NotificationCenter::remove(uint64_t id)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.id == id; });
}

NotificationCenter::Token NotificationCenter::observe(std::string name, Callback callback, const void* object)
{
    return Token(this, add(nullptr, std::move(name), std::move(callback), object));
}

void NotificationCenter::addObserver(const void* owner, std::string name, Callback callback, const void* object)
{
    add(owner, std::move(name), std::move(callback), object);
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::lock_guard lock(m_mutex);
    // Token observations have a null owner; without the second test a null argument would remove
    // them all.
    std::erase_if(m_entries, [&](const Entry& e) { return e.owner == owner && owner; });
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) { return e.owner == owner && owner && e.name == name; });
}

void NotificationCenter::post(const std::string& name, const void* object, Json userInfo)
{
    post(Notification { name, object, std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Snapshot first: an observer may add or remove observers while called.
    std::vector<std::pair<uint64_t, std::shared_ptr<Callback>>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (auto& e : m_entries) {
            // An entry without an object matches any poster; one added for &a is skipped when &b
            // or null posts.
            if (e.name == notification.name && (!e.object || e.object == notification.object))
                targets.emplace_back(e.id, e.callback);
        }
    }
    for (auto& target : targets) {
        const uint64_t id = target.first;
        bool stillThere;
        {
            // Looked up again before each call, because an earlier callback may have removed this
            // one. The lock ends with this block: std::mutex is not recursive, so a callback that
            // used the centre would otherwise deadlock.
            std::lock_guard lock(m_mutex);
            stillThere = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
        }
        if (stillThere)
            (*target.second)(notification);
    }
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
}

void NotificationCenter::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace platform
