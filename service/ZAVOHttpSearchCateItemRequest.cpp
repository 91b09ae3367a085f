/*
 * Sends keyword searches to the market service and sorts each answer into success or failure. The
 * shared client is built on the market base URL, and the reply handler owns both callbacks, since
 * it runs after the sending call has returned.
 */
#include "service/ZAVOHttpSearchCateItemRequest.h"

#include "platform/foundation/Logger.h"
#include "service/ZAVOError.h"
#include "service/ZAVOHttpMarketRequest.h"
#include "service/ZAVOSharedInstance.h"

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

// Either callback may be empty. Success gets "result" and "keywords" separately, each as a null
// Json when the reply lacks it.
void ZAVOHttpSearchCateItemRequest::jsonSendSearchCateitemPostPath(const std::string& path, const Json& parameters,
    KeywordsSuccess success, Failure failure)
{
    sendJson("POST", path, parameters,
        [success = std::move(success), failure = std::move(failure)](const OperationPtr& op, const Json& reply,
            const platform::Error* transportError) {
            // Must come first: without a usable reply there is no code to read.
            if (transportError) {
                platform::log::error("response: {} \n error: {}", op->description(), transportError->description());
                if (failure)
                    failure(op, *transportError, Json());
                return;
            }
            platform::log::info("response({}):\n{}", op->description(),
                reply.dump(2, ' ', false, Json::error_handler_t::replace));
            // Any code but 0 is a failure even though the transport worked, and the caller gets
            // the reply along with the error.
            if (int64_t code = replyCode(reply); code != 0) {
                if (failure)
                    failure(op, ZAVOError::errorWithCode(static_cast<long>(code)), reply);
                return;
            }
            if (!success)
                return;
            auto result = reply.find("result");
            auto keywords = reply.find("keywords");
            success(op, result == reply.end() ? Json() : *result, keywords == reply.end() ? Json() : *keywords);
        });
}
