#pragma once
// The record a stand-in of an outside party's library keeps of every call
// made to it: the call's name (the library's operation) and its arguments.
// Tests read it to see what the app asked of the outside party; nothing is
// sent anywhere.
//
// Main loop only, like the libraries it records.
#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sdk {

struct SdkCall {
    std::string name;
    Json arguments;
    // Order among the calls of every stand-in (one counter for all), so a
    // test can tell which library was called first.
    uint64_t sequence = 0;
};

class SdkCallLog {
public:
    void record(std::string name, Json arguments = Json::object());

    const std::vector<SdkCall>& calls() const { return m_calls; }
    // The names of the calls in order.
    std::vector<std::string> names() const;
    size_t count(std::string_view name) const;
    // The last call of that name, null when there was none.
    const SdkCall* last(std::string_view name) const;
    void clear() { m_calls.clear(); }

private:
    std::vector<SdkCall> m_calls;
};

} // namespace platform::sdk
