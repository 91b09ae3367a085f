#pragma once
// Stand-in of the Tencent client library's authorisation object: the QQ
// login through the QQ app, its incremental authorisation, the library's
// own login state and the hand-back of answers through the call-back address
// "tencent<app id>://…".
//
// authorize() is recorded and answered from the script: the "QQ app" opens
// this app with an address carrying a one-time mark, and HandleOpenURL() of
// an address it issued completes the login on the object that asked and
// calls its delegate (did login, or did not login with the cancelled flag).
// A missing network is told at once, without leaving the app. In the app the
// script is a user who cancels, unless "sdk_qq_login" is "grant" (open id
// "sdk_qq_openid"). Nothing reaches QQ.
//
// Mapping: the library's session-delegate protocol is Delegate; its class
// operations are static members. The delegate must outlive the object.
#include "platform/sdk/SdkCallLog.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::sdk {

class TencentOAuth {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void tencentDidLogin() = 0;
        virtual void tencentDidNotLogin(bool cancelled) = 0;
        virtual void tencentDidNotNetWork() = 0;
        // The library found that a call needs permissions the login lacks:
        // the delegate may start an incremental authorisation and answer true.
        virtual bool tencentNeedPerformIncrAuth(TencentOAuth& oauth, const std::vector<std::string>& permissions)
        {
            (void)oauth, (void)permissions;
            return false;
        }
        virtual void tencentDidUpdate(TencentOAuth& oauth) { (void)oauth; }
        virtual void tencentFailedUpdate(int reason) { (void)reason; }
        virtual void tencentDidLogout() { }
    };

    TencentOAuth(std::string appId, Delegate* delegate);
    ~TencentOAuth();
    TencentOAuth(const TencentOAuth&) = delete;
    TencentOAuth& operator=(const TencentOAuth&) = delete;

    const std::string& appId() const { return m_appId; }
    Delegate* sessionDelegate() const { return m_delegate; }
    // The library's login state: empty until a login succeeds.
    const std::string& accessToken() const { return m_accessToken; }
    const std::string& openId() const { return m_openId; }

    bool authorize(const std::vector<std::string>& permissions, bool inSafari);
    bool incrAuthWithPermissions(const std::vector<std::string>& permissions);
    // Ends the library's own login state (token and open id).
    void logout(Delegate* delegate);

    // True for an answer this library issued and had not handed back yet.
    static bool HandleOpenURL(const std::string& url);
    static bool iphoneQQInstalled();

    // --- stand-in --------------------------------------------------------
    struct Script {
        enum class Login { Grant, Cancel, NoNetwork, EmptyToken };
        Login login = Login::Cancel;
        std::string token;
        std::string openId;
        // The answer to an incremental authorisation: a new token, or a
        // failure with this reason.
        std::optional<std::string> incrementalToken;
        int incrementalFailReason = 1;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();
    // Tests: the library asks the delegate for an incremental authorisation
    // of `permissions` (as it does when a call lacks them).
    bool requestIncrementalAuthorisation(const std::vector<std::string>& permissions);

private:
    struct Answer;
    struct State;
    static State& state();
    static void answer(TencentOAuth* oauth, bool incremental);
    static void complete(TencentOAuth* oauth, const Answer& answer);

    std::string m_appId;
    Delegate* m_delegate;
    std::string m_accessToken;
    std::string m_openId;
};

} // namespace platform::sdk
