#pragma once
// Base of the service layer's tests that talk to the local service stand-in.
//
// Each test gets its own stand-in on a free loopback port, and every request
// type's base points into it through configuration overrides:
//   1, 2  <stand-in>/rest/            5  <stand-in>/ask/rest/
//   3     <stand-in>/search/rest/     4, 6 (built-in) <stand-in>/market/
//   7     (built-in) <stand-in>/tburl/extract.json
//   8     <stand-in>/qq/
// The eight shared clients, the settings, the keychain, the memory cache,
// the object store and the configuration's once-per-run retry start empty
// and are dropped again afterwards. Time runs on the manual clock; requests
// take real time, so tests wait for them with wait(). A request whose
// failure the code under test swallows is waited for with
// transportFailures(): the clients log each transport failure on the main
// loop right before its failure callback runs.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/system/SysConfig.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

class ZAVOServiceTestFixture : public testsupport::ManualClockTest {
protected:
    static constexpr const char* kGuestToken = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

    void SetUp() override
    {
        ManualClockTest::SetUp();
        resetSharedState();
        failureCount() = 0;
        platform::log::setHook(&countTransportFailure);
        using platform::Configuration;
        auto& config = Configuration::shared();
        config.setOverride(Configuration::kServiceBase, server.url("rest/"));
        config.setOverride(Configuration::kSearchBase, server.url("search/rest/"));
        config.setOverride(Configuration::kAskBase, server.url("ask/rest/"));
        config.setOverride(Configuration::kMarketBase, server.url("market/"));
        config.setOverride(Configuration::kLinkExtractUrl, server.url("tburl/extract.json"));
        config.setOverride(Configuration::kQQOpenBase, server.url("qq/"));
        config.setOverride(Configuration::kSigningKey, std::string(128, 'a'));
        config.setOverride(Configuration::kGuestToken, kGuestToken);
    }

    void TearDown() override
    {
        ZAVONetWorkManage::resetClientsForTests();
        loop().runUntilIdle();
        platform::log::setHook(nullptr);
        resetSharedState();
        platform::Configuration::shared().clearOverrides();
        ManualClockTest::TearDown();
    }

    // Runs the main loop until `done` holds (real time for requests; the
    // manual clock does not move).
    bool wait(const std::function<bool()>& done, double seconds = 10.0) { return loop().runUntil(done, seconds); }

    // The sample replies of the stand-in program.
    static std::filesystem::path sampleData()
    {
        return platform::Bundle::main().resourcePath().parent_path() / "tools" / "devservice" / "data";
    }

    static int transportFailures() { return failureCount().load(); }

    devservice::DevServer server;

private:
    static std::atomic<int>& failureCount()
    {
        static std::atomic<int> count { 0 };
        return count;
    }
    static void countTransportFailure(platform::log::Level level, const std::string& line)
    {
        if (level == platform::log::Level::Error && line.rfind("operation: ", 0) == 0)
            ++failureCount();
    }

    static void resetSharedState()
    {
        ZAVONetWorkManage::resetClientsForTests();
        SysConfig::resetForTests();
        platform::UserDefaults::standard().resetForTests();
        platform::Keychain::shared().resetForTests();
        platform::MemoryCache::shared().removeAll();
        platform::store::Context::resetDefaultContext();
        std::filesystem::path store = platform::store::Context::defaultStorePath();
        std::error_code ec;
        for (const char* suffix : { "", "-wal", "-shm" })
            std::filesystem::remove(store.string() + suffix, ec);
    }
};
