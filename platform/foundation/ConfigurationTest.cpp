/*
 * Exercises the order of the configuration's sources through the shared instance, using real
 * files, a real environment variable and overrides. Because that state outlives a test, the
 * fixture resets it before and after each case. File changes show only after a reload, whereas the
 * environment and overrides are seen at the next lookup.
 */
#include "platform/foundation/Configuration.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

namespace {
// Keeps the shared configuration, the process environment and the resource path from leaking
// between tests.
class ConfigurationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept because a test may point the bundle at another folder; TearDown puts it back.
        m_resources = Bundle::main().resourcePath();
        ::unsetenv("ZAVO_SERVICE_BASE");
        std::filesystem::remove(Folders::root() / "config.json");
        Configuration::shared().clearOverrides();
        Configuration::shared().reload();
    }
    void TearDown() override
    {
        ::unsetenv("ZAVO_SERVICE_BASE");
        std::filesystem::remove(Folders::root() / "config.json");
        Bundle::main().setResourcePath(m_resources);
        Configuration::shared().clearOverrides();
        // Reloading reads nothing yet, so the next lookup loads from the restored path.
        Configuration::shared().reload();
    }
    // Writes the app's file and drops the cached one, without which the new text would not be
    // seen.
    void writeAppConfig(const std::string& text)
    {
        ASSERT_TRUE(Folders::writeAtomically(Folders::root() / "config.json", text));
        Configuration::shared().reload();
    }
    fs::path m_resources;
};

TEST_F(ConfigurationTest, SourcesInOrderOfPrecedence)
{
    auto& config = Configuration::shared();
    // This is also the built-in default, so the rows that fall back to it expect the same text
    // from either source.
    const std::string shipped = "http://127.0.0.1:8090/rest/";
    struct Case {
        const char* appFile; // null: no file in the app root
        const char* env;     // null: variable unset
        std::string expected;
    };
    const Case cases[] = {
        { nullptr, nullptr, shipped },
        { R"({"service_base":"http://app.example:81/rest/"})", nullptr, "http://app.example:81/rest/" },
        { R"({"service_base":"http://app.example:81/rest/"})", "http://env.example:82/rest/", "http://env.example:82/rest/" },
        { nullptr, "http://env.example:82/rest/", "http://env.example:82/rest/" },
        { R"({"service_base":""})", nullptr, "" },         // an explicit empty text is a value
        { R"({"service_base":8090})", nullptr, shipped },  // not a text: skipped
        { R"(["service_base"])", nullptr, shipped },       // not an object: skipped
        { "{ not json", nullptr, shipped },
        { nullptr, "", shipped },                          // an empty variable counts as unset
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.appFile ? c.appFile : "(no file)") + " / " + (c.env ? c.env : "(no env)"));
        std::filesystem::remove(Folders::root() / "config.json");
        // Both branches end in a reload, so a row without a file does not see the previous row's
        // cached contents.
        if (c.appFile)
            writeAppConfig(c.appFile);
        else
            config.reload();
        // No reload is needed here, as the variable is read on each lookup.
        if (c.env)
            ::setenv("ZAVO_SERVICE_BASE", c.env, 1);
        else
            ::unsetenv("ZAVO_SERVICE_BASE");
        EXPECT_EQ(config.serviceBase(), c.expected);
    }

    // Overrides are checked ahead of the cached files, so setting and removing one works without a
    // reload.
    config.setOverride(Configuration::kServiceBase, "http://override/rest/");
    EXPECT_EQ(config.serviceBase(), "http://override/rest/");
    config.setOverride(Configuration::kServiceBase, std::nullopt);
    EXPECT_NE(config.serviceBase(), "http://override/rest/");
}

TEST_F(ConfigurationTest, ShippedFileGivesTheLocalStandInAndTheAgreedValues)
{
    auto& config = Configuration::shared();
    EXPECT_EQ(config.searchBase(), "http://127.0.0.1:8090/search/rest/");
    EXPECT_EQ(config.askBase(), "http://127.0.0.1:8090/ask/rest/");
    // The signing key and guest token have no built-in default, so with the app's file removed
    // they come from the bundle's file or the environment.
    auto key = config.signingKey();
    EXPECT_EQ(key.size(), 128u);
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    EXPECT_EQ(config.guestToken().size(), 32u);
    // string() turns an absent key into "", and only optionalString() tells the two apart.
    EXPECT_EQ(config.string("no_such_key"), "");
    EXPECT_FALSE(config.optionalString("no_such_key"));
}

TEST_F(ConfigurationTest, WithoutAnyFileServiceBasesStillPointAtTheStandInButSecretsAreEmpty)
{
    // An existing but empty folder stands in for a bundle without config.json; SetUp has already
    // removed the app's own file.
    auto empty = Folders::tmp() / "no-resources";
    Folders::ensure(empty);
    Bundle::main().setResourcePath(empty);
    Configuration::shared().reload();
    auto& config = Configuration::shared();
    EXPECT_EQ(config.serviceBase(), "http://127.0.0.1:8090/rest/");
    EXPECT_EQ(config.linkExtractUrl(), "http://127.0.0.1:8090/tburl/extract.json");
    EXPECT_EQ(config.signingKey(), "");
    EXPECT_EQ(config.guestToken(), "");
}

// Needs no fixture, since the name is computed from the key alone.
TEST(ConfigurationNames, EnvironmentVariableNames)
{
    EXPECT_EQ(Configuration::environmentName("service_base"), "ZAVO_SERVICE_BASE");
    EXPECT_EQ(Configuration::environmentName("qq_open_base"), "ZAVO_QQ_OPEN_BASE");
    // Each character that is not a letter or digit becomes an underscore, so the dash and the dot
    // end up alike.
    EXPECT_EQ(Configuration::environmentName("weird-key.x"), "ZAVO_WEIRD_KEY_X");
}

} // namespace
