/*
 * Queues each address on the main loop and looks for a handler only when the queued task runs, so
 * one installed after openApp() still receives it.
 */
#include "platform/sdk/AppSwitch.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"

namespace platform::sdk {

AppSwitch& AppSwitch::shared()
{
    static AppSwitch instance;
    return instance;
}

void AppSwitch::openApp(std::string url)
{
    RunLoop::main().post([url = std::move(url)] {
        auto& self = shared();
        Delivery delivery { url };
        if (self.m_handler) {
            delivery.delivered = true;
            // The handler may install another one; call a copy.
            Handler handler = self.m_handler;
            delivery.handled = handler(url);
        } else {
            log::info("call-back address not handled: {}", url.substr(0, url.find('?')));
        }
        // Recorded once the handler has returned, because the entry holds its answer; an unhandled
        // address is recorded too.
        self.m_deliveries.push_back(std::move(delivery));
    });
}

void AppSwitch::resetForTests()
{
    m_handler = nullptr;
    m_deliveries.clear();
}

} // namespace platform::sdk
