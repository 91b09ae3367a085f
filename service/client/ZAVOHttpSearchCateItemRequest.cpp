#include "service/client/ZAVOHttpSearchCateItemRequest.h"

#include "platform/foundation/Logger.h"
#include "service/client/ZAVOHttpBasicRequest.h"
#include "service/client/ZAVOHttpMarketRequest.h"
#include "service/support/ZAVOSharedInstance.h"

using platform::Json;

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
            platform::log::info("response({}):\n{}", op->description(),
                reply.dump(2, ' ', false, Json::error_handler_t::replace));
        },
        [](const OperationPtr& op, const platform::Error& error) {
            platform::log::error("response: {} \n error: {}", op->description(), error.description());
        },
        [success = std::move(success)](const OperationPtr& op, const Json& reply) {
            if (!success)
                return;
            success(op, replyValue(reply, "result"), replyValue(reply, "keywords"));
        },
        std::move(failure));
}
