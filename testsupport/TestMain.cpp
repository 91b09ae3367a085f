// Shared main of every test program: each test process gets a fresh
// application root in a temporary folder, so settings, keychain, store and
// caches never leak between tests or into the user's data.
#include "platform/foundation/CompanionProgram.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "zavo-test-XXXXXX").string();
    if (char* dir = ::mkdtemp(tmpl.data())) {
        ::setenv("ZAVO_HOME", dir, 1);
        platform::Folders::setRoot(dir);
    }
    // The programs the app starts are found beside it; a test program runs
    // from its own folder of the build, so it names the ones the build made.
    platform::CompanionProgram::setForTesting("zavo-webcontent", ZAVO_WEB_CONTENT_BUILT);
    if (!std::getenv("ZAVO_TEST_LOG"))
        platform::log::setConsoleEnabled(false);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    // Work still off the main loop (a blur, a picture) stops before the
    // main queue and what it reaches go.
    platform::DispatchQueue::stopWorkers();
    std::error_code ec;
    if (!std::getenv("ZAVO_KEEP_TEST_HOME"))
        std::filesystem::remove_all(tmpl, ec);
    return rc;
}
