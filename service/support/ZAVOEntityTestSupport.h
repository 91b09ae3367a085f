#pragma once
// Helpers of the entity tests: the outcome of one operation's callbacks, the
// parameters a request carried, and reply rows.
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "service/support/ZAVOEntityListImport.h"
#include "tools/devservice/DevServer.h"

#include <functional>
#include <optional>
#include <string>

namespace entitytest {

// A paging mark past 32 bits: a mark cut to 32 bits shows in what is sent.
constexpr int64_t kBigMark = 7'000'000'123;

inline platform::store::Context& context()
{
    return platform::store::Context::defaultContext();
}

// The date of a "yyyy-MM-dd" text, as the date formatter reads it.
inline platform::Date day(const char* text)
{
    return *platform::DateFormatter("yyyy-MM-dd").dateFromString(text);
}

// What the callbacks of one operation reported.
struct Outcome {
    int successes = 0;
    int failures = 0;
    std::optional<bool> hasMore;
    std::optional<platform::Error> error;
    bool done() const { return successes + failures > 0; }

    ZAVOSuccess success()
    {
        return [this] { ++successes; };
    }
    ZAVOMoreSuccess more()
    {
        return [this](bool value) {
            ++successes;
            hasMore = value;
        };
    }
    // A success that hands over a value: the value is kept in `out`.
    template<class T>
    std::function<void(const T&)> into(T& out)
    {
        return [this, &out](const T& value) {
            out = value;
            ++successes;
        };
    }
    ZAVOFailure failure()
    {
        return [this](const platform::Error& e) {
            ++failures;
            error = e;
        };
    }
};

// The parameters of a request (query and form) without the "uid" and
// "token" that the client adds, as texts.
inline platform::Json paramsOf(const devservice::RecordedRequest& request)
{
    platform::Json out = platform::Json::object();
    for (auto* fields : { &request.query, &request.form })
        for (auto& [k, v] : *fields)
            if (k != "uid" && k != "token")
                out[k] = v;
    return out;
}

// Expected parameters written as JSON, turned into the texts they travel as.
inline platform::Json asTexts(const platform::Json& expected)
{
    platform::Json out = platform::Json::object();
    for (auto& [k, v] : expected.items())
        out[k] = v.is_string() ? v.get<std::string>() : v.dump();
    return out;
}

inline devservice::Reply ok(const platform::Json& result)
{
    return devservice::Reply::envelope(result.dump());
}

inline devservice::Reply serviceError(int code)
{
    return devservice::Reply::envelope("null", code);
}

} // namespace entitytest
