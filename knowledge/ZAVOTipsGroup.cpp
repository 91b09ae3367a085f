/*
 * Reads reply JSON of uncertain shape into lists, names and ids, with a plain fallback value where
 * the shape does not fit. keywordsOf looks up the keyword list in a group and leaves the
 * array-or-object question to objectsOf, whose ordering rests on decimalKey; nameOf and keyIdOf
 * then read single entries. No state is kept, so calls may come in any order.
 */
#include "knowledge/ZAVOTipsGroup.h"

#include "service/support/NSDictionaryVerified.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A key made only of ASCII digits (at most 18, so it fits) reads as its value.
std::optional<int64_t> decimalKey(const std::string& key)
{
    // all_of is true for an empty range, so the empty key needs its own test: stoll throws on it.
    if (key.empty() || key.size() > 18 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(key);
}

} // namespace


std::optional<std::vector<platform::Json>> ZAVOTipsGroup::objectsOf(const platform::Json& value)
{
    std::vector<platform::Json> out;
    if (value.is_array()) {
        for (const auto& entry : value)
            if (entry.is_object())
                out.push_back(entry);
        return out;
    }
    if (!value.is_object())
        return std::nullopt;
    // The pointers reach into `value`, so sorting moves no JSON; the objects are copied out once,
    // at the end.
    std::vector<std::pair<std::string, const platform::Json*>> entries;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it->is_object())
            entries.emplace_back(it.key(), &*it);
    // Keys "b", "10", "9", "a" come out as "9", "10", "a", "b".
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        auto na = decimalKey(a.first), nb = decimalKey(b.first);
        // Equal values such as "07" and "7" fall back to text, "07" first, so the order stays
        // fixed.
        if (na && nb)
            return *na != *nb ? *na < *nb : a.first < b.first;
        if (na || nb)
            return na.has_value();
        return a.first < b.first;
    });
    for (const auto& entry : entries)
        out.push_back(*entry.second);
    return out;
}

std::vector<platform::Json> ZAVOTipsGroup::keywordsOf(const platform::Json& group)
{
    if (!group.is_object())
        return {};
    auto it = group.find(kKeywordsKey);
    if (it == group.end())
        return {};
    return objectsOf(*it).value_or(std::vector<platform::Json> {});
}

std::string ZAVOTipsGroup::nameOf(const platform::Json& object)
{
    if (!object.is_object())
        return {};
    auto it = object.find("name");
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int32_t ZAVOTipsGroup::keyIdOf(const platform::Json& keyword)
{
    auto* value = NSDictionaryVerified::verifiedObjectForKey(keyword, "keyId");
    if (!value)
        return 0;
    auto id = NSDictionaryVerified::integerValue(*value);
    // Checked before the cast: 2147483648 gives 0 instead of a wrapped negative id.
    if (!id || *id < std::numeric_limits<int32_t>::min() || *id > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(*id);
}
