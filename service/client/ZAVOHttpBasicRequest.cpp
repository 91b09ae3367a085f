#include "service/client/ZAVOHttpBasicRequest.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Logger.h"
#include "service/client/ZAVOError.h"
#include "service/support/ZAVOSharedInstance.h"

using platform::Json;

ZAVOHttpBasicRequest& ZAVOHttpBasicRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpBasicRequest>::get(
        [] { return std::make_unique<ZAVOHttpBasicRequest>(platform::Configuration::shared().serviceBase()); });
}

void ZAVOHttpBasicRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpBasicRequest>::reset();
}

ZAVOHttpBasicRequest::ZAVOHttpBasicRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}

void ZAVOHttpBasicRequest::sendEnvelopedPost(ZAVOBaseHttpRequest& client, const std::string& path,
    const Json& parameters, ReplyLog logReply, FailureLog logFailure, ReplyLog onReply, Failure failure)
{
    client.sendJson("POST", path, parameters,
        [logReply = std::move(logReply), logFailure = std::move(logFailure), onReply = std::move(onReply),
            failure = std::move(failure)](const OperationPtr& op, const Json& reply,
            const platform::Error* transportError) {
            if (transportError) {
                logFailure(op, *transportError);
                if (failure)
                    failure(op, *transportError, Json());
                return;
            }
            logReply(op, reply);
            if (int64_t code = replyCode(reply); code != 0) {
                if (failure)
                    failure(op, ZAVOError::errorWithCode(static_cast<long>(code)), reply);
                return;
            }
            if (onReply)
                onReply(op, reply);
        });
}

void ZAVOHttpBasicRequest::jsonSendTopicPostPath(const std::string& path, const Json& parameters,
    TopicSuccess success, Failure failure)
{
    sendEnvelopedPost(
        *this, path, parameters,
        [](const OperationPtr& op, const Json&) { platform::log::info("response:{}\n ", op->description()); },
        [](const OperationPtr& op, const platform::Error& error) {
            platform::log::error("operation:{}\n error:{}", op->description(), error.description());
        },
        [success = std::move(success)](const OperationPtr& op, const Json& reply) {
            if (!success)
                return;
            std::optional<std::string> message;
            if (auto it = reply.find("errorMSg"); it != reply.end() && it->is_string())
                message = it->get<std::string>();
            success(op, replyValue(reply, "result"), message);
        },
        std::move(failure));
}
