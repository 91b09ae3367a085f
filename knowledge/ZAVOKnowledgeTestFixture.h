#pragma once
// Base of the knowledge area's tests: the router fixture (service stand-in
// with the sample replies, a key window on the manual clock, destinations
// recorded), the device in China Standard Time, the count poll kept quiet,
// the area's screens registered, a navigation stack in the window that the
// router pushes onto, a stored life stage and the server's knowledge days.
#include "frame/router/ZAVORouterTestFixture.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "knowledge/ZAVOKnowledgeRegistration.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/HttpOperation.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/knowledge/Article.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/system/SysConfig.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOKnowledgeTestFixture : public ZAVORouterTestFixture {
protected:
    static constexpr const char* kTodayPath = "/rest/article/today/detail_2.json";

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        noteUndelivered();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
        ZAVOKnowledgeRegistration::registerAll(registry());
        platform::Configuration::shared().setOverride(ZAVOViewControllerTransManage::kWebSiteRootKey, server.url("web/"));
        recordScreens({ "ZAVOMotherStatusViewController", "ZAVOArticleDetailViewController",
            "ZAVOKnowLedgeCataLogViewController", "ZAVOTipsListWithTipsGroupViewController", "ZAVOToolsViewController",
            "ZAVOAskGuideViewController", "ZAVOBaseWebViewController" });
        nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        nav->setNavigationBarHidden(true);
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        // 2026-06-01 10:00 in China.
        clock->set(at(2026, 6, 1, 10).timeIntervalSince1970());
        setKnowledgeDays(732);
        settle();
    }
    void TearDown() override
    {
        server.releaseAll();
        waitSettling([this] { return delivered(); }, 5);
        nav.reset();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }

    // Local wall-clock time in the device's zone.
    static platform::Date at(int y, int mo, int d, int h = 0)
    {
        platform::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h;
        return platform::Calendar(platform::TimeZone::defaultZone()).dateFromComponents(c);
    }
    static platform::Date daysBeforeToday(int days)
    {
        auto calendar = platform::Calendar(platform::TimeZone::defaultZone());
        return calendar.dateByAddingDays(calendar.startOfDay(platform::Date::now()), -days);
    }
    static void setKnowledgeDays(int32_t days)
    {
        auto config = SysConfig::sysConfig();
        if (!config)
            config = context().insert<SysConfig>();
        config->setKnowLedgeTotalDays(days);
    }
    // A stage whose last period (or due date / birthday less 280 days) lies
    // `daysAgo` days before today.
    static void setStage(int64_t status, int daysAgo, int64_t mensesDays = 7, int64_t periodDays = 28)
    {
        ZAVOLifeStageSettings::Batch batch;
        ZAVOLifeStageSettings::setStatusType(status);
        ZAVOLifeStageSettings::setMensesDays(mensesDays);
        ZAVOLifeStageSettings::setMensesPeriodDays(periodDays);
        ZAVOLifeStageSettings::setLastMensesDate(daysBeforeToday(daysAgo));
    }

    // Opens the home through the router, as the banner and the home page do,
    // and waits for the day shown to be fetched.
    std::shared_ptr<ZAVOKnowLedgeViewController> openHome()
    {
        router().goToKnowledgeViewController();
        settle(0.5);
        auto home = std::dynamic_pointer_cast<ZAVOKnowLedgeViewController>(nav->topViewController());
        waitSettling([this] { return delivered(); });
        settle(0.5);
        waitSettling([this] { return delivered(); });
        return home;
    }

    // The (dayType, dayCount) of every article request, in order.
    std::vector<std::pair<std::string, std::string>> articleRequests() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : server.requests(kTodayPath))
            out.emplace_back(r.param("dayType"), r.param("dayCount"));
        return out;
    }
    // The day codes asked for, in the order of their numbers (requests sent
    // together may arrive in any order).
    std::vector<std::string> requestedCodes() const
    {
        std::vector<std::string> out;
        for (const auto& [type, code] : articleRequests())
            out.push_back(code);
        std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return out;
    }

    // Lets the fetch-ahead run and its replies arrive.
    void settleFetches()
    {
        settle(0.5);
        waitSettling([this] { return delivered(); });
        settle(0.3);
        waitSettling([this] { return delivered(); });
    }

    std::shared_ptr<ui::NavigationController> nav;

};
