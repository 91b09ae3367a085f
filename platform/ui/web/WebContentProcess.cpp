#include "platform/ui/web/WebContentProcess.h"

#include "platform/foundation/CompanionProgram.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/PendingCount.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/message/WebContentChannel.h"

#include <atomic>
#include <cstdlib>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZAVO_WEB_CONTENT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZAVO_WEB_CONTENT_SANITIZED 1
#endif
#endif

namespace ui {

namespace {

// The process gets no environment of the app's (its home, its data folder,
// its settings): what it needs are its arguments. A sanitizer's runtime
// reads its options from the environment, so a sanitized build hands those
// on, and nothing else.
std::vector<std::string> contentEnvironment()
{
    std::vector<std::string> out;
#ifdef ZAVO_WEB_CONTENT_SANITIZED
    for (const char* name : { "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH",
             "TSAN_SYMBOLIZER_PATH", "LLVM_SYMBOLIZER_PATH" })
        if (const char* value = std::getenv(name))
            out.push_back(std::string(name) + "=" + value);
#endif
    return out;
}

std::atomic<size_t> g_live { 0 };
std::atomic<bool> g_holds { false };
std::atomic<bool> g_forbiddenCall { false };
std::mutex g_limitsLock;
std::optional<WebContentProcess::Limits> g_testLimits;
std::optional<int> g_testVersion;

platform::PendingCount& answersPending()
{
    static platform::PendingCount count;
    return count;
}

} // namespace

// What the worker and the owner share: the queue of requests and whether
// the owner went (then nothing more is posted) or the process failed.
struct WebContentProcess::Shared {
    std::mutex lock;
    std::condition_variable changed;
    struct Request {
        std::string text;
        Answer answer;
        platform::PendingCount::Token pending;
    };
    std::deque<Request> queue;
    bool stopping = false;
    std::atomic<bool> failed { false };
    std::atomic<bool> ready { false };
    // Set by the worker once it reaped a process that failed.
    std::atomic<bool> reaped { false };
    std::atomic<int> status { 0 };
};

WebContentProcess::Limits WebContentProcess::limits()
{
    std::lock_guard<std::mutex> hold(g_limitsLock);
    return g_testLimits.value_or(Limits {});
}

void WebContentProcess::setLimitsForTesting(std::optional<Limits> limits)
{
    std::lock_guard<std::mutex> hold(g_limitsLock);
    g_testLimits = limits;
}

void WebContentProcess::setHoldsFirstPageForTesting(bool holds) { g_holds = holds; }

void WebContentProcess::setMakesForbiddenCallForTesting(bool makes) { g_forbiddenCall = makes; }

size_t WebContentProcess::liveCount() { return g_live; }

size_t WebContentProcess::pendingAnswerCount() { return answersPending().count(); }

void WebContentProcess::setSpeaksVersionForTesting(std::optional<int> version)
{
    std::lock_guard<std::mutex> hold(g_limitsLock);
    g_testVersion = version;
}

std::string WebContentProcess::programPath() { return platform::CompanionProgram::path(kProgramName); }

// The spare and what it was started with: taken only by a start() that
// would start the same.
struct WebContentProcess::Spare {
    bool keeps = false;
    bool replacing = false;
    std::unique_ptr<WebContentProcess> process;
    std::string startedAs;
};

namespace {

// What a process is started with, to tell a spare still fit to be taken.
std::string startedAs()
{
    const auto l = WebContentProcess::limits();
    std::lock_guard<std::mutex> hold(g_limitsLock);
    return std::to_string(l.addressSpaceBytes) + "/" + std::to_string(l.cpuSecondsPerRequest) + "/"
        + std::to_string(l.cpuSecondsInAll) + "/" + std::to_string(l.answerSeconds) + "/" + std::to_string(g_holds.load())
        + "/" + std::to_string(g_forbiddenCall.load()) + "/" + std::to_string(g_testVersion.value_or(-1));
}

} // namespace

// Kept on the main loop only; never destroyed (the app ends its spare
// before it exits, and the kernel ends a spare the app left).
WebContentProcess::Spare& WebContentProcess::spare()
{
    static auto* kept = new WebContentProcess::Spare();
    return *kept;
}

void WebContentProcess::setKeepsSpare(bool keeps)
{
    auto& s = spare();
    s.keeps = keeps;
    if (!keeps) {
        s.process.reset();
        return;
    }
    if (!s.process)
        replaceSpare();
}

std::optional<pid_t> WebContentProcess::spareProcessId()
{
    const auto& s = spare();
    if (!s.process || s.process->failed())
        return std::nullopt;
    return s.process->pid();
}

void WebContentProcess::replaceSpare()
{
    auto& s = spare();
    if (!s.keeps || s.replacing)
        return;
    // On the next turn of the loop: the page that took the spare goes
    // first.
    s.replacing = true;
    platform::RunLoop::main().post([] {
        auto& s = spare();
        s.replacing = false;
        if (!s.keeps || (s.process && !s.process->failed()))
            return;
        s.startedAs = startedAs();
        s.process = spawn();
    });
}

std::unique_ptr<WebContentProcess> WebContentProcess::start()
{
    auto& s = spare();
    if (s.process) {
        auto taken = std::move(s.process);
        replaceSpare();
        if (!taken->failed() && s.startedAs == startedAs())
            return taken;
    }
    return spawn();
}

std::unique_ptr<WebContentProcess> WebContentProcess::spawn()
{
    const std::string program = programPath();
    if (program.empty()) {
        platform::log::error("web view: no {} beside the app", kProgramName);
        return nullptr;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return nullptr;
    const Limits l = limits();
    std::vector<std::string> args { program, "--parent", std::to_string(::getpid()), "--memory",
        std::to_string(l.addressSpaceBytes), "--cpu", std::to_string(l.cpuSecondsPerRequest), "--cpu-all",
        std::to_string(l.cpuSecondsInAll) };
    if (g_holds)
        args.push_back("--hold");
    if (g_forbiddenCall)
        args.push_back("--forbidden-call");
    {
        std::lock_guard<std::mutex> hold(g_limitsLock);
        if (g_testVersion) {
            args.push_back("--speak-version");
            args.push_back(std::to_string(*g_testVersion));
        }
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = contentEnvironment();
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The child's end of the socket becomes its descriptor 3; nothing else
    // of the app's is handed on.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        platform::log::error("web view: web-content program not started ({})", spawned);
        return nullptr;
    }
    ++g_live;
    return std::unique_ptr<WebContentProcess>(new WebContentProcess(pid, fds[0]));
}

WebContentProcess::WebContentProcess(pid_t pid, int fd)
    : m_pid(pid)
    , m_fd(fd)
    , m_shared(std::make_shared<Shared>())
{
    m_worker = std::thread([this] { serve(); });
}

WebContentProcess::~WebContentProcess()
{
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->stopping = true;
    }
    m_shared->changed.notify_all();
    // The worker's write or read ends at once (then it kills and reaps the
    // process itself); one that was waiting for work is let go.
    ::shutdown(m_fd, SHUT_RDWR);
    m_worker.join();
    if (!m_shared->reaped) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(m_fd);
    --g_live;
}

bool WebContentProcess::failed() const { return m_shared->failed; }

bool WebContentProcess::ready() const { return m_shared->ready && !m_shared->failed; }

bool WebContentProcess::spareReady()
{
    const auto& s = spare();
    return s.process && s.process->ready();
}

bool WebContentProcess::endedByCpuLimit() const
{
    if (!m_shared->reaped)
        return false;
    const int status = m_shared->status;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU;
}

void WebContentProcess::send(const WebContentRequest& request, Answer answer)
{
    std::string text = request.toMessage();
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->queue.push_back({ std::move(text), std::move(answer), answersPending().begin() });
    }
    m_shared->changed.notify_all();
}

