#pragma once
// Stand-in of the Tencent client library's messaging interface: whether QQ
// is installed, and sending a news message (address, title, description,
// preview picture) to a QQ chat or to Qzone, which answers at once with the
// library's send-result code. The message is recorded, never sent; the code
// comes from the script (by default 0 when QQ is installed, 1 when not).
// In the app QQ counts as installed unless "sdk_qq_installed" says "0".
//
// After a message was handed over, QQ comes back to the app the way the
// real one does: it opens the app with an address of the QQ app id's scheme
// ("tencent<qq_app_id>://response_from_qq?nonce=…", through the app
// switch), and handleOpenURL() of that address hands the answer (shared,
// cancelled, failed) to the delegate. In the app the user cancels unless
// "sdk_qq_share" says "success" or "failure".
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

    // QQ's answer to a message it was handed: "result" "0" shared, "-4"
    // cancelled, anything else failed.
    static constexpr const char* kResultSuccess = "0";
    static constexpr const char* kResultCancelled = "-4";
    static constexpr const char* kResultFailed = "-1";
    struct QQBaseResp {
        std::string result;
        std::string errorDescription;
    };
    // The library's delegate role: the app's receiver of QQ's answers.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onResp(const QQBaseResp& resp) = 0;
    };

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
    // True for an answer this library issued and had not handed back yet;
    // the answer goes to `delegate`.
    static bool handleOpenURL(const std::string& url, Delegate* delegate);

    // --- stand-in --------------------------------------------------------
    struct Script {
        bool installed = true;
        // The send-result code; none: 0 when installed, else 1.
        std::optional<int> sendResult;
        // The "result" QQ answers a message it took with; none: it never
        // comes back.
        std::optional<std::string> shareAnswer;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();
};

} // namespace platform::sdk
