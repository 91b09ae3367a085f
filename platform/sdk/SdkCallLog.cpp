/*
 * Appends calls to a vector and answers queries by scanning it.
 */
#include "platform/sdk/SdkCallLog.h"

#include <algorithm>
#include <atomic>

namespace platform::sdk {

void SdkCallLog::record(std::string name, Json arguments)
{
    // Shared by all logs; the increment comes first, so numbering starts at 1. clear() does not
    // rewind it.
    static std::atomic<uint64_t> counter { 0 };
    m_calls.push_back({ std::move(name), std::move(arguments), ++counter });
}

std::vector<std::string> SdkCallLog::names() const
{
    std::vector<std::string> out;
    out.reserve(m_calls.size());
    for (auto& call : m_calls)
        out.push_back(call.name);
    return out;
}

size_t SdkCallLog::count(std::string_view name) const
{
    return static_cast<size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [&](const SdkCall& c) { return c.name == name; }));
}

const SdkCall* SdkCallLog::last(std::string_view name) const
{
    // Searches from the newest end. The pointer returned leads into the vector, so a later
    // record() or clear() can invalidate it.
    for (auto it = m_calls.rbegin(); it != m_calls.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

} // namespace platform::sdk
