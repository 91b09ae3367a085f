#pragma once
// ZAVOTipsGroup: reading the service's tip groups (the knowledge catalogue,
// asked for by Tips::retrieveAllTipsGroupSuccess). Each
// group is a dictionary taken over from the reply: "name" and the keywords
// under "tipsKeyBaseDTOList" (an array, or an object whose values are the
// keywords); a keyword is a dictionary with "name" and "keyId". Nothing is
// stored: the result is handed to the caller as it came.
//
// Reading a reply (outside input): a result that is an array gives its
// entries in order; an object gives its values ordered by their keys, since
// the reply parser keeps no key order: keys that are decimal numbers by
// value and before the others, the others by text. Either way entries that
// are not objects are left out. Any other result is no list at all.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ZAVOTipsGroup {
public:
    static constexpr const char* kKeywordsKey = "tipsKeyBaseDTOList";

    // The objects of an array or of an object's values (ordered as above);
    // none for any other value.
    static std::optional<std::vector<platform::Json>> objectsOf(const platform::Json& value);
    // A group's keywords (none when the list is missing or of another kind).
    static std::vector<platform::Json> keywordsOf(const platform::Json& group);
    // The text under "name"; "" when it is absent or not a text.
    static std::string nameOf(const platform::Json& object);
    // "keyId" as a 32-bit integer from a number or a decimal text; 0 for
    // anything else.
    static int32_t keyIdOf(const platform::Json& keyword);
};
