#pragma once
// One-time marks for the call-back addresses a stand-in hands to the app
// switch. The outside app answers by opening this app with an address the
// library itself made; a library takes back only addresses carrying a mark
// it issued and has not taken back yet, so a link from anywhere else (a web
// page, another app) cannot fake a login or a payment result, and the same
// answer cannot be replayed.
#include <set>
#include <string>
#include <string_view>

namespace platform::sdk {

class CallbackNonces {
public:
    // 32 random hexadecimal digits.
    std::string issue();
    // True once for an issued mark; false for anything else.
    bool redeem(std::string_view nonce);
    size_t outstanding() const { return m_issued.size(); }
    void clear() { m_issued.clear(); }

private:
    std::set<std::string, std::less<>> m_issued;
};

} // namespace platform::sdk
