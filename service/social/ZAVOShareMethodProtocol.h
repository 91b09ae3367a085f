#pragma once
// What a social-network client offers the share utilities: starting its
// login with the login's three callbacks, ending it, and the five automatic
// posts. The Weibo and QQ clients both adopt it; the share utilities call
// login on the client the user chose and the others on whichever client is
// logged in.
//
// An automatic post is its fixed text directly followed by the product's web
// address; each client says how it posts (a Weibo status, a Qzone share).
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>

// The three callbacks of a social login: the network authorised the app and
// the service login begins; the service login succeeded; something failed
// (no error when the QQ authorisation itself failed or was cancelled).
using ZAVOLoginLoadingBlock = std::function<void()>;
using ZAVOLoginSuccessBlock = std::function<void()>;
using ZAVOLoginFailureBlock = std::function<void(const std::optional<platform::Error>& error)>;

class ZAVOShareMethodProtocol {
public:
    virtual ~ZAVOShareMethodProtocol() = default;
    virtual void login() = 0;
    virtual void logout() = 0;
    void syncAsk();
    void syncAnswer();
    void syncThank();
    void syncAccepet();
    void syncLogin();

    // The login's callbacks; they stay set until the next login replaces them.
    const ZAVOLoginLoadingBlock& loadingBlock() const { return m_loadingBlock; }
    void setLoadingBlock(ZAVOLoginLoadingBlock block) { m_loadingBlock = std::move(block); }
    const ZAVOLoginSuccessBlock& successBlock() const { return m_successBlock; }
    void setSuccessBlock(ZAVOLoginSuccessBlock block) { m_successBlock = std::move(block); }
    const ZAVOLoginFailureBlock& failureBlock() const { return m_failureBlock; }
    void setFailureBlock(ZAVOLoginFailureBlock block) { m_failureBlock = std::move(block); }

    // Sets nothing: our request signature belongs to our service and never
    // goes to a social network.
    void setHeaderOfMD5Values() { }

protected:
    // Posts the text of an automatic post as the network does.
    virtual void postAutomatically(const std::string& text) = 0;
    // The service's login through the network (POST `path` with
    // `parameters` and the device identifier): the reply's account becomes
    // the current user, the store is saved, the headers are renewed, then
    // the success callback; a failure goes to the failure callback.
    void serviceLogin(const std::string& path, platform::Json parameters);
    void loading();
    void succeeded();
    void failed(const std::optional<platform::Error>& error);

private:
    ZAVOLoginLoadingBlock m_loadingBlock;
    ZAVOLoginSuccessBlock m_successBlock;
    ZAVOLoginFailureBlock m_failureBlock;
};
