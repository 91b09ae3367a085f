#pragma once
// Request type 3: the search results, on the search host's "/search/rest/"
// (port 8119) from the configuration.
#include "service/client/ZAVOBaseHttpRequest.h"

class ZAVOHttpSearchRequest : public ZAVOBaseHttpRequest {
public:
    static ZAVOHttpSearchRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpSearchRequest(const std::string& baseURL);
};
