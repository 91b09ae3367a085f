#pragma once
// Request type 4: the shop catalogue, market menus and rebate orders, on the
// market base: the configuration row's "zavoTaeMallUrl" when it holds a web
// address, else the built-in market host. Worked out once, when the shared instance
// is made (so after the object store is set up); a later configuration does
// not move it.
#include "service/client/ZAVOBaseHttpRequest.h"

#include <string>

class ZAVOHttpMarketRequest : public ZAVOBaseHttpRequest {
public:
    static ZAVOHttpMarketRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpMarketRequest(const std::string& baseURL);

    // The market base as the rule gives it now (types 4 and 6).
    static std::string marketBaseURL();
};
