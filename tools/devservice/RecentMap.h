#pragma once
// A map that knows which of its entries was heard from least recently, so
// that whoever keeps it within a bound lets the oldest go at the same cost
// however full it is: a lookup, a touch and letting the oldest go are each
// a map's step, never a walk of every entry.
//
// Not locked: its owner holds its own lock around it.
#include <cstddef>
#include <list>
#include <map>

namespace devservice {

template <typename Key, typename Value>
class RecentMap {
public:
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    // The entry of `key`, or null.
    Value* find(const Key& key)
    {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second.value;
    }
    const Value* find(const Key& key) const
    {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second.value;
    }
    // The entry of `key` (made empty when there was none), now the one
    // heard from most recently.
    Value& touch(const Key& key)
    {
        auto [it, made] = m_entries.try_emplace(key);
        if (made)
            it->second.place = m_order.insert(m_order.end(), key);
        else
            m_order.splice(m_order.end(), m_order, it->second.place);
        return it->second.value;
    }
    void erase(const Key& key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return;
        m_order.erase(it->second.place);
        m_entries.erase(it);
    }
    // The entry heard from least recently (null when none), and its key.
    Value* oldest(const Key** key = nullptr)
    {
        if (m_order.empty())
            return nullptr;
        if (key)
            *key = &m_order.front();
        return &m_entries.find(m_order.front())->second.value;
    }
    void eraseOldest()
    {
        if (m_order.empty())
            return;
        m_entries.erase(m_order.front());
        m_order.pop_front();
    }

private:
    struct Entry {
        Value value;
        typename std::list<Key>::iterator place;
    };
    std::map<Key, Entry> m_entries;
    std::list<Key> m_order; // least recently heard first
};

} // namespace devservice
