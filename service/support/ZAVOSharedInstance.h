#pragma once
// The single shared instance of a request-type client: made on first use
// (thread-safe) by the factory given then, kept for the run, and dropped by
// reset() in tests so that the next use makes it again from the
// configuration of that moment.
#include <memory>
#include <mutex>
#include <utility>

template<class T>
class ZAVOSharedInstance {
public:
    ZAVOSharedInstance() = delete;

    template<class Factory>
    static T& get(Factory&& make)
    {
        std::lock_guard lock(mutex());
        if (!holder())
            holder() = std::forward<Factory>(make)();
        return *holder();
    }

    // The instance when it has been made, else null; never makes it (making
    // may read the object store, which only the main loop touches).
    static T* existing()
    {
        std::lock_guard lock(mutex());
        return holder().get();
    }

    // The instance when it has been made, else null; makes nothing.
    static T* peek()
    {
        std::lock_guard lock(mutex());
        return holder().get();
    }

    // Requests still running on the dropped instance end cancelled.
    static void reset()
    {
        std::unique_ptr<T> old;
        std::lock_guard lock(mutex());
        old.swap(holder());
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::unique_ptr<T>& holder()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
};
