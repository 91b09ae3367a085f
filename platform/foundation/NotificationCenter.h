#pragma once
// The platform's notification centre: observers by name (and optionally by
// the posting object) with a callback. Delivery is synchronous on the posting
// thread, as on the platform. observe() returns a token that ends the
// observation when destroyed; observations can also be tied to an owner and
// removed together with removeObserver(owner).
#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;
    Json userInfo = Json::object();
};

class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    class Token {
    public:
        Token() = default;
        Token(NotificationCenter* center, uint64_t id) : m_center(center), m_id(id) {}
        ~Token() { reset(); }
        Token(Token&& o) noexcept : m_center(o.m_center), m_id(o.m_id) { o.m_center = nullptr; }
        Token& operator=(Token&& o) noexcept
        {
            if (this != &o) {
                reset();
                m_center = o.m_center;
                m_id = o.m_id;
                o.m_center = nullptr;
            }
            return *this;
        }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        void reset();
        explicit operator bool() const { return m_center != nullptr; }

    private:
        NotificationCenter* m_center = nullptr;
        uint64_t m_id = 0;
    };

    static NotificationCenter& defaultCenter();

    // Observation that lasts as long as the returned token. `object` null
    // means any poster.
    [[nodiscard]] Token observe(std::string name, Callback callback, const void* object = nullptr);
    // Observation owned by `owner` until removeObserver(owner) (or the name
    // variant) is called.
    void addObserver(const void* owner, std::string name, Callback callback, const void* object = nullptr);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void post(const std::string& name, const void* object = nullptr, Json userInfo = Json::object());
    void post(const Notification& notification);

    size_t observerCount(const std::string& name) const;
    void removeAll(); // tests

private:
    struct Entry {
        uint64_t id;
        const void* owner;
        std::string name;
        const void* object;
        std::shared_ptr<Callback> callback;
    };
    uint64_t add(const void* owner, std::string name, Callback callback, const void* object);
    void remove(uint64_t id);

    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    uint64_t m_next = 0;
};

} // namespace platform
