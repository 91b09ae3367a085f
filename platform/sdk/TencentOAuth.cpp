/*
 * Plays the QQ login from a script. An authorisation call takes a snapshot of the scripted answer,
 * a posted task stores it under a nonce and opens an address carrying that nonce, and
 * HandleOpenURL redeems it and completes the object that asked. All objects share one State, whose
 * set of living objects guards the raw pointers held by waiting answers. Tokens and open id are
 * kept per object and are updated before its delegate is called.
 */
#include "platform/sdk/TencentOAuth.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/sdk/AppSwitch.h"
#include "platform/sdk/CallbackNonces.h"
#include "platform/sdk/QQApiInterface.h"
#include "platform/sdk/StandInConfiguration.h"

#include <algorithm>
#include <map>
#include <set>

namespace platform::sdk {

// Snapshot of the script at the time of the request, so later script changes don't affect an
// answer already under way. The oauth pointer doesn't own its object and may only be followed
// while that object is in State::alive.
struct TencentOAuth::Answer {
    TencentOAuth* oauth = nullptr;
    bool incremental = false;
    Script::Login login = Script::Login::Cancel;
    std::string token;
    std::string openId;
    std::optional<std::string> incrementalToken;
    int failReason = 0;
};

namespace {

TencentOAuth::Script tencentScriptFromConfiguration()
{
    TencentOAuth::Script script;
    if (StandInConfiguration::text("sdk_qq_login", "cancel") == "grant") {
        script.login = TencentOAuth::Script::Login::Grant;
        // Takes a freshly issued nonce as the access token, so the token isn't a fixed text that
        // callers could come to depend on.
        script.token = CallbackNonces().issue();
        script.openId = StandInConfiguration::text("sdk_qq_openid", "6C1F3B7A9E2D4F5A8B0C1D2E3F4A5B6C");
    }
    return script;
}

Json permissionList(const std::vector<std::string>& permissions)
{
    Json list = Json::array();
    for (auto& p : permissions)
        list.push_back(p);
    return list;
}

} // namespace

struct TencentOAuth::State {
    Script script = tencentScriptFromConfiguration();
    SdkCallLog log;
    CallbackNonces nonces;
    // Objects enter in the constructor and leave in the destructor; answers for an object no
    // longer listed are dropped.
    std::set<TencentOAuth*> alive;
    std::map<std::string, Answer> pending; // by nonce
};


TencentOAuth::State& TencentOAuth::state()
{
    // Never destroyed: an authorisation object held by another static (the
    // QQ client) may outlive it at exit.
    static State& s = *new State;
    return s;
}

TencentOAuth::TencentOAuth(std::string appId, Delegate* delegate)
    : m_appId(std::move(appId))
    , m_delegate(delegate)
{
    state().log.record("initWithAppId", { { "appId", m_appId } });
    state().alive.insert(this);
}

TencentOAuth::~TencentOAuth()
{
    // Cancels nothing in the run loop or in pending; those answers find the object gone when their
    // turn comes.
    state().alive.erase(this);
}

bool TencentOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari)
{
    state().log.record("authorize", { { "permissions", permissionList(permissions) }, { "inSafari", inSafari } });
    // The true result only means that the request was accepted. The outcome arrives later through
    // the delegate.
    answer(this, false);
    return true;
}

bool TencentOAuth::incrAuthWithPermissions(const std::vector<std::string>& permissions)
{
    state().log.record("incrAuthWithPermissions", { { "permissions", permissionList(permissions) } });
    answer(this, true);
    return true;
}

bool TencentOAuth::requestIncrementalAuthorisation(const std::vector<std::string>& permissions)
{
    // False without a delegate, and also when the delegate declines.
    return m_delegate && m_delegate->tencentNeedPerformIncrAuth(*this, permissions);
}

void TencentOAuth::logout(Delegate* delegate)
{
    state().log.record("logout", { { "hasDelegate", delegate != nullptr } });
    // Cleared at once, while the delegate hears of it from a posted task. The delegate told is the
    // argument, not the one given at construction, and it has to live until that task has run.
    m_accessToken.clear();
    m_openId.clear();
    if (delegate)
        RunLoop::main().post([delegate] { delegate->tencentDidLogout(); });
}

