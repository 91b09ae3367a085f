#pragma once
// Observing a scroll view's content offset, content size and frame, as the
// platform's key-value observing of those three keys; the views that ride
// on a scroll view (a pull-to-refresh band, a load-more footer) follow the
// scroll view this way without being its delegate.
//
// ScrollView::observe() registers one callback for one key and returns a
// ScrollViewObservation; the registration ends when that token goes or is
// reset, and a token whose scroll view has gone is inert. Callbacks run on
// the main thread right after the change, in the order of registration; a
// callback may end registrations, its own included.
//
// Differences from the platform: "frame" reports changes of the scroll
// view's size only (moving it does not report), and a callback gets the
// scroll view instead of a change dictionary.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class ScrollView;
class ScrollViewObservers;

enum class ScrollViewKey { ContentOffset, ContentSize, Frame };

class ScrollViewObservation {
public:
    using Callback = std::function<void(ScrollView&)>;

    ScrollViewObservation() = default;
    ~ScrollViewObservation() { reset(); }
    ScrollViewObservation(ScrollViewObservation&& other) noexcept;
    ScrollViewObservation& operator=(ScrollViewObservation&& other) noexcept;
    ScrollViewObservation(const ScrollViewObservation&) = delete;
    ScrollViewObservation& operator=(const ScrollViewObservation&) = delete;

    // Ends the registration (nothing when there is none).
    void reset();
    // Registered and the scroll view still there.
    bool isActive() const;

private:
    friend class ScrollViewObservers;
    ScrollViewObservation(std::weak_ptr<ScrollViewObservers> observers, uint64_t id)
        : m_observers(std::move(observers))
        , m_id(id)
    {
    }
    std::weak_ptr<ScrollViewObservers> m_observers;
    uint64_t m_id = 0;
};

// The registrations of one scroll view; the scroll view owns it.
class ScrollViewObservers : public std::enable_shared_from_this<ScrollViewObservers> {
public:
    ScrollViewObservation add(ScrollViewKey key, ScrollViewObservation::Callback callback);
    void remove(uint64_t id);
    bool contains(uint64_t id) const;
    size_t count(ScrollViewKey key) const;
    void notify(ScrollViewKey key, ScrollView& scrollView);

private:
    struct Entry {
        uint64_t id;
        ScrollViewKey key;
        std::shared_ptr<ScrollViewObservation::Callback> callback;
    };
    std::vector<Entry> m_entries;
    uint64_t m_next = 1;
};

} // namespace ui
