/*
 * Answers the Taobao kit's calls from a script: requests are logged when made, and set-up, trade
 * and payment results are delivered by a task posted to the main run loop, so a caller gets them
 * after its call has returned. A login takes a longer way: showLogin posts a task that opens the
 * app with a nonce address, and handleOpenURL trades that nonce for the stored callbacks. Script,
 * log and pending logins sit in one TaeState, while the tag, handler and session belong to the
 * singleton. The app tag has to be set first, since set-up and login answers fail without it.
 */
#include "platform/sdk/TaeSDK.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/StandInConfiguration.h"
#include "platform/sdk/TaeMediaEngine.h"

#include <map>
#include <memory>

namespace platform::sdk {

namespace {

// Holds what handleOpenURL needs to finish a login: the outcome fixed when showLogin was called
// and both callbacks, either of which may be empty.
struct PendingLogin {
    TaeSDK::Script::Login outcome;
    TaeSDK::LoginSuccess success;
    TaeSDK::Failure failure;
};

// Values other than the ones tested keep the defaults of Script, so an unknown "sdk_taobao_trade"
// such as "paid" still gives Closed. Login::Fail can't be reached from here; it has to be set
// through script().
TaeSDK::Script taeScriptFromConfiguration()
{
    TaeSDK::Script script;
    if (StandInConfiguration::text("sdk_taobao_login", "cancel") == "grant")
        script.login = TaeSDK::Script::Login::Grant;
    std::string trade = StandInConfiguration::text("sdk_taobao_trade", "closed");
    if (trade == "success")
        script.trade = TaeSDK::Script::Trade::Success;
    else if (trade == "failure")
        script.trade = TaeSDK::Script::Trade::Failure;
    return script;
}

struct TaeState {
    TaeSDK::Script script = taeScriptFromConfiguration();
    SdkCallLog log;
    CallbackNonces nonces;
    // An entry is added when the posted login task runs, not when showLogin is called.
    std::map<std::string, PendingLogin> logins; // by nonce
};


// Built on first use, which is also when the configuration is read. Later configuration changes
// have no effect until resetForTests builds a new state.
TaeState& taeState()
{
    static TaeState s;
    return s;
}

Json screenArguments(const TaeSDK::Screen& screen)
{
    return { { "itemId", screen.itemId }, { "itemType", screen.itemType }, { "pageUrl", screen.pageUrl }, { "title", screen.title },
        { "taokePid", screen.taokePid }, { "params", screen.params } };
}

} // namespace

TaeSDK& TaeSDK::sharedInstance()
{
    static TaeSDK kit;
    return kit;
}

void TaeSDK::setAppTag(const std::string& tag)
{
    taeState().log.record("setAppTag", { { "tag", tag } });
    m_appTag = tag;
}

void TaeSDK::asyncInit(Success success, Failure failure)
{
    taeState().log.record("asyncInit");
    // Decided at call time: setting the tag or changing the script before the loop runs doesn't
    // alter this answer.
    bool ok = taeState().script.initSucceeds && !m_appTag.empty();
    RunLoop::main().post([ok, success = std::move(success), failure = std::move(failure)] {
        if (ok) {
            // Set before success runs, so sharedSession() is already non-null inside the callback.
            // A failed set-up leaves the flag as it was.
            sharedInstance().m_started = true;
            if (success)
                success();
        } else if (failure) {
            failure(Error(kErrorDomain, kErrorInitFailed, "初始化失败"));
        }
    });
}

void TaeSDK::setSessionStateChangedHandler(SessionHandler handler)
{
    taeState().log.record("setSessionStateChangedHandler");
    m_sessionHandler = std::move(handler);
}

// Passes on the session as it is now, not as it was when the report was posted. With
// changeSession(true) and changeSession(false) in one turn, the handler therefore hears "logged
// out" twice.
void TaeSDK::reportSession()
{
    if (m_sessionHandler) {
        // Called through a copy, because the handler may install another one while it runs, and
        // that would destroy the function being executed.
        SessionHandler handler = m_sessionHandler;
        handler(m_session);
    }
}

void TaeSDK::changeSession(bool loggedIn)
{
    const Script& script = taeState().script;
    // Starting from an empty session means no user id or user survives a logout. The change is
    // visible at once through session(); only the report waits for the loop.
    m_session = Session();
    if (loggedIn) {
        m_session.m_login = true;
        m_session.m_userId = script.userId;
        m_session.m_user = script.user;
    }
    RunLoop::main().post([] { sharedInstance().reportSession(); });
}

void TaeSDK::showLogin(LoginSuccess success, Failure failure)
{
    auto& s = taeState();
    s.log.record("showLogin");
    // The outcome is copied now, but the user id and user are read from the script when the answer
    // is redeemed.
    PendingLogin pending { s.script.login, std::move(success), std::move(failure) };
    // The lambda is mutable because it moves the captured callbacks on into the map of pending
    // logins.
    RunLoop::main().post([pending = std::move(pending)]() mutable {
        auto& s = taeState();
        std::string nonce = s.nonces.keepAnswer(s.logins, std::move(pending));
        std::string tag = sharedInstance().m_appTag;
        AppSwitch::shared().openApp(tag + "://login?nonce=" + nonce);
    });
}

bool TaeSDK::handleOpenURL(const std::string& url)
{
    auto& s = taeState();
    s.log.record("handleOpenURL", { { "url", url } });
    Url parsed(url);
    // The scheme is checked before the nonce is redeemed, so an address meant for another
    // component leaves the pending logins alone. With no tag set, no address is accepted.
    if (!parsed.isValid() || m_appTag.empty() || parsed.scheme() != m_appTag)
        return false;
    // Yields nothing for a nonce without a pending login; the false result tells the caller that
    // the address wasn't handled here.
    auto login = s.nonces.redeemAnswer(parsed.queryValue("nonce"), s.logins);
    if (!login)
        return false;
    // Works on a local copy, so callbacks may start another login without touching the entry in
    // use.
    PendingLogin pending = std::move(*login);
    switch (pending.outcome) {
    case Script::Login::Grant:
        m_session = Session();
        m_session.m_login = true;
        m_session.m_userId = s.script.userId;
        m_session.m_user = s.script.user;
        // The session is stored first, then the session handler hears of it, and the caller's
        // success callback comes last. Cancel and Fail leave an existing session unchanged and
        // report nothing to the handler.
        reportSession();
        if (pending.success)
            pending.success(m_session);
        break;
    case Script::Login::Cancel:
        if (pending.failure)
            pending.failure(Error(kErrorDomain, kErrorLoginCancelled, "用户取消了登录"));
        break;
    case Script::Login::Fail:
        if (pending.failure)
            pending.failure(Error(kErrorDomain, kErrorLoginFailed, "登录失败"));
        break;
    }
    return true;
}

void TaeSDK::logout()
{
    taeState().log.record("logout");
    // Has to be read before the session is cleared. Logging out twice therefore reports only once.
    bool wasLoggedIn = m_session.isLogin();
    m_session = Session();
    if (wasLoggedIn)
        RunLoop::main().post([] { sharedInstance().reportSession(); });
}

// Shared path of the four screens; they differ only in the name logged. Trade outcome and orders
// are copied at the call, so a test may change the script for the next screen before the loop has
// run.
void TaeSDK::showScreen(const char* call, const Screen& screen, TradeSuccess success, Failure failure)
{
    auto& s = taeState();
    s.log.record(call, screenArguments(screen));
    Script::Trade trade = s.script.trade;
    std::vector<std::string> orders = s.script.orders;
    RunLoop::main().post([trade, orders, success = std::move(success), failure = std::move(failure)] {
        switch (trade) {
        case Script::Trade::Success:
            if (success)
                success(TradeResult { orders, {} });
            // The scripted orders all count as paid, and the list of failed orders stays empty.
            break;
        case Script::Trade::Failure:
            if (failure)
                failure(Error(kErrorDomain, kErrorTradeFailed, "交易失败"));
            break;
        case Script::Trade::Closed:
            // Closing the page goes through failure as well, so callers tell it from a failed
            // trade by the code: 1004 against 1005.
            if (failure)
                failure(Error(kErrorDomain, kErrorTradeClosed));
            break;
        }
    });
}

void TaeSDK::showItemDetail(const Screen& screen, TradeSuccess success, Failure failure)
{
    showScreen("showItemDetail", screen, std::move(success), std::move(failure));
}

void TaeSDK::showTaoKeItemDetail(const Screen& screen, TradeSuccess success, Failure failure)
{
    showScreen("showTaoKeItemDetail", screen, std::move(success), std::move(failure));
}

void TaeSDK::showCart(const Screen& screen, TradeSuccess success, Failure failure)
{
    showScreen("showCart", screen, std::move(success), std::move(failure));
}

void TaeSDK::showPage(const Screen& screen, TradeSuccess success, Failure failure)
{
    showScreen("showPage", screen, std::move(success), std::move(failure));
}

TaeMediaEngine& TaeSDK::mediaService()
{
    // The three services share the log name "getService"; the protocol argument tells them apart.
    taeState().log.record("getService", { { "protocol", "ALBBMediaServiceProtocol" } });
    return TaeMediaEngine::shared();
}

TaeSDK::AccountService& TaeSDK::accountService()
{
    taeState().log.record("getService", { { "protocol", "ALBBOpenAccountService" } });
    static AccountService service;
    return service;
}

TaeSDK::TradeService& TaeSDK::tradeService()
{
    taeState().log.record("getService", { { "protocol", "ALBBOpenTradeService" } });
    static TradeService service;
    return service;
}

void TaeSDK::AccountService::loginByAuthToken(const std::string& token, LoginSuccess success, Failure failure)
{
    auto& s = taeState();
    s.log.record("loginByAuthToken", { { "token", token } });
    // An empty token fails with kErrorLoginFailed even when the script lets token logins succeed.
    bool ok = s.script.tokenLoginSucceeds && !token.empty();
    RunLoop::main().post([ok, success = std::move(success), failure = std::move(failure)] {
        auto& kit = sharedInstance();
        if (!ok) {
            if (failure)
                failure(Error(kErrorDomain, kErrorLoginFailed, "登录失败"));
            return;
        }
        const Script& script = taeState().script;
        // Replaces the session in the posted task, directly before success. This path doesn't call
        // reportSession, so the session handler isn't told.
        kit.m_session = Session();
        kit.m_session.m_login = true;
        kit.m_session.m_userId = script.userId;
        kit.m_session.m_user = script.user;
        if (success)
            success(kit.m_session);
    });
}

void TaeSDK::TradeService::showPayOrder(const void* parentController, const Json& orderId, const Json& isvOrderId,
    const Json& outPayId, const Json& amount, const Json& timeout, PayCallback callback)
{
    auto& s = taeState();
    // The controller is logged only as present or absent; the pointer is never dereferenced here.
    s.log.record("showPayOrder", { { "parentController", parentController != nullptr }, { "orderId", orderId },
                                     { "isvOrderId", isvOrderId }, { "outPayId", outPayId }, { "amount", amount },
                                     { "timeout", timeout } });
    Json result = s.script.payResult;
    RunLoop::main().post([result, callback = std::move(callback)] {
        if (callback)
            callback(result);
    });
}

TaeSDK::Script& TaeSDK::script()
{
    return taeState().script;
}

SdkCallLog& TaeSDK::log()
{
    return taeState().log;
}

void TaeSDK::resetForTests()
{
    // Assigns into the same object, so references from script() and log() stay valid. Pending
    // logins are dropped, and the script is read from the configuration again.
    taeState() = TaeState();
    auto& kit = sharedInstance();
    kit.m_appTag.clear();
    kit.m_started = false;
    // Handlers often capture a test fixture, so this one must go before the fixture is destroyed.
    kit.m_sessionHandler = nullptr;
    kit.m_session = Session();
}

} // namespace platform::sdk
