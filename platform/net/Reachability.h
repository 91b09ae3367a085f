#pragma once
// The network-reachability monitor: tells whether the network can be reached
// and over what, and calls back when that changes.
//
// The phone asks the system's routing; here the status is derived from the
// machine's network interfaces (getifaddrs): no interface up but loopback
// gives NotReachable, an up interface with an address gives ReachableViaWiFi,
// unless the only such interfaces are mobile-broadband ones (wwan*, wwp*,
// ppp*, rmnet*), which give ReachableViaWWAN. Interfaces are looked at again
// on a repeating timer of the main run loop and on refresh(). The status is
// Unknown until the first look.
//
// The status-change block runs on the main run loop. Tests replace the
// interface source or inject a status directly.
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::net {

class Reachability {
public:
    enum class Status { Unknown = -1, NotReachable = 0, ReachableViaWWAN = 1, ReachableViaWiFi = 2 };
    struct Interface {
        std::string name;
        bool up = false; // up and running
        bool loopback = false;
        bool hasAddress = false; // an IPv4 or IPv6 address
    };
    using InterfaceSource = std::function<std::vector<Interface>()>;
    using StatusBlock = std::function<void(Status)>;

    static Reachability& sharedManager();
    Reachability();
    ~Reachability();

    static Status statusForInterfaces(const std::vector<Interface>& interfaces);
    static std::vector<Interface> systemInterfaces();

    // Looks at once (on the main loop) and then every `interval` seconds.
    void startMonitoring(TimeInterval interval = 5.0);
    void stopMonitoring();
    bool isMonitoring() const;
    // Looks now: at once on the main thread, else posted to the main loop.
    void refresh();

    Status status() const;
    bool isReachable() const;
    bool isReachableViaWWAN() const { return status() == Status::ReachableViaWWAN; }
    bool isReachableViaWiFi() const { return status() == Status::ReachableViaWiFi; }

    void setStatusChangeBlock(StatusBlock block);
    void setInterfaceSource(InterfaceSource source); // nullptr: the machine's
    // Sets the status as a look would have found it (tests, or a platform
    // event); the block runs when it differs from the last one.
    void setStatus(Status status);

    // Tests: stops monitoring, forgets status, block and source.
    void resetForTests();

private:
    void check();

    mutable std::mutex m_mutex;
    Status m_status = Status::Unknown;
    StatusBlock m_block;
    InterfaceSource m_source;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform::net
