#pragma once
// The way back from an outside app: the social, payment and commerce apps
// answer by opening this app with an address of its URL schemes ("wb…",
// "tencent…", "tbopen…", "zavo://safepay…"). The platform hands such an
// address to the app delegate's open-URL call-back, which passes it on to
// the library that made it.
//
// The stand-ins play the outside apps: instead of switching apps they call
// openApp(), which delivers the address to the handler the app installed,
// on the main loop after the current call has returned. With no handler
// installed the address is dropped (and logged without its query), as when
// an app leaves the call-back unanswered.
//
// Main loop only.
#include <functional>
#include <string>
#include <vector>

namespace platform::sdk {

class AppSwitch {
public:
    // The app delegate's open-URL entry: true when the address was handled.
    using Handler = std::function<bool(const std::string& url)>;

    struct Delivery {
        std::string url;
        bool delivered = false; // a handler was installed
        bool handled = false;   // what it answered
    };

    static AppSwitch& shared();

    void setOpenURLHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasOpenURLHandler() const { return static_cast<bool>(m_handler); }

    // An outside app opens this app with `url`.
    void openApp(std::string url);

    // Every address delivered so far, with the handler's answer (tests).
    const std::vector<Delivery>& deliveries() const { return m_deliveries; }
    // Tests: no handler, nothing delivered.
    void resetForTests();

private:
    Handler m_handler;
    std::vector<Delivery> m_deliveries;
};

} // namespace platform::sdk
