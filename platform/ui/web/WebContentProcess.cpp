#include "platform/ui/web/WebContentProcess.h"

#include "platform/foundation/CompanionProgram.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/PendingCount.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/web/message/WebContentChannel.h"

#include <atomic>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ui {

namespace {

std::atomic<size_t> g_live { 0 };
std::atomic<bool> g_holds { false };
std::mutex g_limitsLock;
std::optional<WebContentProcess::Limits> g_testLimits;
std::optional<int> g_testVersion;

platform::PendingCount& answersPending()
{
    // Never destroyed: a worker still reading at exit may let a token go.
    static auto* count = new platform::PendingCount;
    return *count;
}

std::mutex g_hookLock;
std::function<void()> g_beforeReadingHook;

void beforeReading()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> hold(g_hookLock);
        hook = g_beforeReadingHook;
    }
    if (hook)
        hook();
}

} // namespace

// What the worker and the owner share: the process, the queue of requests,
// the request being answered, and whether the owner went (then nothing
// more is posted, and the answer being read is dropped) or the process
// failed. The worker holds it to its end, so the socket is closed when
// both let it go.
struct WebContentProcess::Shared {
    Shared(pid_t pid, int fd)
        : pid(pid)
        , fd(fd)
    {
    }
    ~Shared() { ::close(fd); }
    const pid_t pid;
    const int fd;
    std::mutex lock;
    std::condition_variable changed;
    struct Request {
        std::string text;
        Answer answer;
        platform::PendingCount::Token pending;
    };
    std::deque<Request> queue;
    // Its answer and token stay here while the worker works on it, so
    // that the owner going lets them go on the main loop at once.
    std::optional<Request> inFlight;
    bool stopping = false;
    // `stopping`, read while an answer is parsed.
    std::atomic<bool> dropped { false };
    std::atomic<bool> failed { false };
    std::atomic<bool> ready { false };
    // Killed and reaped, by the worker as it failed or by the owner as it
    // went, whichever came first.
    std::mutex reapLock;
    std::atomic<bool> reaped { false };
    std::atomic<int> status { 0 };

    void reap()
    {
        std::lock_guard<std::mutex> hold(reapLock);
        if (reaped)
            return;
        ::kill(pid, SIGKILL);
        int ended = 0;
        while (::waitpid(pid, &ended, 0) < 0 && errno == EINTR) {
        }
        status = ended;
        reaped = true;
        --g_live;
    }

    // Ended, crashed, too slow, of another version or answering nonsense:
    // it is not asked again, and reaped.
    void fail(const char* why)
    {
        failed = true;
        reap();
        platform::log::warn("web view: web-content process {} failed: {} (status {})", pid, why, int(status));
    }
};

namespace {

// Every worker running, for stopWorkers(). Never destroyed: a worker ends
// on its own, perhaps during exit.
struct Workers {
    std::mutex lock;
    std::condition_variable ended;
    bool stopped = false;
    std::vector<std::weak_ptr<WebContentProcess::Shared>> live;
};

Workers& workers()
{
    static auto* all = new Workers;
    return *all;
}

void stopWorkersAtExit() { WebContentProcess::stopWorkers(); }

} // namespace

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

size_t WebContentProcess::liveCount() { return g_live; }

size_t WebContentProcess::pendingAnswerCount() { return answersPending().count(); }

void WebContentProcess::setBeforeReadingForTesting(std::function<void()> hook)
{
    std::lock_guard<std::mutex> hold(g_hookLock);
    g_beforeReadingHook = std::move(hook);
}

size_t WebContentProcess::workerCount()
{
    auto& all = workers();
    std::lock_guard<std::mutex> hold(all.lock);
    return all.live.size();
}

