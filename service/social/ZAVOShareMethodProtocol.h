#pragma once
// What a social-network client offers the share utilities: starting its
// login, ending it, and the five automatic posts. The Weibo and QQ clients
// both adopt it; the share utilities call login on the client the user
// chose and the others on whichever client is logged in.
#include "platform/foundation/Error.h"

#include <functional>
#include <optional>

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
    virtual void syncAsk() = 0;
    virtual void syncAnswer() = 0;
    virtual void syncThank() = 0;
    virtual void syncAccepet() = 0;
    virtual void syncLogin() = 0;
};
