/*
 * Turns a level reply into four checked integers and derives from them the texts and the bar
 * geometry of a level head. read() is the gate: the other functions take its Figures and need no
 * further checks for missing values. share() gives the filled part of the level, and bar() turns
 * that into positions. stored() and storedReply() are a pair that wraps a reply with its owner's
 * uid and unwraps it for that uid alone. Nothing here keeps state.
 */
#include "account/rank/ZAVOLevelReply.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace ZAVOLevelReply {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Callers compute in 128 bits, where sums and differences of two 64-bit values cannot overflow,
// and clamp only the result.
int64_t saturate(__int128 value)
{
    if (value > kMax)
        return kMax;
    if (value < kMin)
        return kMin;
    return static_cast<int64_t>(value);
}

std::optional<int64_t> integer(const platform::Json& reply, const char* name)
{
    auto it = reply.find(name);
    if (it == reply.end())
        return std::nullopt;
    const platform::Json& value = *it;
    // In this JSON library an unsigned number also counts as an integer, so the second test sends
    // those to the branch below, where values above the signed maximum are clamped.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        return u > uint64_t(kMax) ? kMax : int64_t(u);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // The limits lie just inside the 64-bit range (about 9.22e18), which keeps the cast
        // defined. 12.0 reads as 12, while 12.5 gives none.
        if (!std::isfinite(d) || d != std::trunc(d) || d >= 9.2e18 || d <= -9.2e18)
            return std::nullopt;
        return static_cast<int64_t>(d);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int64_t parsed = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be consumed: "12" reads as 12, but "12a", " 12" and "+12" give none.
        // A text beyond 64 bits also gives none rather than being clamped.
        if (error != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
        return parsed;
    }
    return std::nullopt;
}

} // namespace

std::optional<Figures> read(const platform::Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    auto curLevel = integer(reply, "curLevel");
    auto userW = integer(reply, "userW");
    auto curLevelW = integer(reply, "curLevelW");
    auto nextLevelW = integer(reply, "nextLevelW");
    // One unreadable value rejects the whole reply, so figures are never mixed with defaults.
    if (!curLevel || !userW || !curLevelW || !nextLevelW)
        return std::nullopt;
    return Figures { *curLevel, *userW, *curLevelW, *nextLevelW };
}

int64_t nextLevel(const Figures& figures)
{
    return saturate(__int128(figures.curLevel) + 1);
}

int64_t missing(const Figures& figures)
{
    // With nextLevelW 500 and userW 420 this gives 80; with userW 520 the difference is -20 and
    // the result 0.
    __int128 left = __int128(figures.nextLevelW) - figures.userW;
    return left < 0 ? 0 : saturate(left);
}

std::string experienceText(const Figures& figures)
{
    return "距离" + std::to_string(nextLevel(figures)) + "级还差" + std::to_string(missing(figures)) + "经验";
}

double share(const Figures& figures)
{
    // Guards the division below against a zero range.
    if (figures.nextLevelW == figures.curLevelW)
        return 0;
    // With userW 150, curLevelW 100 and nextLevelW 300 this is 50 / 200, a share of 0.25.
    long double done = static_cast<long double>(__int128(figures.userW) - figures.curLevelW);
    long double range = static_cast<long double>(__int128(figures.nextLevelW) - figures.curLevelW);
    long double r = done / range;
    if (!(r > 0))
        return 0;
    if (r > 1)
        return 1;
    return static_cast<double>(r);
}

Bar bar(double share, double slotWidth, double markerWidth, double scale)
{
    Bar out;
    double slot = slotWidth * scale;
    // Share 0.25, slot 200, scale 1.5 and marker 20 give a scaled slot of 300, an unfilled width
    // of 225 from x 105, and the marker at x 95. The unfilled part always ends at slot + 30, so
    // only its left edge moves.
    out.matrixWidth = (1 - share) * slot;
    out.matrixLeft = share * slot + 30;
    // An empty or full bar has no boundary to mark. The exact comparison works because share()
    // returns exactly 0 or 1 at its limits.
    out.markerShown = share != 0 && share != 1;
    out.markerLeft = out.matrixLeft - markerWidth / 2;
    return out;
}

platform::Json stored(int64_t uid, const platform::Json& reply)
{
    return platform::Json { { "uid", uid }, { "reply", reply } };
}

std::optional<platform::Json> storedReply(const platform::Json& stored, int64_t uid)
{
    if (!stored.is_object())
        return std::nullopt;
    auto owner = stored.find("uid");
    auto reply = stored.find("reply");
    // The types are checked before the uid is read, so a stored value of another shape gives none
    // instead of a conversion error.
    if (owner == stored.end() || reply == stored.end() || !owner->is_number_integer() || !reply->is_object())
        return std::nullopt;
    if (owner->get<int64_t>() != uid)
        return std::nullopt;
    return *reply;
}

} // namespace ZAVOLevelReply
