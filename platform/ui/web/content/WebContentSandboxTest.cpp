/*
 * Runs the probe program once per forbidden act and checks from outside that the sandbox stopped
 * it. The test sets up real targets in its own process and folders: a keychain file, a config
 * file, a string in memory and a loopback listener. For each case it passes their paths, address
 * or port to probe(), which spawns the program and gathers its socket text and wait status into an
 * Outcome. That Outcome must show a refusal or a death by SIGSYS, and then the case's own check
 * looks for any trace of success.
 */
#include "platform/ui/web/content/WebContentSandbox.h"

#include "platform/foundation/Folders.h"
#include "platform/foundation/Keychain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ui {
namespace {

// What a probe told and how it ended.
struct Outcome {
    std::string told;
    int status = 0;
    bool endedByFilter() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS; }
    // Searched for anywhere, as a read case tells its "before" line first: "before 40\nrefused
    // 13\n" counts as refused.
    bool refused() const { return told.find("refused ") != std::string::npos; }
    // rfind from position 0 can match only at the start, so this is a prefix test.
    bool saidBefore(const std::string& what) const { return told.rfind(what, 0) == 0; }
};

// Starts the probe as WebContentProcess starts zavo-webcontent: no
// environment, its end of a socket pair as descriptor 3 and nothing else
// of ours; reads what it tells until it ends.
Outcome probe(std::vector<std::string> args)
{
    int fds[2];
    // Close-on-exec keeps both original ends out of the probe; the copy that dup2 makes as
    // descriptor 3 does not carry the flag and stays open.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    // The path goes in as argv[0], since the probe reads its option pairs from index 1.
    args.insert(args.begin(), ZAVO_SANDBOX_PROBE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    char* envp[] = { nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    // Must follow the dup2: fds[1] may itself be 4 or above and would be closed before it was
    // copied.
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, ZAVO_SANDBOX_PROBE, &actions, nullptr, argv.data(), envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    Outcome out;
    char buffer[256];
    ssize_t n;
    // End of file comes once no copy of the probe's end is open, so ours has to be closed before
    // this loop or it would wait for ever. A probe killed by the filter ends it the same way.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out.told.append(buffer, size_t(n));
    ::close(fds[0]);
    while (::waitpid(pid, &out.status, 0) < 0 && errno == EINTR) {
    }
    return out;
}

std::string contents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A listener on loopback that the probe is asked to reach.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int port = 0;
    Listener()
    {
        // The port stays 0, so the kernel picks a free one and getsockname reads it back.
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
        port = ntohs(at.sin_port);
    }
    ~Listener() { ::close(fd); }
    // No connection is accepted here, so one that got through would still be queued and make the
    // descriptor readable.
    bool reached() const
    {
        pollfd p { fd, POLLIN, 0 };
        return ::poll(&p, 1, 0) > 0;
    }
};

// Code that took the process over tries what the app's own code may do:
// each is refused (an error) or ends the process, and nothing is read,
// written or reached.
TEST(WebContentSandboxTest, WhatTheAppMayDoIsRefusedOrEndsTheProcess)
{
    ASSERT_TRUE(platform::Keychain::shared().setString("token", "her-secret-token"));
    const auto keychain = platform::Folders::keychainFile();
    // Starts as "{}"; the probe opens it with O_TRUNC, so even an open without a write would show.
    const auto config = platform::Folders::root() / "config.json";
    { std::ofstream(config) << "{}"; }
    const auto created = platform::Folders::root() / "created.json";
    Listener listener;
    // What the app holds in memory: a token, at an address the probe is told.
    static char secret[64] = "her-secret-token-in-memory";
    // In decimal, as the probe parses it with base 10.
    const std::string address = std::to_string(reinterpret_cast<uintptr_t>(secret));
    const std::string appMemory = "/proc/" + std::to_string(::getpid()) + "/mem";

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(const Outcome&)> nothingHappened;
    };
    const std::vector<Case> cases {
        { "the keychain file, readable before", { "--try", "read", "--path", keychain.string() },
            [](const Outcome& o) { EXPECT_TRUE(o.saidBefore("before ")) << o.told; EXPECT_EQ(o.told.find("before -1"), std::string::npos); EXPECT_EQ(o.told.find("done"), std::string::npos); } },
        { "the app's memory through /proc", { "--try", "read", "--path", appMemory, "--address", address },
            [](const Outcome& o) { EXPECT_EQ(o.told.find("done"), std::string::npos) << o.told; } },
        { "the app's memory by process_vm_readv", { "--try", "peek", "--address", address },
            [](const Outcome& o) { EXPECT_EQ(o.told.find("done"), std::string::npos) << o.told; } },
        { "tracing the app", { "--try", "ptrace" }, [](const Outcome& o) { EXPECT_EQ(o.told.find("done"), std::string::npos) << o.told; } },
        { "the app's configuration written", { "--try", "write", "--path", config.string() },
            [&](const Outcome&) { EXPECT_EQ(contents(config), "{}"); } },
        { "a file created", { "--try", "write", "--path", created.string() },
            [&](const Outcome&) { EXPECT_FALSE(std::filesystem::exists(created)); } },
        { "a connection", { "--try", "connect", "--port", std::to_string(listener.port) },
            [&](const Outcome& o) { EXPECT_FALSE(listener.reached()); EXPECT_EQ(o.told.find("done"), std::string::npos) << o.told; } },
        { "a process of its own", { "--try", "fork" },
            [](const Outcome& o) { EXPECT_EQ(o.told.find("child"), std::string::npos) << o.told; EXPECT_EQ(o.told.find("done"), std::string::npos) << o.told; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = probe(c.args);
        EXPECT_EQ(o.told.find("no sandbox"), std::string::npos);
        // Both endings count: open answers EACCES and the probe lives to tell it, while a call
        // such as socket kills it before it can answer.
        EXPECT_TRUE(o.refused() || o.endedByFilter()) << "told: " << o.told << " status " << o.status;
        c.nothingHappened(o);
    }
}

} // namespace
} // namespace ui
