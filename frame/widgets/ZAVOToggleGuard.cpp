/*
 * Holds one guard per kind of toggle; in each, a key goes from running to settling to free,
 * through begin() and end().
 */
#include "frame/widgets/ZAVOToggleGuard.h"

#include "platform/foundation/RunLoop.h"

namespace {

std::map<std::string, ZAVOToggleGuard>& sharedGuards()
{
    static std::map<std::string, ZAVOToggleGuard> guards;
    return guards;
}

} // namespace

ZAVOToggleGuard& ZAVOToggleGuard::shared(const std::string& kind) { return sharedGuards()[kind]; }

void ZAVOToggleGuard::resetShared()
{
    // The guards are emptied in place, not erased, so references handed out by shared() stay
    // valid.
    for (auto& [kind, guard] : sharedGuards())
        guard.reset();
}

bool ZAVOToggleGuard::begin(const std::string& key)
{
    if (isBusy(key))
        return false;
    // Settled keys are forgotten, so a long session keeps no trail of them.
    const double now = platform::RunLoop::main().now();
    // At 10.0 a key ended at 9.4 is dropped and one ended at 9.7 stays; an end time later than now
    // is dropped as well.
    std::erase_if(m_endedAt, [now](const auto& ended) { return now - ended.second >= kSettleSeconds || now < ended.second; });
    m_running.insert(key);
    return true;
}

void ZAVOToggleGuard::end(const std::string& key)
{
    m_running.erase(key);
    // The wait counts from the end of the change, not from the tap, so a slow answer still gets
    // the full time.
    m_endedAt[key] = platform::RunLoop::main().now();
}

bool ZAVOToggleGuard::isBusy(const std::string& key) const
{
    if (m_running.count(key))
        return true;
    auto ended = m_endedAt.find(key);
    if (ended == m_endedAt.end())
        return false;
    // A clock set back settles it too.
    const double since = platform::RunLoop::main().now() - ended->second;
    return since >= 0 && since < kSettleSeconds;
}

void ZAVOToggleGuard::reset()
{
    m_running.clear();
    m_endedAt.clear();
}
