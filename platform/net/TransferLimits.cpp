#include "platform/net/TransferLimits.h"

#include "platform/foundation/PositiveSetting.h"

#include <map>
#include <mutex>

namespace platform::net {

namespace {

// Kinds given to operations not started yet. Keyed by address and held
// weakly, so an entry of an operation that went without starting can never
// pass to another one made at the same address.
struct Assigned {
    std::mutex mutex;
    std::map<const HttpOperation*, std::pair<std::weak_ptr<HttpOperation>, TransferKind>> kinds;
};

Assigned& assigned()
{
    // Never destroyed: the network thread takes kinds from it until it
    // stops, which may be after exit's teardown began.
    static Assigned* a = new Assigned;
    return *a;
}

int64_t setting(const char* key, int64_t fallback)
{
    return positiveSetting(key, fallback);
}

} // namespace

TransferLimits TransferLimits::forKind(TransferKind kind)
{
    TransferLimits limits;
    switch (kind) {
    case TransferKind::ServiceReply:
        limits.maxBodyBytes = setting(kServiceReplyBytesKey, kDefaultServiceReplyBytes);
        break;
    case TransferKind::WebPage:
        limits.maxBodyBytes = setting(kWebPageBytesKey, kDefaultWebPageBytes);
        limits.keepsBeginning = true;
        break;
    case TransferKind::Picture:
        limits.maxBodyBytes = setting(kPictureBytesKey, kDefaultPictureBytes);
        break;
    case TransferKind::Download:
        limits.maxBodyBytes = setting(kDownloadBytesKey, kDefaultDownloadBytes);
        break;
    }
    limits.lowSpeedBytesPerSecond = setting(kLowSpeedBytesKey, kDefaultLowSpeedBytesPerSecond);
    limits.lowSpeedSeconds = setting(kLowSpeedSecondsKey, kDefaultLowSpeedSeconds);
    return limits;
}

void TransferLimits::assign(const std::shared_ptr<HttpOperation>& operation, TransferKind kind)
{
    auto& a = assigned();
    std::lock_guard lock(a.mutex);
    // Entries of operations that are gone go first.
    for (auto it = a.kinds.begin(); it != a.kinds.end();)
        it = it->second.first.expired() ? a.kinds.erase(it) : std::next(it);
    a.kinds[operation.get()] = { operation, kind };
}

TransferKind TransferLimits::take(const std::shared_ptr<HttpOperation>& operation)
{
    auto& a = assigned();
    std::lock_guard lock(a.mutex);
    auto it = a.kinds.find(operation.get());
    if (it == a.kinds.end())
        return TransferKind::ServiceReply;
    TransferKind kind = it->second.first.lock() == operation ? it->second.second : TransferKind::ServiceReply;
    a.kinds.erase(it);
    return kind;
}

} // namespace platform::net
