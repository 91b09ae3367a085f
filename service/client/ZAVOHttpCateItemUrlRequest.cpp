/*
 * Derives both the base and the stored request path from one extraction address, so the two halves
 * fit together again when a request is sent. The work happens inside the factory handed to
 * ZAVOSharedInstance, so making the client also writes the setting.
 */
#include "service/client/ZAVOHttpCateItemUrlRequest.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/ZAVOSharedInstance.h"
#include "service/system/SysConfig.h"

ZAVOHttpCateItemUrlRequest& ZAVOHttpCateItemUrlRequest::sharedInstance()
{
    return ZAVOSharedInstance<ZAVOHttpCateItemUrlRequest>::get(
        [] { return std::make_unique<ZAVOHttpCateItemUrlRequest>(extractionBaseURL()); });
}

void ZAVOHttpCateItemUrlRequest::resetSharedInstance()
{
    ZAVOSharedInstance<ZAVOHttpCateItemUrlRequest>::reset();
}

ZAVOHttpCateItemUrlRequest::ZAVOHttpCateItemUrlRequest(const std::string& baseURL)
    : ZAVOBaseHttpRequest(baseURL)
{
}

std::string ZAVOHttpCateItemUrlRequest::extractionBaseURL()
{
    std::string address = platform::Configuration::shared().linkExtractUrl();
    if (SysConfig::Ptr config = SysConfig::sysConfig(); config && SysConfig::isWebAddress(config->extZavoContentUrl()))
        address = config->extZavoContentUrl();

    std::string path = SysConfig::pathOfAddress(address);
    if (path.empty())
        return address;
    // Stored before the "/" test, so a bare host records "/" too; an address with no path leaves
    // the earlier setting untouched.
    platform::UserDefaults::standard().setString(SysConfig::kCateItemUrlPathKey, path);
    // A bare host ("http://h/") is its own base: removing "/" everywhere
    // would break the scheme.
    if (path == "/")
        return address;
    std::string base = address;
    for (size_t at = base.find(path); at != std::string::npos; at = base.find(path, at))
        base.erase(at, path.size());
    return base;
}
