#pragma once
// The platform's error value: a domain, a code and a user-info dictionary
// whose "NSLocalizedDescription" holds the message shown to the user.
// A cancelled request is code -999 of the URL domain with no message.
#include "platform/foundation/Json.h"

#include <string>

namespace platform {

struct Error {
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
    static constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
    static constexpr long kCancelled = -999;
    static constexpr long kTimedOut = -1001;
    static constexpr long kCannotConnect = -1004;
    static constexpr long kNotConnected = -1009;
    static constexpr long kBadServerResponse = -1011;
    static constexpr long kCannotDecode = -1016;

    std::string domain;
    long code = 0;
    Json userInfo = Json::object();

    Error() = default;
    Error(std::string domain, long code, std::string message = {});

    static Error cancelled();
    bool isCancelled() const { return code == kCancelled && domain == kURLErrorDomain; }
    // The user-info message, empty when there is none.
    std::string localizedDescription() const;
    // Safe to log: domain, code and message.
    std::string description() const;
};

} // namespace platform
