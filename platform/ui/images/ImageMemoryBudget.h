#pragma once
// ui::ImageMemoryBudget: keeps the decoded pictures of one owner (a web
// page, the photo grid) within a number of bytes of pixels. A picture that
// arrives takes its room from the oldest ones, which are let go (their
// owner shows their placeholder again); a picture larger than the whole
// budget is not taken at all.
//
// The budget is the configuration's "picture_budget_bytes", else 256 MiB.
#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

class ImageMemoryBudget {
public:
    static constexpr size_t kDefaultBytes = size_t(256) * 1024 * 1024;
    static constexpr const char* kBytesKey = "picture_budget_bytes";

    // The configured budget, else kDefaultBytes.
    static size_t configuredBytes();
    // Bytes of pixels a decoded picture holds.
    static size_t costOf(const Image& image);

    explicit ImageMemoryBudget(size_t bytes = configuredBytes());

    // Makes room for `bytes` under `key` (a key already held is replaced):
    // answers the keys let go to make room, oldest first, or nothing when
    // the picture alone is larger than the budget (then it is not held).
    std::optional<std::vector<std::string>> admit(const std::string& key, size_t bytes);
    void remove(const std::string& key);
    void clear();
    bool holds(const std::string& key) const { return m_index.count(key) > 0; }

    size_t used() const { return m_used; }
    size_t limit() const { return m_limit; }

private:
    struct Entry {
        std::string key;
        size_t bytes;
    };
    size_t m_limit;
    size_t m_used = 0;
    std::list<Entry> m_entries; // oldest first
    std::map<std::string, std::list<Entry>::iterator> m_index;
};

} // namespace ui
