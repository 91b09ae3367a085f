#pragma once
// Stand-in of the WeChat client library: registering the app, whether
// WeChat is installed and supports the sharing interface, and sending a
// web-page message to a chat (scene 0) or the moments (scene 1). Messages
// are recorded, never sent. In the app WeChat counts as installed and usable
// unless "sdk_wechat_installed" says "0".
#include "platform/sdk/SdkCallLog.h"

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

    static bool registerApp(const std::string& appId);
    static bool isWXAppInstalled();
    static bool isWXAppSupportApi();
    // False when the message could not be handed to WeChat.
    static bool sendReq(const SendMessageToWXReq& request);

    // --- stand-in --------------------------------------------------------
    struct Script {
        bool installed = true;
        bool supportsApi = true;
        bool sendAccepted = true;
    };
    static Script& script();
    static SdkCallLog& log();
    static const std::string& registeredAppId();
    static void resetForTests();
};

} // namespace platform::sdk
