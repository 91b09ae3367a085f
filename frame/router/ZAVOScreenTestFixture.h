#pragma once
// Base of the feature areas' screen tests: the frame fixture (service
// stand-in with the sample replies, a 375 x 667 key window on the manual
// clock, screenshots), the device's time zone pinned, the count poll kept
// from changing the counters, the frame's routes registered, a fresh router
// and login prompt, the router's destinations recorded by screen name, a
// signed-in user or the guest, question rows as the service sends them and
// the touches a user makes. Each area's fixture registers its own screens
// (and those of the areas its tests open) on top.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/ZAVOFrameRegistration.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/store/Context.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/account/Account.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <functional>
#include <string>
#include <vector>

class ZAVOScreenTestFixture : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        noteUndelivered();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        // The count poll would set the counters from the sample reply.
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
        ZAVOPromptLoginView::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
        // Until a test routes from its own screen, the router pushes onto a
        // navigation controller of its own.
        routeFrom(ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>()));
    }
    void TearDown() override
    {
        ZAVOPromptLoginView::resetForTests();
        ZAVOViewControllerTransManage::resetForTests();
        ZAVOFrameTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

    // --- who uses the app -------------------------------------------------------
    Account::Ptr signIn(int32_t uid = 57)
    {
        auto me = context().insert<Account>();
        me->setUid(uid);
        me->setNickname("小雨妈妈");
        me->setCity("浙江省-杭州市-西湖区");
        Account::initUserDefaultWithUid(uid, "0123456789abcdef0123456789abcdef");
        return me;
    }
    void beGuest()
    {
        context().truncate<Account>();
        Account::makeTempAccount();
    }

    // --- the router's destinations ---------------------------------------------
    static void routeFrom(std::shared_ptr<ui::NavigationController> nav)
    {
        ZAVOViewControllerTransManage::sharedInstance().setTopViewController(std::move(nav));
    }
    // Destinations are recorded as the frame fixture records them
    // (recordScreens, recordActions, performedNamed).
    static bool loginPrompted() { return ZAVOPromptLoginView::isShowing(); }

    // --- reply rows ---------------------------------------------------------------
    // A question as the service sends it, with its asker.
    static platform::Json questionRow(int64_t seqId, platform::Json extra = platform::Json::object())
    {
        platform::Json row {
            { "questionId", "q-" + std::to_string(seqId) },
            { "seqId", seqId },
            { "content", "问题" + std::to_string(seqId) + "：宝宝晚上总是醒，怎么办？" },
            { "postTime", "2026-12-13 10:00:00" },
            { "commentCount", 3 },
            { "isTop", false },
            { "reward", 0 },
            { "boardId", 3 },
            { "city", "浙江省-杭州市" },
            { "bbStatus", 0 },
            { "babyBirthday", "2025-03-18 00:00:00" },
            { "isDoctorAnswer", false },
            { "user", { { "uid", 100000 + seqId % 1000 }, { "nickname", "妈妈" + std::to_string(seqId) }, { "level", 3 } } },
        };
        for (auto& [k, v] : extra.items())
            row[k] = v;
        return row;
    }
    // `count` rows, seqId from `first` down.
    static platform::Json page(int count, int64_t first, platform::Json extra = platform::Json::object())
    {
        platform::Json rows = platform::Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back(questionRow(first - i, extra));
        return rows;
    }
    void routePage(const std::string& path, const platform::Json& rows) { server.route("GET", path, entitytest::ok(rows)); }

};
