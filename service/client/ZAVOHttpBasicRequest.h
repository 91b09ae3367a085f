#pragma once
// Request type 2: the client of nearly every entity operation, on the same
// "/rest/" base as type 1. Lists screens cancel the requests of type 1 only,
// so entity requests sent here run on and call back.
//
// It adds the send of a new topic, whose success also hands over the reply's
// "errorMSg" (a notice for the composer).
#include "service/client/ZAVOBaseHttpRequest.h"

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

    // The POST both richer sends share (types 2 and 6), on `client`: every
    // reply goes to `logReply` first, then a "code" other than 0 is a
    // failure with its ZAVOError and the reply, else `onReply` gets the
    // whole reply; a transport failure goes to `logFailure`, then to failure
    // with a null reply. Absent callbacks are skipped.
    using ReplyLog = std::function<void(const OperationPtr& operation, const platform::Json& reply)>;
    using FailureLog = std::function<void(const OperationPtr& operation, const platform::Error& error)>;
    static void sendEnvelopedPost(ZAVOBaseHttpRequest& client, const std::string& path,
        const platform::Json& parameters, ReplyLog logReply, FailureLog logFailure, ReplyLog onReply,
        Failure failure);
};
