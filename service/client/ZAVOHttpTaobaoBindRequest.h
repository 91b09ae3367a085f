#pragma once
// Request type 5: coin payments, the rebate audit list and the Taobao
// account binding, on the second service domain's "/ask/rest/" (port 8119)
// from the configuration. It also carries the baby's birthday and the life
// stage as headers.
#include "service/client/ZAVOBaseHttpRequest.h"

#include <cstdint>
#include <optional>
#include <string>

class ZAVOHttpTaobaoBindRequest : public ZAVOBaseHttpRequest {
public:
    static ZAVOHttpTaobaoBindRequest& sharedInstance();
    static void resetSharedInstance();

    explicit ZAVOHttpTaobaoBindRequest(const std::string& baseURL);

    // "bbBirthday" := the text (nullopt: the header is not sent) and
    // "bbStatus" := the status in decimal.
    void setHttpHeaderOfBabyBirthday(std::optional<std::string> babyBirthday, int64_t babyStatus);
};
