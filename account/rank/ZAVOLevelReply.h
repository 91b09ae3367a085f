#pragma once
// ZAVOLevelReply: the level head's figures from the level reply ("curLevel",
// "userW", "curLevelW", "nextLevelW") and what the head draws from them.
//
// Each value reads as an integer: a whole JSON number, or a decimal text;
// anything else (or a missing key) leaves the reply unread, and the head
// unchanged. Arithmetic is in 64 bits and saturates: the next level is the
// current one plus one, the experience still missing never goes below 0,
// and the filled share is held to 0..1 (0 when both bounds are equal).
//
// The reply is stored under "userExperience" with the uid it belongs to,
// so a head shows stored figures only for that user.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ZAVOLevelReply {

inline constexpr const char* kSettingKey = "userExperience";

struct Figures {
    int64_t curLevel = 0;
    int64_t userW = 0;
    int64_t curLevelW = 0;
    int64_t nextLevelW = 0;
};

// The unfilled part of the bar and the marker where filled and unfilled
// meet, in points: the slot is `slotWidth` × `scale` wide from x 30.
struct Bar {
    double matrixLeft = 0;
    double matrixWidth = 0;
    bool markerShown = false;
    double markerLeft = 0;
};

std::optional<Figures> read(const platform::Json& reply);
int64_t nextLevel(const Figures& figures);
int64_t missing(const Figures& figures);
// "距离%ld级还差%ld经验".
std::string experienceText(const Figures& figures);
double share(const Figures& figures);
Bar bar(double share, double slotWidth, double markerWidth, double scale);

// What is stored: {"uid": uid, "reply": reply}.
platform::Json stored(int64_t uid, const platform::Json& reply);
// The stored reply of `uid`; none for another uid, or a stored value that
// is no such dictionary.
std::optional<platform::Json> storedReply(const platform::Json& stored, int64_t uid);

} // namespace ZAVOLevelReply
