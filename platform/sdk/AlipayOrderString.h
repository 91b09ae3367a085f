#pragma once
// The order text handed to the payment library: "&"-joined key="value"
// items, as the merchant's service writes them (quotes optional; a quoted
// value may hold "&"). Both sides read it the same strict way: the app to
// show the figure it will be charged, the library to know what it charges
// and whom it tells.
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdk {

class AlipayOrderString {
public:
    AlipayOrderString() = delete;

    // The value of `key`; none when it is absent, when the key is there
    // twice, or when a quote left open makes the rest unreadable.
    static std::optional<std::string> value(std::string_view orderText, std::string_view key);
};

} // namespace platform::sdk
