// The level head's reader: any bytes as the level reply and as a stored
// "userExperience" value. A reply that reads gives the head's texts and
// bar: the filled share lies within 0 and 1 and is finite, the still
// missing experience is never below 0, the bar's widths and edges are
// finite and its widths at least 0; the text names the next level and the
// missing experience. A stored value gives a reply only for its own uid.
#include "account/rank/ZAVOLevelReply.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(fuzzsupport::bytes(data, size));
    auto parsed = platform::parseJson(text);
    if (!parsed)
        return 0;
    for (const platform::Json* reply : { &*parsed, parsed->is_object() && parsed->contains("result") ? &(*parsed)["result"] : nullptr }) {
        if (!reply)
            continue;
        auto figures = ZAVOLevelReply::read(*reply);
        if (!figures)
            continue;
        double share = ZAVOLevelReply::share(*figures);
        FUZZ_CHECK(std::isfinite(share) && share >= 0 && share <= 1);
        FUZZ_CHECK(ZAVOLevelReply::missing(*figures) >= 0);
        FUZZ_CHECK(ZAVOLevelReply::nextLevel(*figures) >= figures->curLevel);
        const std::string expected = "距离" + std::to_string(ZAVOLevelReply::nextLevel(*figures)) + "级还差"
            + std::to_string(ZAVOLevelReply::missing(*figures)) + "经验";
        FUZZ_CHECK(ZAVOLevelReply::experienceText(*figures) == expected);
        for (double scale : { 1.0, 375.0 / 320 }) {
            auto bar = ZAVOLevelReply::bar(share, 260, 8, scale);
            FUZZ_CHECK(std::isfinite(bar.matrixLeft) && std::isfinite(bar.matrixWidth) && std::isfinite(bar.markerLeft));
            FUZZ_CHECK(bar.matrixWidth >= 0 && bar.matrixLeft >= 30);
            FUZZ_CHECK(bar.markerShown == (share != 0 && share != 1));
        }
        // Stored with its uid, it comes back for that uid only.
        auto stored = ZAVOLevelReply::stored(42, *reply);
        FUZZ_CHECK(ZAVOLevelReply::storedReply(stored, 42).has_value());
        FUZZ_CHECK(!ZAVOLevelReply::storedReply(stored, 43).has_value());
    }
    // Any value as the stored setting: a reply only from a dictionary.
    if (auto reply = ZAVOLevelReply::storedReply(*parsed, 7))
        FUZZ_CHECK(reply->is_object() && parsed->is_object());
    return 0;
}
