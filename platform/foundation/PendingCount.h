#pragma once
// PendingCount: how many pieces of work are under way (pictures decoded on
// a worker and handed to the main loop, say), for those who wait until
// everything has landed (the screenshot launcher, tests).
//
// A piece holds the token begin() gives and captures it in every block it
// passes through; the count goes down when the token's last copy goes. So a
// block that runs lowers it, and so does one a queue or run loop drops
// unrun (a loop reset or torn down): the count never stays raised for work
// that will never land. Thread-safe; a token may outlive the counter.
#include <atomic>
#include <cstddef>
#include <memory>

namespace platform {

class PendingCount {
public:
    using Token = std::shared_ptr<void>;

    // Raises the count until the token's last copy is gone.
    Token begin()
    {
        ++*m_count;
        return Token(nullptr, [count = m_count](void*) { --*count; });
    }
    size_t count() const { return m_count->load(); }

private:
    std::shared_ptr<std::atomic<size_t>> m_count = std::make_shared<std::atomic<size_t>>(0);
};

} // namespace platform
