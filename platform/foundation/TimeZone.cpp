/*
 * Pairs an ICU zone with the identifier ICU resolves for it, and keeps one process-wide default
 * zone. gmt(), withSecondsFromGMT() and defaultZone() get their zones through named(), which turns
 * unknown names away. The default slot is filled from the host on first use; the three methods
 * that touch it lock the same mutex, and callers receive copies.
 */
#include "platform/foundation/TimeZone.h"

#include "platform/foundation/IcuUtf8.h"

#include <cstdio>
#include <mutex>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

std::mutex g_defaultMutex;
// Reach the slot only with g_defaultMutex held. Empty means that the host's zone is still to be
// looked up, at first use or after a reset.
std::optional<TimeZone>& defaultSlot()
{
    static std::optional<TimeZone> zone;
    return zone;
}

} // namespace

TimeZone::TimeZone(std::string id, std::shared_ptr<const icu::TimeZone> zone)
    : m_id(std::move(id))
    , m_zone(std::move(zone))
{
}

std::optional<TimeZone> TimeZone::named(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    icu::UnicodeString id = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
    if (!zone)
        return std::nullopt;
    icu::UnicodeString resolved;
    zone->getID(resolved);
    // ICU answers an unknown name with the "unknown" zone rather than a failure.
    if (resolved == icu::UnicodeString(u"Etc/Unknown"))
        return std::nullopt;
    // Keeps ICU's spelling, since operator== compares identifiers: "GMT-5" becomes "GMT-05:00".
    return TimeZone(utf8FromIcuString(resolved), std::move(zone));
}

TimeZone TimeZone::gmt()
{
    static const TimeZone zone = *named("GMT");
    return zone;
}

TimeZone TimeZone::withSecondsFromGMT(int seconds)
{
    if (seconds == 0)
        return gmt();
    // -19800 gives a = 19800: 5 hours and 330 % 60 = 30 minutes, so "GMT-05:30".
    int a = seconds < 0 ? -seconds : seconds;
    char buf[32];
    if (a % 60 != 0)
        std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, a / 60 % 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "GMT%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, a / 60 % 60);
    if (auto zone = named(buf))
        return *zone;
    return gmt(); // beyond what an offset zone may be (±24 h)
}

TimeZone TimeZone::defaultZone()
{
    std::lock_guard lock(g_defaultMutex);
    auto& slot = defaultSlot();
    if (!slot) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        icu::UnicodeString id;
        if (host)
            host->getID(id);
        // named() and gmt() must not take g_defaultMutex: it is held here and is not recursive.
        auto zone = named(utf8FromIcuString(id));
        slot = zone ? *zone : gmt();
    }
    return *slot;
}

void TimeZone::setDefault(const TimeZone& zone)
{
    std::lock_guard lock(g_defaultMutex);
    defaultSlot() = zone;
}

void TimeZone::resetDefault()
{
    std::lock_guard lock(g_defaultMutex);
    defaultSlot().reset();
}

int TimeZone::secondsFromGMT(Date at) const
{
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes and answers milliseconds; false says that the moment is UTC, not local wall time.
    m_zone->getOffset(at.timeIntervalSince1970() * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + dst) / 1000;
}

} // namespace platform
