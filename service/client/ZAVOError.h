#pragma once
// The error of a failed service reply: domain "KRNetworkingErrorDomain", the
// reply's "code" unchanged and, when the code is in the service's table, its
// Chinese message under the platform's localised-description key.
//
// Failure callbacks receive it as a platform::Error (it adds no fields); the
// message screens show is platform::Error::localizedDescription(), the bare
// text of the user info. ZAVOError::localizedDescription() is the longer
// "message. (domain error code.)" form.
#include "platform/foundation/Error.h"

#include <limits>
#include <optional>
#include <string>

class ZAVOError : public platform::Error {
public:
    static constexpr const char* kDomain = "KRNetworkingErrorDomain";
    // The code of a reply whose "code" is not a whole number: a failure in
    // no table, told to the user as "网络不给力".
    static constexpr long kUnreadableCode = std::numeric_limits<long>::min();
    static constexpr const char* kUnreadableMessage = "网络不给力";

    static ZAVOError errorWithCode(long code);
    // The table's message, nullopt for a code without an entry.
    static std::optional<std::string> descriptionForCode(long code);

    // "用户不存在. (KRNetworkingErrorDomain error -1002.)"; "(null)" stands for
    // a missing message.
    std::string localizedDescription() const;

private:
    explicit ZAVOError(long code);
};