void TencentOAuth::answer(TencentOAuth* oauth, bool incremental)
{
    auto& s = state();
    // Held by shared_ptr so that the copyable task carries one Answer instead of copying its
    // strings.
    auto a = std::make_shared<Answer>();
    a->oauth = oauth;
    a->incremental = incremental;
    a->login = s.script.login;
    a->token = s.script.token;
    a->openId = s.script.openId;
    a->incrementalToken = s.script.incrementalToken;
    a->failReason = s.script.incrementalFailReason;
    RunLoop::main().post([a] {
        auto& s = state();
        // The object may have been destroyed between the call and this task, so this test precedes
        // every use of the pointer.
        if (!s.alive.contains(a->oauth))
            return;
        // Only a full login can end here; an incremental request goes on to the app switch even if
        // the script says NoNetwork.
        if (!a->incremental && a->login == Script::Login::NoNetwork) {
            // Told by the library itself, before any switch to QQ.
            if (auto* d = a->oauth->m_delegate)
                d->tencentDidNotNetWork();
            return;
        }
        std::string nonce = s.nonces.keepAnswer(s.pending, *a);
        AppSwitch::shared().openApp("tencent" + a->oauth->m_appId + "://qzapp/mqzone/0?nonce=" + nonce);
    });
}

void TencentOAuth::complete(TencentOAuth* oauth, const Answer& a)
{
    Delegate* d = oauth->m_delegate;
    // An incremental answer ignores the login outcome. Success replaces the token and keeps the
    // open id; failure changes neither.
    if (a.incremental) {
        if (a.incrementalToken) {
            oauth->m_accessToken = *a.incrementalToken;
            if (d)
                d->tencentDidUpdate(*oauth);
        } else if (d) {
            d->tencentFailedUpdate(a.failReason);
        }
        return;
    }
    switch (a.login) {
    case Script::Login::Grant:
        oauth->m_accessToken = a.token;
        oauth->m_openId = a.openId;
        if (d)
            d->tencentDidLogin();
        break;
    // Reported as a login although the token is empty, so a delegate can't take tencentDidLogin
    // alone as proof of a token.
    case Script::Login::EmptyToken:
        oauth->m_accessToken.clear();
        oauth->m_openId = a.openId;
        if (d)
            d->tencentDidLogin();
        break;
    case Script::Login::Cancel:
    // A full login without network was already answered before the app switch; the label keeps the
    // switch complete.
    case Script::Login::NoNetwork:
        if (d)
            d->tencentDidNotLogin(true);
        break;
    }
}

bool TencentOAuth::HandleOpenURL(const std::string& url)
{
    auto& s = state();
    s.log.record("HandleOpenURL", { { "url", url } });
    Url parsed(url);
    if (!parsed.isValid() || !parsed.scheme().starts_with("tencent"))
        return false;
    // Redeemed before the app id is checked, because only the stored answer tells which object,
    // and so which id, to expect.
    auto answer = s.nonces.redeemAnswer(parsed.queryValue("nonce"), s.pending);
    if (!answer)
        return false;
    Answer a = *answer;
    // The order matters: m_appId may be read only once the object is known to be alive.
    if (!s.alive.contains(a.oauth) || parsed.scheme() != "tencent" + a.oauth->m_appId)
        return false;
    complete(a.oauth, a);
    return true;
}

bool TencentOAuth::iphoneQQInstalled()
{
    return QQApiInterface::isQQInstalled();
}

TencentOAuth::Script& TencentOAuth::script()
{
    return state().script;
}

SdkCallLog& TencentOAuth::log()
{
    return state().log;
}

void TencentOAuth::resetForTests()
{
    // Objects register only in their constructor, so the set is carried over the reset. Otherwise
    // objects that outlive it would never get another answer.
    auto alive = std::move(state().alive);
    state() = State();
    state().alive = std::move(alive);
}

} // namespace platform::sdk
