#pragma once
// Stand-in of the Taobao trade kit: its app tag and asynchronous set-up, the
// Taobao login session and its state handler, login through the Taobao app
// (answered through "tbopen<app key>://…"), logout, the item, rebate-item,
// cart and page screens with their trade result, the media upload service
// (TaeMediaEngine), and the account service's login by an auth token and
// the trade service's order payment.
//
// Every call is recorded and answered from the script after it returned. The
// trade screens show nothing here: each reports its outcome at once, in the
// app "closed" (the user left the page without buying), or as
// "sdk_taobao_trade" says ("success", "failure"). A login in the app is
// cancelled unless "sdk_taobao_login" is "grant". Nothing reaches Taobao.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::sdk {

class TaeMediaEngine;

class TaeSDK {
public:
    static constexpr const char* kErrorDomain = "TaeSDKErrorDomain";
    static constexpr long kErrorInitFailed = 1001;
    static constexpr long kErrorLoginCancelled = 1002;
    static constexpr long kErrorLoginFailed = 1003;
    static constexpr long kErrorTradeClosed = 1004;
    static constexpr long kErrorTradeFailed = 1005;

    struct User {
        std::string nick;
        std::string iconUrl;
    };
    // The kit's login session.
    class Session {
    public:
        bool isLogin() const { return m_login; }
        const std::string& getUserId() const { return m_userId; }
        std::optional<User> getUser() const { return m_user; }

    private:
        friend class TaeSDK;
        bool m_login = false;
        std::string m_userId;
        std::optional<User> m_user;
    };
    struct TradeResult {
        std::vector<std::string> paySuccessOrders;
        std::vector<std::string> payFailedOrders;
    };

    using Success = std::function<void()>;
    using Failure = std::function<void(const Error& error)>;
    using SessionHandler = std::function<void(const Session& session)>;
    using LoginSuccess = std::function<void(const Session& session)>;
    using TradeSuccess = std::function<void(const TradeResult& result)>;

    // What a trade screen shows: the item or page and the display and
    // rebate parameters the app passes (recorded as given).
    struct Screen {
        std::string itemId;     // item and rebate-item screens
        int64_t itemType = 0;   // item and rebate-item screens
        std::string pageUrl;    // page screen
        std::string title;      // of the display settings
        std::string taokePid;   // rebate-item screen
        Json params = Json::object();
    };

    // The account service (the kit's ALBBOpenAccountService): a login by
    // an auth token the app got elsewhere.
    class AccountService {
    public:
        void loginByAuthToken(const std::string& token, LoginSuccess success, Failure failure);
    };
    // The trade service (the kit's ALBBOpenTradeService): paying an order
    // inside the kit. `parentController` is the presenting page (opaque).
    class TradeService {
    public:
        using PayCallback = std::function<void(const Json& result)>;
        void showPayOrder(const void* parentController, const Json& orderId, const Json& isvOrderId,
            const Json& outPayId, const Json& amount, const Json& timeout, PayCallback callback);
    };

    static TaeSDK& sharedInstance();

    void setAppTag(const std::string& tag);
    const std::string& appTag() const { return m_appTag; }
    void asyncInit(Success success, Failure failure);
    void setSessionStateChangedHandler(SessionHandler handler);
    const Session& session() const { return m_session; }
    // The kit's shared session (TaeSession's shared instance): none until
    // the kit has started.
    const Session* sharedSession() const { return m_started ? &m_session : nullptr; }
    void showLogin(LoginSuccess success, Failure failure);
    void logout();
    // True for a login answer this kit issued ("tbopen…").
    bool handleOpenURL(const std::string& url);

    void showItemDetail(const Screen& screen, TradeSuccess success, Failure failure);
    void showTaoKeItemDetail(const Screen& screen, TradeSuccess success, Failure failure);
    void showCart(const Screen& screen, TradeSuccess success, Failure failure);
    void showPage(const Screen& screen, TradeSuccess success, Failure failure);

    // The media upload service (the kit's ALBBMediaServiceProtocol).
    TaeMediaEngine& mediaService();
    // The account and trade services (getService with their protocols).
    AccountService& accountService();
    TradeService& tradeService();

    // --- stand-in --------------------------------------------------------
    struct Script {
        bool initSucceeds = true;
        enum class Login { Grant, Cancel, Fail };
        Login login = Login::Cancel;
        std::string userId = "2201234567";
        User user { "淘气妈妈", "" };
        enum class Trade { Closed, Success, Failure };
        Trade trade = Trade::Closed;
        std::vector<std::string> orders = { "1234567890123" };
        // The account service's token login, and the trade service's
        // answer to a payment.
        bool tokenLoginSucceeds = true;
        Json payResult = { { "resultStatus", "9000" } };
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();
    // Tests: the kit reports a change of its session (a login or logout
    // made inside one of its screens).
    void changeSession(bool loggedIn);

private:
    TaeSDK() = default;
    void showScreen(const char* call, const Screen& screen, TradeSuccess success, Failure failure);
    void reportSession();

    std::string m_appTag;
    bool m_started = false;
    SessionHandler m_sessionHandler;
    Session m_session;
};

} // namespace platform::sdk
