/*
 * Sends the goods search through the shared enveloped POST and supplies the callbacks that log
 * replies and errors and unpack the result. The client has its own instance but takes its base
 * from ZAVOHttpMarketRequest, so both follow one address rule.
 */
#include "service/client/ZAVOHttpSearchCateItemRequest.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "service/client/ZAVOHttpBasicRequest.h"
#include "service/client/ZAVOHttpMarketRequest.h"
#include "service/support/ZAVOSharedInstance.h"

using platform::Json;

std::string ZAVOHttpSearchCateItemRequest::loggedReply(const Json& reply)
{
    // Redacted before it is cut, so that no secret loses the end its
    // pattern needs; cut at a character's start.
    std::string text = platform::redactSecrets(reply.dump(-1, ' ', false, Json::error_handler_t::replace));
    // The limit counts UTF-8 bytes, not characters; a text of exactly 2048 bytes is returned
    // whole.
    if (text.size() <= kLoggedReplyBytes)
        return text;
    // The ellipsis comes on top of the limit and adds three bytes in UTF-8, so a cut text can
    // reach 2051 bytes.
    return platform::utf8PrefixWithin(text, kLoggedReplyBytes) + "…";
}

ZAVOHttpSearchCateItemRequest& ZAVOHttpSearchCateItemRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpSearchCateItemRequest>::get([] {
        return std::make_unique<ZAVOHttpSearchCateItemRequest>(ZAVOHttpMarketRequest::marketBaseURL());
    });
}

void ZAVOHttpSearchCateItemRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpSearchCateItemRequest>::reset();
}

ZAVOHttpSearchCateItemRequest::ZAVOHttpSearchCateItemRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}

void ZAVOHttpSearchCateItemRequest::jsonSendSearchCateitemPostPath(const std::string& path, const Json& parameters,
    KeywordsSuccess success, Failure failure)
{
    ZAVOHttpBasicRequest::sendEnvelopedPost(
        *this, path, parameters,
        [](const OperationPtr& op, const Json& reply) {
            platform::log::debug("response({}): {}", op->description(), loggedReply(reply));
        },
        [](const OperationPtr& op, const platform::Error& error) {
            platform::log::error("response: {} \n error: {}", op->description(), error.description());
        },
        [success = std::move(success)](const OperationPtr& op, const Json& reply) {
            // Calling an empty std::function throws, so a caller that passes no success handler is
            // let off here; the reply has its own logging callback.
            if (!success)
                return;
            success(op, replyValue(reply, "result"), replyValue(reply, "keywords"));
        },
        std::move(failure));
}
