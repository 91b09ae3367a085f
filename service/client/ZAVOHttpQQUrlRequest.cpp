/*
 * Makes the QQ client and overrides the header hooks of its base class, so that construction and
 * later refreshes both end with the same small header set.
 */
#include "service/client/ZAVOHttpQQUrlRequest.h"

#include "platform/foundation/Configuration.h"
#include "service/support/ZAVOSharedInstance.h"

ZAVOHttpQQUrlRequest& ZAVOHttpQQUrlRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpQQUrlRequest>::get(
        [] { return std::make_unique<ZAVOHttpQQUrlRequest>(platform::Configuration::shared().qqOpenBase()); });
}

void ZAVOHttpQQUrlRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpQQUrlRequest>::reset();
}

ZAVOHttpQQUrlRequest::ZAVOHttpQQUrlRequest(const std::string& baseURL)
    : ZAVOHttpBasicRequest(baseURL)
{
    // Called here because a virtual call made in the base constructor would not reach this
    // override.
    initHttpRequestHead();
}

void ZAVOHttpQQUrlRequest::initHttpRequestHead()
{
    setHttpHeaderValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    setHttpHeaderValue("application/json", "Accept");
    // A nullopt value keeps the named header from being sent.
    for (const char* header : kServiceHeaders)
        setHttpHeaderValue(std::nullopt, header);
}

void ZAVOHttpQQUrlRequest::setHeaderOfMD5Values() { }

void ZAVOHttpQQUrlRequest::setHttpHeaderOfDayType(int64_t, int64_t) { }