void WebContentProcess::stopWorkers()
{
    auto& all = workers();
    std::unique_lock<std::mutex> hold(all.lock);
    all.stopped = true;
    for (auto& weak : all.live)
        if (auto shared = weak.lock()) {
            {
                std::lock_guard<std::mutex> stop(shared->lock);
                shared->stopping = true;
            }
            shared->dropped = true;
            shared->changed.notify_all();
            ::shutdown(shared->fd, SHUT_RDWR);
        }
    all.ended.wait(hold, [&] { return all.live.empty(); });
}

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
        + "/" + std::to_string(g_testVersion.value_or(-1));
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
    {
        static std::once_flag registered;
        std::call_once(registered, [] { std::atexit(stopWorkersAtExit); });
        auto& all = workers();
        std::lock_guard<std::mutex> hold(all.lock);
        if (all.stopped)
            return nullptr;
    }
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
    // The child's end of the socket becomes its descriptor 3; nothing else
    // of the app's is handed on.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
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
    , m_shared(std::make_shared<Shared>(pid, fd))
{
    {
        auto& all = workers();
        std::lock_guard<std::mutex> hold(all.lock);
        all.live.push_back(m_shared);
    }
    // The worker owns what it needs: it may finish long after this object
    // went (an answer of megabytes being parsed), and is never waited for.
    std::thread(serve, m_shared, limits().answerSeconds).detach();
}

WebContentProcess::~WebContentProcess()
{
    // What was asked goes now, on the main loop, the answer being read
    // too: the worker drops it when it sees this.
    std::deque<Shared::Request> asked;
    std::optional<Shared::Request> inFlight;
    {
        std::lock_guard<std::mutex> hold(m_shared->lock);
        m_shared->stopping = true;
        asked.swap(m_shared->queue);
        inFlight.swap(m_shared->inFlight);
    }
    m_shared->dropped = true;
    m_shared->changed.notify_all();
    // A write or read of the worker's ends at once; the process is killed
    // and reaped here, whatever the worker is doing.
    ::shutdown(m_shared->fd, SHUT_RDWR);
    m_shared->reap();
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
        if (m_shared->stopping)
            return;
        m_shared->queue.push_back({ std::move(text), std::move(answer), answersPending().begin() });
    }
    m_shared->changed.notify_all();
}

void WebContentProcess::serve(std::shared_ptr<Shared> shared, double answerSeconds)
{
    std::weak_ptr<Shared> weak = shared;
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
    if (!WebContentChannel::sendHello(shared->fd)) {
        if (!shared->dropped)
            shared->fail("ended before it said its version");
    } else if (auto version = WebContentChannel::receiveHello(shared->fd, WebContentChannel::now() + answerSeconds); !version) {
        if (!shared->dropped)
            shared->fail("said no version");
    } else if (*version != WebContentChannel::kVersion) {
        platform::log::error("web view: web-content process {} speaks version {} of the messages, the app version {}: "
                             "not used", shared->pid, *version, WebContentChannel::kVersion);
        shared->fail("of another version");
    } else {
        shared->ready = true;
    }
    for (;;) {
        std::string text;
        {
            std::unique_lock<std::mutex> hold(shared->lock);
            shared->changed.wait(hold, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping)
                break;
            shared->inFlight = std::move(shared->queue.front());
            shared->queue.pop_front();
            text = std::move(shared->inFlight->text);
        }
        std::optional<WebPageLayout> layout;
        if (!shared->failed) {
            if (WebContentChannel::send(shared->fd, text)) {
                text = {};
                auto answer = WebContentChannel::receive(shared->fd, WebPageLayout::kMaxAnswerBytes,
                    WebContentChannel::now() + answerSeconds);
                if (answer && !shared->dropped) {
                    beforeReading();
                    layout = WebPageLayout::fromText(*answer, &shared->dropped);
                }
            }
            if (!layout && !shared->dropped)
                shared->fail("ended or answered nothing readable");
        }
        Answer answer;
        platform::PendingCount::Token pending;
        {
            std::lock_guard<std::mutex> hold(shared->lock);
            if (shared->stopping)
                break;
            answer = std::move(shared->inFlight->answer);
            pending = std::move(shared->inFlight->pending);
            shared->inFlight.reset();
        }
        post(std::move(answer), std::move(layout), std::move(pending));
    }
    // Gone from the workers last: after this, nothing of the app's is
    // touched (the process's socket is closed as the last hold goes).
    auto& all = workers();
    std::lock_guard<std::mutex> hold(all.lock);
    std::erase_if(all.live, [&](const std::weak_ptr<Shared>& w) {
        auto other = w.lock();
        return !other || other == shared;
    });
    all.ended.notify_all();
}

} // namespace ui
