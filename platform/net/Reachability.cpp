/*
 * Turns a list of network interfaces into one status and calls a block when that status changes.
 * Each look is made by check(), which the repeating timer, the post in startMonitoring() and
 * refresh() lead to. It takes the interfaces from the injected source or the system, reduces them
 * with statusForInterfaces() and passes the result to setStatus(), which compares, stores and
 * notifies. The source and the block are called with the mutex released, so either may call back
 * into the monitor.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform::net {

namespace {
bool isMobileBroadband(const std::string& name)
{
    for (const char* prefix : { "wwan", "wwp", "ppp", "rmnet" })
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}
} // namespace

Reachability& Reachability::sharedManager()
{
    static Reachability manager;
    return manager;
}

Reachability::Reachability() = default;

Reachability::~Reachability()
{
    if (m_timer)
        m_timer->invalidate();
}

// The first usable interface that is not mobile decides at once, while a mobile one is only noted,
// so order does not matter: { wwan0, wlan0 } and { wlan0, wwan0 } both give ReachableViaWiFi.
Reachability::Status Reachability::statusForInterfaces(const std::vector<Interface>& interfaces)
{
    bool wwan = false;
    for (auto& i : interfaces) {
        if (!i.up || i.loopback || !i.hasAddress)
            continue;
        if (!isMobileBroadband(i.name))
            return Status::ReachableViaWiFi;
        wwan = true;
    }
    return wwan ? Status::ReachableViaWWAN : Status::NotReachable;
}

std::vector<Reachability::Interface> Reachability::systemInterfaces()
{
    // getifaddrs lists an interface once per address, so entries are merged by name; hasAddress is
    // set but never cleared, and a later entry of another family cannot undo it.
    std::map<std::string, Interface> byName;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name)
            continue;
        auto& i = byName[a->ifa_name];
        i.name = a->ifa_name;
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = a->ifa_flags & IFF_LOOPBACK;
        if (a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6))
            i.hasAddress = true;
    }
    ::freeifaddrs(list);
    std::vector<Interface> out;
    for (auto& [name, i] : byName)
        out.push_back(i);
    return out;
}

void Reachability::startMonitoring(TimeInterval interval)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_timer)
            m_timer->invalidate();
        // Any earlier timer was invalidated above, so a second start changes the interval instead
        // of adding looks.
        m_timer = Timer::scheduled(interval, true, [this](Timer&) { check(); });
    }
    RunLoop::main().post([this] { check(); });
}

void Reachability::stopMonitoring()
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard lock(m_mutex);
        timer.swap(m_timer);
    }
    if (timer)
        timer->invalidate();
}

bool Reachability::isMonitoring() const
{
    std::lock_guard lock(m_mutex);
    return m_timer && m_timer->isValid();
}

void Reachability::refresh()
{
    if (RunLoop::main().isMainThread())
        check();
    else
        RunLoop::main().post([this] { check(); });
}

void Reachability::check()
{
    InterfaceSource source;
    {
        std::lock_guard lock(m_mutex);
        source = m_source;
    }
    setStatus(statusForInterfaces(source ? source() : systemInterfaces()));
}

Reachability::Status Reachability::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

bool Reachability::isReachable() const
{
    auto s = status();
    return s == Status::ReachableViaWWAN || s == Status::ReachableViaWiFi;
}

void Reachability::setStatusChangeBlock(StatusBlock block)
{
    std::lock_guard lock(m_mutex);
    m_block = std::move(block);
}

void Reachability::setInterfaceSource(InterfaceSource source)
{
    std::lock_guard lock(m_mutex);
    m_source = std::move(source);
}

void Reachability::setStatus(Status status)
{
    StatusBlock block;
    {
        std::lock_guard lock(m_mutex);
        // A look never yields Unknown, so the first one after Unknown always counts as a change,
        // even to NotReachable.
        if (m_status == status)
            return;
        m_status = status;
        block = m_block;
    }
    if (!block)
        return;
    if (RunLoop::main().isMainThread())
        block(status);
    else
        RunLoop::main().post([block, status] { block(status); });
}

void Reachability::resetForTests()
{
    // Must come before the lock below: stopMonitoring() takes the same mutex, which is not
    // recursive.
    stopMonitoring();
    std::lock_guard lock(m_mutex);
    m_status = Status::Unknown;
    m_block = nullptr;
    m_source = nullptr;
}

} // namespace platform::net
