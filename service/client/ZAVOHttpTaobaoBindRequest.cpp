/*
 * Makes the client for the configured ask base and lets callers set two further headers on it,
 * which belong to this instance and not to the other clients.
 */
#include "service/client/ZAVOHttpTaobaoBindRequest.h"

#include "platform/foundation/Configuration.h"
#include "service/support/ZAVOSharedInstance.h"

ZAVOHttpTaobaoBindRequest& ZAVOHttpTaobaoBindRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpTaobaoBindRequest>::get(
        [] { return std::make_unique<ZAVOHttpTaobaoBindRequest>(platform::Configuration::shared().askBase()); });
}

void ZAVOHttpTaobaoBindRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpTaobaoBindRequest>::reset();
}

ZAVOHttpTaobaoBindRequest::ZAVOHttpTaobaoBindRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}

void ZAVOHttpTaobaoBindRequest::setHttpHeaderOfBabyBirthday(std::optional<std::string> babyBirthday,
    int64_t babyStatus)
{
    // The two headers are independent: with a nullopt birthday and status 2, "bbStatus" is still
    // set to "2".
    setHttpHeaderValue(std::move(babyBirthday), "bbBirthday");
    setHttpHeaderValue(std::to_string(babyStatus), "bbStatus");
}
