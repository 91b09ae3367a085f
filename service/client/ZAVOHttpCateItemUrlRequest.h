#pragma once
// Request type 7: the goods-link extraction. Its address is the
// configuration row's "extZavoContentUrl" when it holds a web address, else
// the built-in extraction address; the address's path (e.g.
// "/tburl/extract.json") is stored in the setting "cateitem_url_path", and
// the base is the address without that path. Requests post to the stored
// path relative to the base. Worked out once, when the shared instance is
// made; a later configuration renews only the stored path.
#include "service/client/ZAVOBaseHttpRequest.h"

#include <string>

class ZAVOHttpCateItemUrlRequest : public ZAVOBaseHttpRequest {
public:
    static ZAVOHttpCateItemUrlRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpCateItemUrlRequest(const std::string& baseURL);

    // The base as the rule gives it now; stores "cateitem_url_path".
    static std::string extractionBaseURL();
};
