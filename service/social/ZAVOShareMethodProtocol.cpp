/*
 * Holds what the network clients have in common. Each automatic post joins its text to the site
 * address and passes it to the client's own postAutomatically. The service login reports its
 * outcome through the stored callbacks.
 */
#include "service/social/ZAVOShareMethodProtocol.h"

#include "platform/sdk/DeviceIdentifier.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOAppDelegateServices.h"
#include "service/social/ZAVOShareLinks.h"

void ZAVOShareMethodProtocol::syncAsk()
{
    postAutomatically(ZAVOShareLinks::kAskText + ZAVOShareLinks::productWebAddress());
}

void ZAVOShareMethodProtocol::syncAnswer()
{
    postAutomatically(ZAVOShareLinks::kAnswerText + ZAVOShareLinks::productWebAddress());
}

void ZAVOShareMethodProtocol::syncThank()
{
    postAutomatically(ZAVOShareLinks::kThankText + ZAVOShareLinks::productWebAddress());
}

void ZAVOShareMethodProtocol::syncAccepet()
{
    postAutomatically(ZAVOShareLinks::kAcceptText + ZAVOShareLinks::productWebAddress());
}

void ZAVOShareMethodProtocol::syncLogin()
{
    postAutomatically(ZAVOShareLinks::kLoginText + ZAVOShareLinks::productWebAddress());
}

void ZAVOShareMethodProtocol::loading()
{
    // A block may be unset, and calling an empty std::function throws.
    if (m_loadingBlock)
        m_loadingBlock();
}

void ZAVOShareMethodProtocol::succeeded()
{
    if (m_successBlock)
        m_successBlock();
}

void ZAVOShareMethodProtocol::failed(const std::optional<platform::Error>& error)
{
    if (m_failureBlock)
        m_failureBlock(error);
}

void ZAVOShareMethodProtocol::serviceLogin(const std::string& path, platform::Json parameters)
{
    // The parameters are a by-value copy, so the caller's object does not gain this field.
    parameters["deviceId"] = platform::sdk::DeviceIdentifier::value();
    // Both callbacks hold a bare this, so the client must live until the login answers.
    Account::loginWithSocialNetwork(path, parameters,
        [this](const Account::Ptr&) {
            // The success block comes last so that it already finds the store saved and the
            // headers renewed.
            platform::store::Context::defaultContext().save();
            setHeaderOfMD5Values();
            ZAVOAppDelegateServices::setHttpHeaderMD5();
            succeeded();
        },
        [this](const platform::Error& error) { failed(error); });
}
