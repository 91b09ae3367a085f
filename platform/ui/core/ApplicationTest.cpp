/*
 * Checks which URLs the app object opens and records, and which notifications a trip to the
 * background and back posts. Both tests share the one instance, so each resets it first; otherwise
 * state left by the other would leak in.
 */
#include "platform/ui/core/Application.h"

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(ApplicationTest, OpensOnlyUrlsWithAKnownSchemeAndRecordsThem)
{
    auto& app = Application::shared();
    app.reset();
    struct Row {
        const char* url;
        bool opens;
    };
    // The weixin and file rows have a well-formed scheme that is not registered; the last two rows
    // yield no scheme.
    const Row rows[] = {
        { "https://example.com/a", true },
        { "HTTP://example.com", true },
        { "weixin://pay", false },
        { "file:///etc/passwd", false },
        { "no scheme at all", false },
        { ":empty", false },
    };
    for (auto r : rows)
        EXPECT_EQ(app.openURL(r.url), r.opens) << r.url;
    app.setCanOpenScheme("weixin", true);
    EXPECT_TRUE(app.openURL("weixin://pay"));
    // Refused URLs must leave no record, so only the two accepted rows and the later weixin URL
    // remain, in order.
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string> { "https://example.com/a", "HTTP://example.com", "weixin://pay" }));
}

TEST(ApplicationTest, BackgroundAndForegroundPostInOrder)
{
    auto& app = Application::shared();
    app.reset();
    std::vector<std::string> seen;
    std::vector<platform::NotificationCenter::Token> tokens;
    for (const char* n : { Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
             Application::kWillEnterForegroundNotification, Application::kDidBecomeActiveNotification }) {
        std::string name = n;
        tokens.push_back(platform::NotificationCenter::defaultCenter().observe(name, [&seen, name](const platform::Notification&) { seen.push_back(name); }));
    }
    app.enterForeground(); // already active: nothing
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    // Already in the background: this must post nothing, or the list below would hold more than
    // four names.
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(seen, (std::vector<std::string> { Application::kWillResignActiveNotification, Application::kDidEnterBackgroundNotification,
                        Application::kWillEnterForegroundNotification, Application::kDidBecomeActiveNotification }));
    app.setApplicationIconBadgeNumber(-3);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

} // namespace
} // namespace ui
