/*
 * Keeps the state of one shared app object and tells the rest of the program when it changes.
 * Asking about a URL and opening it go through the same scheme check, and accepted URLs end up in
 * a record. Moves between foreground and background post notifications on the default centre in a
 * fixed order, with the state set between the posts so that observers read a matching value.
 * Status-bar changes raise the views' display generation instead.
 */
#include "platform/ui/core/Application.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    // A colon at index 0 leaves no scheme, so ":empty" gives an empty string, as does text without
    // a colon.
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}
} // namespace

Application& Application::shared()
{
    static Application app;
    return app;
}

bool Application::canOpenURL(const std::string& url) const
{
    std::string scheme = schemeOf(url);
    if (scheme.empty())
        return false;
    // The browser and the app store come with every phone.
    return scheme == "http" || scheme == "https" || scheme == "itms-apps" || m_schemes.count(scheme) > 0;
}

void Application::setCanOpenScheme(const std::string& scheme, bool can)
{
    // The added colon lets schemeOf() check and lower-case a bare name as it does a URL, so
    // "Weixin" is stored as "weixin".
    std::string s = schemeOf(scheme + ":");
    if (can)
        m_schemes.insert(s);
    else
        m_schemes.erase(s);
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    m_opened.push_back(url);
    platform::log::info("application: open URL {}", platform::redactSecrets(url));
    return true;
}

void Application::setApplicationIconBadgeNumber(int64_t n)
{
    m_badge = std::max<int64_t>(0, n);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    m_statusBarStyle = style;
    View::bumpDisplayGeneration();
}

void Application::setStatusBarHidden(bool hidden, bool)
{
    m_statusBarHidden = hidden;
    View::bumpDisplayGeneration();
}

void Application::enterBackground()
{
    if (m_state == ApplicationState::Background)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(kWillResignActiveNotification, this);
    // Set between the two posts: observers of the first still read the old state, those of the
    // second read Background.
    m_state = ApplicationState::Background;
    center.post(kDidEnterBackgroundNotification, this);
}

void Application::enterForeground()
{
    if (m_state != ApplicationState::Background)
        return;
    auto& center = platform::NotificationCenter::defaultCenter();
    m_state = ApplicationState::Inactive;
    center.post(kWillEnterForegroundNotification, this);
    m_state = ApplicationState::Active;
    center.post(kDidBecomeActiveNotification, this);
}

void Application::didReceiveMemoryWarning()
{
    platform::NotificationCenter::defaultCenter().post(kDidReceiveMemoryWarningNotification, this);
}

// Posts nothing and leaves observers registered.
void Application::reset()
{
    m_opened.clear();
    m_schemes.clear();
    m_badge = 0;
    m_statusBarStyle = StatusBarStyle::Default;
    m_statusBarHidden = false;
    m_networkIndicator = false;
    m_registeredForRemote = false;
    m_idleTimerDisabled = false;
    m_notificationTypes = 0;
    m_remoteNotificationTypes = 0;
    m_state = ApplicationState::Active;
}

} // namespace ui
