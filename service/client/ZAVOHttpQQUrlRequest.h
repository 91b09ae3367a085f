#pragma once
// Request type 8: the QQ open platform's mobile interface over HTTPS (host
// root, from the configuration), used by the QQ client for the user's simple
// profile.
//
// Unlike the other clients it sends QQ none of the service's own headers:
// no device identity, version, channel or life-stage headers and no request
// signature. Those belong to our service (the signature is a credential of
// it) and QQ needs none of them. Only "Content-Type" and "Accept" remain.
#include "service/client/ZAVOHttpBasicRequest.h"

#include <cstdint>

class ZAVOHttpQQUrlRequest : public ZAVOHttpBasicRequest {
public:
    static ZAVOHttpQQUrlRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpQQUrlRequest(const std::string& baseURL);

    // Header refreshes keep this client free of the service's headers,
    // also when the network manager refreshes all eight clients.
    void initHttpRequestHead() override;
    void setHeaderOfMD5Values() override;
    void setHttpHeaderOfDayType(int64_t dayType, int64_t dayCount) override;

    // The service's headers this client never sends.
    static constexpr const char* kServiceHeaders[] = { "device", "deviceId", "ver", "channel", "X-APPID", "X-VER",
        "uuToken", "clientTime", "dayType", "dayCount" };
};
