#pragma once
// Request type 2: the client of nearly every entity operation, on the same
// "/rest/" base as type 1. Lists screens cancel the requests of type 1 only,
// so entity requests sent here run on and call back.
//
// It adds the send of a new topic, whose success also hands over the reply's
// "errorMSg" (a notice for the composer).
#include "service/ZAVOBaseHttpRequest.h"

#include <optional>
#include <string>

class ZAVOHttpBasicRequest : public ZAVOBaseHttpRequest {
public:
    // message: the reply's "errorMSg" when it is a text, else nullopt.
    using TopicSuccess = std::function<void(const OperationPtr& operation, const platform::Json& result,
        const std::optional<std::string>& message)>;

    static ZAVOHttpBasicRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpBasicRequest(const std::string& baseURL);

    // POST like jsonPostPath; on "code" 0 success(operation, result,
    // message), on another code failure(operation, ZAVOError, reply), on a
    // transport failure failure(operation, error, null). Replies are logged
    // at info level, transport failures at error level.
    void jsonSendTopicPostPath(const std::string& path, const platform::Json& parameters, TopicSuccess success,
        Failure failure);
};
