#pragma once
// The network thread: one libcurl multi handle driven by one thread for
// every HTTP client of the process. Queues hand it operations to run and to
// stop; it reports each transfer's end to its operation, which posts the
// callback to the main run loop. Connections to a host are kept and reused.
// The thread opens libcurl itself (CurlLibrary) before its first transfer;
// operations handed over meanwhile wait in the queue.
//
// The shared thread is never destroyed, only stopped: by the app's quit
// (stopShared) before main returns, and at exit for a program that has no
// quit of its own. What it reaches (the transfer limits, the configuration,
// libcurl, the logger) is never destroyed either, so a transfer that ends
// while exit's teardown runs finds it whole.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::net {

class HttpOperation;

class NetworkThread {
public:
    static NetworkThread& shared();
    // Main thread: ends the shared thread for good, if it was made, and
    // waits for it; its transfers end unanswered and what is added
    // afterwards is never sent. Called again, nothing.
    static void stopShared();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Any thread.
    void add(const std::shared_ptr<HttpOperation>& operation);
    void cancel(const std::shared_ptr<HttpOperation>& operation);
    // Any thread: looks again at the transfers paused for their readers.
    void wake();
    // Transfers on the wire now.
    size_t activeTransfers() const { return m_active.load(); }

    // Any thread. While held, the thread does not open libcurl: requests
    // made meanwhile wait in the queue. The app holds it while it makes its
    // first frame, because loading libcurl and the libraries under it
    // holds the loader's lock, which a thread started meanwhile waits for.
    // Not held unless asked; releasing lets the waiting requests go.
    static void holdLibraryOpening();
    static void releaseLibraryOpening();

private:
    NetworkThread();
    // Ends the thread and frees its transfers; the object stays usable, and
    // what is added afterwards is never sent.
    void stop();
    struct Transfer;
    struct Command {
        bool cancel;
        std::shared_ptr<HttpOperation> operation;
    };
    void run();
    void failWithoutLibrary();
    void start(const std::shared_ptr<HttpOperation>& operation);
    void stop(const std::shared_ptr<HttpOperation>& operation);
    void finish(Transfer* transfer, int curlCode);
    void resumeReadTransfers();
    void* takeHandle();
    void returnHandle(void* easy);

    void* m_multi = nullptr; // set by the thread under m_mutex, once
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_woken; // before the multi handle exists
    std::vector<Command> m_commands;
    bool m_quit = false;
    std::atomic<bool> m_quitting { false }; // m_quit, for the opening's wait
    std::atomic<size_t> m_active { 0 };
    std::vector<std::unique_ptr<Transfer>> m_transfers; // network thread only
    std::vector<void*> m_idleHandles;                   // easy handles kept for reuse
};

} // namespace platform::net
