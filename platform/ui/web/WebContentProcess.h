#pragma once
// ui::WebContentProcess: a web-content process the web view started for
// one page (the program zavo-webcontent, ui::WebContentServer), and the
// worker thread that talks to it. The app's main loop never waits for it:
// requests are queued to the worker, which writes them, reads the answers
// (checked as WebPageLayout::fromJson checks them) and posts each to the
// main run loop.
//
// Limits (kLimits, in README's table): the process may use an address
// space of 1 GiB (a page whose parsing, styles or layout need more fails
// its allocation and ends) and 4 seconds of CPU for each request, 60 in
// all; an answer that has not come within kAnswerSeconds of real time
// (a process stopped, or starved on a machine far too busy) ends it too.
// A process that ended, crashed, or answered what cannot be read is
// killed and every answer still awaited, and each asked for later, is
// "failed" (nothing): the web view tells the page as a failed load.
//
// Lifetime: the object owns its process. Going (its page closed, another
// page loaded, its web view gone) kills it and reaps it (a process that
// failed is reaped by the worker as it fails); the process also
// ends when the app does, a kill -9 too (it asks the kernel for SIGKILL
// when its parent goes). None is left as a zombie: liveCount() counts the
// processes started and not yet reaped.
//
// Both sides say the version of their messages first: a process of
// another version (another build's program) is refused as one that failed,
// and the log says both versions.
//
// A spare: as a phone's web view keeps a content process ready, the app
// (once idle after launch, setKeepsSpare) keeps one started, fonts loaded,
// its version said; start() takes it and a new spare is started on the
// next turn of the main loop. None is kept once the app says so at its end
// (and none outlives the app: the death signal).
//
// The program is zavo-webcontent beside the running program, nowhere else
// (platform::CompanionProgram).
#include "platform/ui/web/message/WebContentRequest.h"
#include "platform/ui/web/message/WebPageLayout.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <sys/types.h>

namespace ui {

class WebContentProcess {
public:
    static constexpr const char* kProgramName = "zavo-webcontent";
    struct Limits {
        uint64_t addressSpaceBytes = 1ull << 30;
        unsigned cpuSecondsPerRequest = 4;
        unsigned cpuSecondsInAll = 60;
        double answerSeconds = 30;
    };
    static Limits limits();
    // Tests: other limits, and the next processes started hold their first
    // page unanswered (nothing: as built).
    static void setLimitsForTesting(std::optional<Limits> limits);
    static void setHoldsFirstPageForTesting(bool holds);
    // Tests: the next processes started make a call their sandbox forbids
    // as their first page arrives, as code that took one over would.
    static void setMakesForbiddenCallForTesting(bool makes);
    // Tests: the next processes started say this version of their messages
    // (nothing: this build's).
    static void setSpeaksVersionForTesting(std::optional<int> version);

    // Whether a spare process is kept ready (off by default; the app turns
    // it on once idle after launch, and off as it ends, which ends the
    // spare). A spare started under other limits or test settings than
    // start() now asks for is not taken.
    static void setKeepsSpare(bool keeps);
    // The spare's process while one is kept (started, maybe still loading
    // its fonts), and whether it is ready (it said its version).
    static std::optional<pid_t> spareProcessId();
    static bool spareReady();

    using Answer = std::function<void(std::optional<WebPageLayout>)>;

    // A process for a page: the spare when one is ready, else one started
    // now; null when the program cannot be started.
    static std::unique_ptr<WebContentProcess> start();
    ~WebContentProcess();
    WebContentProcess(const WebContentProcess&) = delete;
    WebContentProcess& operator=(const WebContentProcess&) = delete;

    // Queues a request; `answer` runs on the main run loop, unless this
    // object went first.
    void send(const WebContentRequest& request, Answer answer);
    pid_t pid() const { return m_pid; }
    // Whether the process failed (every answer from now on is nothing).
    bool failed() const;
    // Whether it said its version, this build's: started, fonts loaded.
    bool ready() const;
    // Whether it failed by passing its CPU limit (SIGXCPU), as a page too
    // costly to lay out does; known once the failure was answered.
    bool endedByCpuLimit() const;

    // Where the program is ("" when it is not there).
    static std::string programPath();
    // Processes started and not yet reaped, in this app.
    static size_t liveCount();
    // Requests whose answers have not landed on the main loop yet (for
    // those who wait until everything has landed: the screenshot launcher,
    // the journeys).
    static size_t pendingAnswerCount();

private:
    struct Shared;
    struct Spare;
    static std::unique_ptr<WebContentProcess> spawn();
    static Spare& spare();
    static void replaceSpare();
    WebContentProcess(pid_t pid, int fd);
    void serve();
    void fail(const char* why);

    pid_t m_pid;
    int m_fd;
    std::shared_ptr<Shared> m_shared;
    std::thread m_worker;
};

} // namespace ui
