#pragma once
// What a remembering state answers a create or change with: code 0 and the
// reply's result, or the service's error code.
#include <nlohmann/json.hpp>

namespace devservice {

struct Outcome {
    int code = 0;
    nlohmann::json result;
    // A new row, not a create repeated (a retry after a lost reply), where
    // the caller rewards what is new.
    bool made = false;

    static Outcome error(int code) { return Outcome { code, nlohmann::json(), false }; }
};

} // namespace devservice
