#pragma once
// ZAVOFollowCount: the two counters of a user (Account::retrieveFollowCountWithUid
// on the entity client): how many users the account follows ("fo") and how many
// follow it ("fans"). The profile header and the follow lists' user cell
// read them through here.
//
// A value is a number of 0 or more; a missing key counts as empty text (the
// label is emptied); anything else (negative, fractional, text) leaves the
// label as it was. Main loop only.
#include "platform/foundation/Json.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ZAVOFollowCount {
public:
    // What a label does with one counter: keep its text, or show `text`
    // (empty for a missing key).
    struct Value {
        bool apply = false;
        std::string text;
    };
    struct Counts {
        Value fo;
        Value fans;
    };
    using Success = std::function<void(const Counts& counts)>;

    ZAVOFollowCount() = delete;

    static Counts read(const platform::Json& result);
    // GET "follow/count.json" with "queryUid"; nothing is sent for a uid
    // below 1.
    static void retrieveWithUid(int64_t uid, Success success, ZAVOFailure failure);
};
