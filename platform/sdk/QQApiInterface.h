#pragma once
// Stand-in of the Tencent client library's messaging interface: whether QQ
// is installed, and sending a news message (address, title, description,
// preview picture) to a QQ chat or to Qzone, which answers at once with the
// library's send-result code. The message is recorded, never sent; the code
// comes from the script (by default 0 when QQ is installed, 1 when not).
// In the app QQ counts as installed unless "sdk_qq_installed" says "0".
#include "platform/sdk/SdkCallLog.h"

#include <optional>
#include <string>

namespace platform::sdk {

class QQApiInterface {
public:
    // The library's send-result codes.
    static constexpr int kSendFailed = -1;
    static constexpr int kSendSuccess = 0;
    static constexpr int kQQNotInstalled = 1;
    static constexpr int kQQNotSupportApi = 2;
    static constexpr int kMessageTypeInvalid = 3;
    static constexpr int kMessageContentNull = 4;
    static constexpr int kMessageContentInvalid = 5;
    static constexpr int kAppNotRegistered = 6;
    static constexpr int kAppShareAsync = 7;
    static constexpr int kQQNotSupportApiWithErrorShow = 8;

    struct NewsObject {
        std::string url;
        std::string title;
        std::string description;
        std::string previewImageURL;
    };

    static bool isQQInstalled();
    // To a QQ chat.
    static int sendReq(const NewsObject& news);
    // To Qzone.
    static int SendReqToQZone(const NewsObject& news);

    // --- stand-in --------------------------------------------------------
    struct Script {
        bool installed = true;
        // The send-result code; none: 0 when installed, else 1.
        std::optional<int> sendResult;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();
};

} // namespace platform::sdk
