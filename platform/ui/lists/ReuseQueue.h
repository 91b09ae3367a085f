#pragma once
// ui::ReuseQueue: the reusable views behind a table or collection view.
// Views that leave the screen wait under their reuse identifier; a view
// asked for is taken from there (prepared for reuse) or made by the factory
// registered for the identifier, which also names it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

template<typename T>
class ReuseQueue {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    void registerFactory(const std::string& identifier, Factory factory) { m_factories[identifier] = std::move(factory); }
    bool isRegistered(const std::string& identifier) const
    {
        auto it = m_factories.find(identifier);
        return it != m_factories.end() && it->second;
    }

    // A waiting view, prepared for reuse; nothing when none waits.
    std::shared_ptr<T> dequeuePooled(const std::string& identifier)
    {
        auto it = m_pool.find(identifier);
        if (it == m_pool.end() || it->second.empty())
            return nullptr;
        // The view that waited longest first: rows replaced all at once (a
        // list refreshed in place) get back, in order, the cells that
        // showed them, whose texts and pictures are then mostly unchanged.
        auto view = it->second.front();
        it->second.erase(it->second.begin());
        view->prepareForReuse();
        return view;
    }

    // A waiting view or a new one; nothing when neither can be had (the
    // caller tells an unregistered identifier by isRegistered()).
    std::shared_ptr<T> dequeue(const std::string& identifier)
    {
        if (auto view = dequeuePooled(identifier))
            return view;
        if (!isRegistered(identifier))
            return nullptr;
        auto view = m_factories.at(identifier)();
        if (view)
            view->setReuseIdentifier(identifier);
        return view;
    }

    // Keeps a view for reuse; one without an identifier is let go.
    void enqueue(const std::shared_ptr<T>& view)
    {
        if (!view->reuseIdentifier().empty())
            m_pool[view->reuseIdentifier()].push_back(view);
    }

    template<typename F>
    void forEachWaiting(F f) const
    {
        for (auto& [identifier, views] : m_pool)
            for (auto& view : views)
                f(*view);
    }

private:
    std::map<std::string, Factory> m_factories;
    std::map<std::string, std::vector<std::shared_ptr<T>>> m_pool;
};

} // namespace ui
