#include "platform/ui/web/WebContentProcess.h"

#include "platform/ui/web/message/WebContentRequest.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/ProcessProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ui {
namespace {

// Where "the app" below tells the id of its web-content process.
constexpr const char* kReportKey = "ZAVO_TEST_WEB_CONTENT_REPORT";
constexpr int kReportFd = 3;

class WebContentProcessTest : public testsupport::ManualClockTest {
protected:
    void TearDown() override
    {
        WebContentProcess::setBeforeReadingForTesting(nullptr);
        ManualClockTest::TearDown();
    }
};

// Run only as "the app" by the test below, in a program of its own: it
// starts a web-content process, hands it a page the process holds (as a
// page that takes long to lay out), tells the process's id and waits to
// be killed.
TEST_F(WebContentProcessTest, DISABLED_AnAppWithAPageInWork)
{
    if (!std::getenv(kReportKey))
        GTEST_SKIP() << "run by AWorkingProcessEndsWhenItsAppIsKilled";
    WebContentProcess::setHoldsFirstPageForTesting(true);
    auto process = WebContentProcess::start();
    ASSERT_TRUE(process);
    process->send(WebContentRequest::page("http://page.example/", "<p>孕期饮食</p>", WebContentRequest::kDefaultMaxText, 320, 480),
        [](std::optional<WebPageLayout>) {});
    // Its id, and the folder its test program made, which nobody else
    // knows to remove once it is killed.
    const char* home = std::getenv("ZAVO_HOME");
    const std::string told = std::to_string(process->pid()) + " " + (home ? home : "") + "\n";
    ASSERT_EQ(::write(kReportFd, told.data(), told.size()), ssize_t(told.size()));
    for (;;)
        ::pause();
}

// The app killed with kill -9 while its process lays a page out: the
// process goes too, never left working for nobody.
TEST_F(WebContentProcessTest, AWorkingProcessEndsWhenItsAppIsKilled)
{
    int report[2];
    ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
    std::vector<std::string> args { "/proc/self/exe", "--gtest_filter=WebContentProcessTest.DISABLED_AnAppWithAPageInWork",
        "--gtest_also_run_disabled_tests" };
    std::vector<std::string> env { std::string(kReportKey) + "=1" };
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> out;
        for (auto& s : strings)
            out.push_back(s.data());
        out.push_back(nullptr);
        return out;
    };
    auto argv = pointers(args), envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t app = 0;
    ASSERT_EQ(posix_spawn(&app, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);

    std::string told;
    pollfd p { report[0], POLLIN, 0 };
    while (told.find('\n') == std::string::npos && ::poll(&p, 1, int(kHeavyWorkSeconds * 1000)) > 0) {
        char buffer[32];
        ssize_t n = ::read(report[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        told.append(buffer, size_t(n));
    }
    ::close(report[0]);
    const pid_t content = told.empty() ? 0 : pid_t(std::atol(told.c_str()));
    const auto space = told.find(' '), end = told.find('\n');
    const std::string home = space < end && end != std::string::npos ? told.substr(space + 1, end - space - 1) : "";
    EXPECT_GT(content, 0) << "the app told its process";
    if (content > 0) {
        EXPECT_TRUE(loop().runUntil([&] { return testsupport::ProcessProbe::holdsItsPage(content); }, kHeavyWorkSeconds))
            << "the page reached the process";
    }

    ::kill(app, SIGKILL);
    ::waitpid(app, nullptr, 0);
    if (home.find("zavo-test-") != std::string::npos) {
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }
    if (content <= 0)
        return;
    EXPECT_TRUE(loop().runUntil([&] { return testsupport::ProcessProbe::ended(content); }, kHeavyWorkSeconds))
        << "the process went with its app";
    if (!testsupport::ProcessProbe::ended(content))
        ::kill(content, SIGKILL);
}

// The web view closed while its worker reads a large answer (held here
// where the reading starts, for as long as the test likes): the close
// returns at once, the process killed and reaped and the answer no longer
// awaited; the worker ends on its own once let go, and its answer is never
// given.
TEST_F(WebContentProcessTest, GoingNeverWaitsForAWorkerReadingItsAnswer)
{
    const size_t pendingBefore = WebContentProcess::pendingAnswerCount();
    const size_t workersBefore = WebContentProcess::workerCount();
    std::promise<void> reading, letGo;
    std::shared_future<void> letGone = letGo.get_future().share();
    std::atomic<bool> told { false };
    WebContentProcess::setBeforeReadingForTesting([&reading, &told, letGone] {
        if (!told.exchange(true))
            reading.set_value();
        letGone.wait();
    });
    auto process = WebContentProcess::start();
    ASSERT_TRUE(process);
    bool answered = false;
    process->send(WebContentRequest::page("http://page.example/a.html", "<p>孕期饮食</p>", WebContentRequest::kDefaultMaxText, 320, 480),
        [&](std::optional<WebPageLayout>) { answered = true; });
    ASSERT_EQ(reading.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(WebContentProcess::pendingAnswerCount(), pendingBefore + 1);
    EXPECT_EQ(WebContentProcess::workerCount(), workersBefore + 1);

    // Closed on a thread of its own, so that a close that waited for the
    // worker is told (as long as the worker is held, it would never return).
    std::promise<void> closed;
    std::thread closer([&] {
        process.reset();
        closed.set_value();
    });
    const bool returned = closed.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the close waited for its worker";
    if (returned) {
        EXPECT_EQ(WebContentProcess::liveCount(), 0u) << "the process is killed and reaped";
        EXPECT_EQ(WebContentProcess::pendingAnswerCount(), pendingBefore) << "its answer is awaited no more";
        EXPECT_EQ(WebContentProcess::workerCount(), workersBefore + 1) << "the worker is still held";
    }
    letGo.set_value();
    closer.join();
    ASSERT_TRUE(loop().runUntil([&] { return WebContentProcess::workerCount() == workersBefore; }, 30));
    loop().runUntilIdle();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace ui
