#pragma once
// Base of the shop and coin entity tests: the service stand-in of
// ZAVOServiceTestFixture, a current user, a stored location, and no shop
// request left running from another test.
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/shop/ZAVOShopRequest.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <functional>
#include <string>

class ZAVOShopTestFixture : public ZAVOServiceTestFixture {
public:
    static constexpr int64_t kMe = 103001;
    // The stored location and what the shop sends of it.
    static constexpr const char* kPosition = "120.1296,30.2785";
    static constexpr const char* kStoredCity = "%E6%9D%AD%E5%B7%9E%E5%B8%82";
    static constexpr const char* kCity = "杭州市";

protected:

    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        ZAVOShopRequest::resetForTests();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("location_x", "120.1296");
        defaults.setString("location_y", "30.2785");
        defaults.setString("location_city", kStoredCity);
        logIn(kMe);
    }

    void TearDown() override
    {
        ZAVOShopRequest::resetForTests();
        ZAVOServiceTestFixture::TearDown();
    }

    static Account::Ptr logIn(int64_t uid)
    {
        auto me = Account::account(uid);
        if (!me) {
            me = entitytest::context().insert<Account>();
            me->setUid(static_cast<int32_t>(uid));
            me->setNickname("李婷");
        }
        Account::initUserDefaultWithUid(uid, "t-" + std::to_string(uid));
        return me;
    }

    static void logOut()
    {
        auto& defaults = platform::UserDefaults::standard();
        defaults.removeObjectForKey("uid");
        defaults.removeObjectForKey("token");
    }

    // Runs one operation and waits for its callbacks.
    entitytest::Outcome run(const std::function<void(entitytest::Outcome&)>& call)
    {
        entitytest::Outcome outcome;
        call(outcome);
        EXPECT_TRUE(wait([&] { return outcome.done(); }));
        return outcome;
    }

    // The parameters of the last request to `path`, as texts.
    platform::Json sent(const std::string& path)
    {
        auto request = server.lastRequest(path);
        return request ? entitytest::paramsOf(*request) : platform::Json();
    }
};