void WebContentProcess::fail(const char* why)
{
    // Ended, crashed, too slow, of another version or answering nonsense:
    // it is not asked again, and reaped here (only this thread waits for it
    // while the owner is there, so the pid is not reused under anyone).
    m_shared->failed = true;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_shared->status = status;
    m_shared->reaped = ended == m_pid;
    platform::log::warn("web view: web-content process {} failed: {} (status {})", m_pid, why, status);
}

void WebContentProcess::serve()
{
    const double answerSeconds = limits().answerSeconds;
    std::weak_ptr<Shared> weak = m_shared;
    auto post = [weak](Answer answer, std::optional<WebPageLayout> layout, platform::PendingCount::Token pending) {
        // Posted without any lock held; run only while the owner is there.
        platform::RunLoop::main().post([weak, answer = std::move(answer), layout = std::move(layout), pending]() mutable {
            auto shared = weak.lock();
            if (!shared)
                return;
            {
                std::lock_guard<std::mutex> hold(shared->lock);
                if (shared->stopping)
                    return;
            }
            answer(std::move(layout));
        });
    };
    // Each side says its version first; a process of another version is
    // not talked to (its pages fail as a crashed process's do).
    if (!WebContentChannel::sendHello(m_fd)) {
        fail("ended before it said its version");
    } else if (auto version = WebContentChannel::receiveHello(m_fd, WebContentChannel::now() + answerSeconds); !version) {
        fail("said no version");
    } else if (*version != WebContentChannel::kVersion) {
        platform::log::error("web view: web-content process {} speaks version {} of the messages, the app version {}: "
                             "not used", m_pid, *version, WebContentChannel::kVersion);
        fail("of another version");
    } else {
        m_shared->ready = true;
    }
    for (;;) {
        Shared::Request next;
        {
            std::unique_lock<std::mutex> hold(m_shared->lock);
            m_shared->changed.wait(hold, [&] { return m_shared->stopping || !m_shared->queue.empty(); });
            if (m_shared->stopping)
                return;
            next = std::move(m_shared->queue.front());
            m_shared->queue.pop_front();
        }
        std::optional<WebPageLayout> layout;
        if (!m_shared->failed) {
            if (WebContentChannel::send(m_fd, next.text)) {
                next.text = {};
                auto text = WebContentChannel::receive(m_fd, WebContentChannel::kMaxMessage,
                    WebContentChannel::now() + answerSeconds);
                if (text) {
                    auto json = platform::parseJson(*text);
                    text.reset();
                    if (json)
                        layout = WebPageLayout::fromJson(*json);
                }
            }
            if (!layout)
                fail("ended or answered nothing readable");
        }
        post(std::move(next.answer), std::move(layout), std::move(next.pending));
    }
}

} // namespace ui
