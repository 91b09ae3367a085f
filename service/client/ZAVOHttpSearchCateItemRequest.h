#pragma once
// Request type 6: the goods search, on the market base (the same rule as
// type 4). Its send hands the reply's "keywords" over with the result.
#include "service/client/ZAVOBaseHttpRequest.h"

#include <cstddef>
#include <string>

class ZAVOHttpSearchCateItemRequest : public ZAVOBaseHttpRequest {
public:
    // keywords: the reply's "keywords" as sent (text or array; null when
    // absent).
    using KeywordsSuccess = std::function<void(const OperationPtr& operation, const platform::Json& result,
        const platform::Json& keywords)>;

    static ZAVOHttpSearchCateItemRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpSearchCateItemRequest(const std::string& baseURL);

    // POST like jsonPostPath; on "code" 0 success(operation, result,
    // keywords), on another code failure(operation, ZAVOError, reply), on a
    // transport failure failure(operation, error, null). Replies are logged
    // at debug level (loggedReply), transport failures at error level.
    void jsonSendSearchCateitemPostPath(const std::string& path, const platform::Json& parameters,
        KeywordsSuccess success, Failure failure);

    // A search reply runs to hundreds of lines: the log gets it on one line,
    // redacted, cut to 2 KiB (then "…").
    static constexpr size_t kLoggedReplyBytes = 2048;
    static std::string loggedReply(const platform::Json& reply);
};
