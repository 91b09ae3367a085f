/*
 * Supplies the market client and the rule for its base; marketBaseURL reads the configuration
 * afresh on each call, so its answer can differ from the base an existing instance was built with.
 */
#include "service/client/ZAVOHttpMarketRequest.h"

#include "platform/foundation/Configuration.h"
#include "service/support/ZAVOSharedInstance.h"
#include "service/system/SysConfig.h"

ZAVOHttpMarketRequest& ZAVOHttpMarketRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpMarketRequest>::get(
        [] { return std::make_unique<ZAVOHttpMarketRequest>(marketBaseURL()); });
}

void ZAVOHttpMarketRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpMarketRequest>::reset();
}

ZAVOHttpMarketRequest::ZAVOHttpMarketRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}

std::string ZAVOHttpMarketRequest::marketBaseURL()
{
    // The pointer is tested first because there may be no configuration row.
    if (SysConfig::Ptr config = SysConfig::sysConfig(); config && SysConfig::isWebAddress(config->zavoTaeMallUrl()))
        return config->zavoTaeMallUrl();
    return platform::Configuration::shared().marketBase();
}
