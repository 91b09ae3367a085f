#pragma once
// Stand-in of the WeChat client library: registering the app, whether
// WeChat is installed and supports the sharing interface, and sending a
// web-page message to a chat (scene 0) or the moments (scene 1). Messages
// are recorded, never sent. In the app WeChat counts as installed and usable
// unless "sdk_wechat_installed" says "0".
//
// After a message was handed over, WeChat comes back to the app the way the
// real one does: it opens the app with an address of the app id's scheme
// ("<app id>://share?nonce=…", through the app switch), and handleOpenURL()
// of that address hands the answer (shared, cancelled, failed) to the
// delegate. In the app the user cancels unless "sdk_wechat_share" says
// "success" or "failure".
#include "platform/sdk/SdkCallLog.h"

#include <optional>
#include <string>

namespace platform::sdk {

class WXApi {
public:
    static constexpr int kSceneSession = 0;
    static constexpr int kSceneTimeline = 1;

    struct WebpageObject {
        std::string webpageUrl;
    };
    struct MediaMessage {
        std::string title;
        std::string description;
        std::string thumbImageName; // a picture of the app's resources
        WebpageObject mediaObject;
    };
    struct SendMessageToWXReq {
        bool bText = false;
        MediaMessage message;
        int scene = kSceneSession;
    };

    // WeChat's answer to a message it was handed.
    static constexpr int kErrCodeSuccess = 0;
    static constexpr int kErrCodeCommon = -1;
    static constexpr int kErrCodeUserCancel = -2;
    struct SendMessageToWXResp {
        int errCode = kErrCodeSuccess;
        std::string errStr;
    };
    // The library's delegate role: the app's receiver of WeChat's answers.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onResp(const SendMessageToWXResp& resp) = 0;
    };

    static bool registerApp(const std::string& appId);
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    // False when the message could not be handed to WeChat.
    static bool sendReq(const SendMessageToWXReq& request);
    // True for an answer this library issued and had not handed back yet;
    // the answer goes to `delegate`.
    static bool handleOpenURL(const std::string& url, Delegate* delegate);

    // --- stand-in --------------------------------------------------------
    struct Script {
        bool installed = true;
        bool supportsApi = true;
        bool sendAccepted = true;
        // The errCode WeChat answers a message with; none: it never comes
        // back.
        std::optional<int> shareAnswer;
    };
    static Script& script();
    static SdkCallLog& log();
    static const std::string& registeredAppId();
    static void resetForTests();
};

} // namespace platform::sdk
