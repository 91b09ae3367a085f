/*
 * Makes the search client from the configured search base, which is read inside the factory and so
 * is fixed for an instance once that instance has been built.
 */
#include "service/client/ZAVOHttpSearchRequest.h"

#include "platform/foundation/Configuration.h"
#include "service/support/ZAVOSharedInstance.h"

ZAVOHttpSearchRequest& ZAVOHttpSearchRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpSearchRequest>::get(
        [] { return std::make_unique<ZAVOHttpSearchRequest>(platform::Configuration::shared().searchBase()); });
}

void ZAVOHttpSearchRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpSearchRequest>::reset();
}

ZAVOHttpSearchRequest::ZAVOHttpSearchRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}
