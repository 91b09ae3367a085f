#pragma once
// ui::Application: the running app as the platform's application object
// sees it: the URLs it was asked to open (recorded; nothing leaves the
// machine), the icon badge number, the status-bar style and visibility, the
// network activity indicator and the app's state.
//
// Differences from the platform: openURL() opens nothing; it records the URL
// and answers whether a handler is registered for its scheme (http, https
// and the app store's "itms-apps" always are; other schemes when
// setCanOpenScheme() said so).
#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewController.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ui {

enum class ApplicationState { Active, Inactive, Background };

class Application {
public:
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    // Posted when the system runs short of memory (the desktop never does;
    // tests post it with didReceiveMemoryWarning).
    static constexpr const char* kDidReceiveMemoryWarningNotification =
        "UIApplicationDidReceiveMemoryWarningNotification";

    static Application& shared();

    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setCanOpenScheme(const std::string& scheme, bool can);
    const std::vector<std::string>& openedURLs() const { return m_opened; }

    int64_t applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int64_t n);

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const { return m_networkIndicator; }
    void setNetworkActivityIndicatorVisible(bool v) { m_networkIndicator = v; }

    ApplicationState applicationState() const { return m_state; }
    // Moves the app between states and posts the platform's notifications
    // (the shell calls it when its window is minimised or restored).
    void enterBackground();
    void enterForeground();
    // Posts the memory warning on the default centre, object this app.
    void didReceiveMemoryWarning();

    // Remote-notification registration, recorded.
    void registerForRemoteNotifications() { m_registeredForRemote = true; }
    bool isRegisteredForRemoteNotifications() const { return m_registeredForRemote; }
    // The notification types the user allows (badge, sound, alert bits; 0:
    // none), as the current notification settings of newer systems and the
    // enabled remote-notification types of older ones report them.
    unsigned userNotificationTypes() const { return m_notificationTypes; }
    void setUserNotificationTypes(unsigned types) { m_notificationTypes = types; }
    unsigned enabledRemoteNotificationTypes() const { return m_remoteNotificationTypes; }
    void setEnabledRemoteNotificationTypes(unsigned types) { m_remoteNotificationTypes = types; }

    // Whether the screen may dim and lock while nobody touches it (kept
    // and read back; the desktop never locks).
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    // Back to the start state (tests).
    void reset();

private:
    Application() = default;
    std::vector<std::string> m_opened;
    std::set<std::string> m_schemes;
    int64_t m_badge = 0;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_statusBarHidden = false;
    bool m_networkIndicator = false;
    bool m_registeredForRemote = false;
    bool m_idleTimerDisabled = false;
    unsigned m_notificationTypes = 0;
    unsigned m_remoteNotificationTypes = 0;
    ApplicationState m_state = ApplicationState::Active;
};

} // namespace ui
