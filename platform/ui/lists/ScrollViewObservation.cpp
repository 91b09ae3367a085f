/*
 * Keeps the callbacks registered on a scroll view and calls them by key. add() hands out a token
 * holding the entry's id and a weak pointer to the list; reset() uses both to remove the entry.
 * Because the pointer is weak, a token neither keeps the list alive nor needs it to exist.
 */
#include "platform/ui/lists/ScrollViewObservation.h"

#include <algorithm>

namespace ui {

ScrollViewObservation::ScrollViewObservation(ScrollViewObservation&& other) noexcept
    : m_observers(std::move(other.m_observers))
    , m_id(other.m_id)
{
    // Ids start at 1, so 0 matches no entry and the emptied token removes nothing.
    other.m_id = 0;
}

ScrollViewObservation& ScrollViewObservation::operator=(ScrollViewObservation&& other) noexcept
{
    if (this != &other) {
        // Ends this token's own registration first; overwriting the id would leave that entry with
        // no token to remove it.
        reset();
        m_observers = std::move(other.m_observers);
        m_id = other.m_id;
        other.m_id = 0;
    }
    return *this;
}

void ScrollViewObservation::reset()
{
    if (auto observers = m_observers.lock())
        observers->remove(m_id);
    m_observers.reset();
    m_id = 0;
}

bool ScrollViewObservation::isActive() const
{
    auto observers = m_observers.lock();
    return observers && observers->contains(m_id);
}

ScrollViewObservation ScrollViewObservers::add(ScrollViewKey key, ScrollViewObservation::Callback callback)
{
    uint64_t id = m_next++;
    // Shared, so notify()'s copy keeps a callback alive while it removes its own entry.
    m_entries.push_back({ id, key, std::make_shared<ScrollViewObservation::Callback>(std::move(callback)) });
    return ScrollViewObservation(weak_from_this(), id);
}

void ScrollViewObservers::remove(uint64_t id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

bool ScrollViewObservers::contains(uint64_t id) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
}

size_t ScrollViewObservers::count(ScrollViewKey key) const
{
    return size_t(std::count_if(m_entries.begin(), m_entries.end(), [key](const Entry& e) { return e.key == key; }));
}

void ScrollViewObservers::notify(ScrollViewKey key, ScrollView& scrollView)
{
    // A callback may end registrations: work on a copy and skip those that
    // went meanwhile.
    std::vector<Entry> entries;
    for (auto& e : m_entries)
        if (e.key == key)
            entries.push_back(e);
    // contains() reads the list between callbacks, so it must outlast them.
    auto keep = shared_from_this();
    for (auto& e : entries)
        if (contains(e.id) && *e.callback)
            (*e.callback)(scrollView);
}

} // namespace ui
