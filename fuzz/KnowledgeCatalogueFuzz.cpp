// The knowledge catalogue's reply and the daily share reward as the app
// reads them. Groups: an array keeps its order, an object's values follow
// their keys (decimal keys by value first), and only objects are taken, the
// same way every time; a group's row is 25 points and 45 a line of four
// keywords; a keyword's id is the 32-bit number it names, else 0. The
// reward: a whole number from 0 to the 32-bit limit, or nothing.
#include "fuzz/FuzzSupport.h"
#include "knowledge/ZAVOArticleDetailViewController.h"
#include "knowledge/ZAVOTipsGroup.h"
#include "knowledge/ZAVOTipsGroupCell.h"
#include "platform/foundation/Json.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using platform::Json;

void checkGroups(const Json& result)
{
    auto groups = ZAVOTipsGroup::objectsOf(result);
    FUZZ_CHECK(groups.has_value() == (result.is_array() || result.is_object()));
    if (!groups)
        return;
    FUZZ_CHECK(groups->size() <= result.size());
    auto again = ZAVOTipsGroup::objectsOf(result);
    FUZZ_CHECK(again && *again == *groups);
    for (const auto& group : *groups) {
        FUZZ_CHECK(group.is_object());
        (void)ZAVOTipsGroup::nameOf(group);
        auto keywords = ZAVOTipsGroup::keywordsOf(group);
        int64_t lines = int64_t(keywords.size() + 3) / 4;
        FUZZ_CHECK(ZAVOTipsGroupCell::cellHeightForTipsGroup(group) == 25 + 45 * lines);
        for (const auto& keyword : keywords) {
            FUZZ_CHECK(keyword.is_object());
            int32_t id = ZAVOTipsGroup::keyIdOf(keyword);
            auto raw = keyword.find("keyId");
            if (raw != keyword.end() && raw->is_number_integer()) {
                int64_t value = raw->get<int64_t>();
                bool fits = value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
                FUZZ_CHECK(id == (fits ? value : 0));
            }
            if (raw == keyword.end() || raw->is_null() || raw->is_object() || raw->is_array())
                FUZZ_CHECK(id == 0);
        }
    }
}

void checkReward(const Json& result)
{
    auto coins = ZAVOArticleDetailViewController::rewardCoins(result);
    if (!coins)
        return;
    FUZZ_CHECK(*coins >= 0 && *coins <= std::numeric_limits<int32_t>::max());
    if (result.is_number())
        FUZZ_CHECK(result.get<double>() == double(*coins));
    FUZZ_CHECK(!ZAVOArticleDetailViewController::rewardMessage(*coins).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto reply = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!reply)
        return 0;
    const Json& result = reply->is_object() && reply->contains("result") ? (*reply)["result"] : *reply;
    checkGroups(result);
    checkReward(result);
    if (result.is_object() || result.is_array())
        for (const auto& entry : result)
            checkReward(entry);
    return 0;
}
