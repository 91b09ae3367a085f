#pragma once
// ui::WebContentServer: the web-content process's side of its socket. It
// lays out one page (WebDocument: parsed, styled and laid out, its text
// measured with Pango) and answers each request (WebContentRequest) with
// the page's layout (WebPageLayout): a page's bytes are bounded by the page
// reader (HtmlLimiter) and answered with the first layout and the forms; a
// layout request tells the sizes of pictures that arrived and lays the page
// out again. It says its version first (WebContentChannel's hello) and
// ends (exit status 3) when the app speaks another; a request it cannot
// read ends it (2); the end of the socket ends it (0). The first layout
// names the pictures whose boxes the page sized itself (their arrival needs
// no layout); once kPictureCpuSeconds went on layouts for pictures, the
// answer says they are settled.
//
// Limits: the process runs under an address-space limit (an allocation
// past it fails and the process ends, exit status
// WebContentChannel::kOutOfMemoryStatus) and a CPU-time limit on each
// request, exact (a timer of the process's CPU clock armed as each request
// comes) and in all (SIGXCPU ends it either way); the web view tells each
// as a failed load. After start-up the limits cost one system call a
// request (timer_settime), and a layout for pictures two more to count its
// CPU (clock_gettime of the process's CPU clock). Under a sanitizer the
// address space is left unbounded (the sanitizers reserve terabytes of it)
// and the CPU limits stretch eightfold.
#include "platform/ui/web/message/WebContentChannel.h"

#include <cstdint>
#include <ctime>
#include <optional>

namespace ui {

class WebContentServer {
public:
    // The CPU a page may spend in all on laying itself out again for its
    // pictures; once spent, its answers say so and the web view asks no
    // more layouts for pictures (a page whose pictures trickle in over a
    // minute would otherwise lay out the whole time).
    static constexpr double kPictureCpuSeconds = 3;

    struct Limits {
        uint64_t addressSpaceBytes = 0; // 0: none
        unsigned cpuSecondsPerRequest = 0;
        unsigned cpuSecondsInAll = 0;
    };

    WebContentServer(int fd, Limits limits);
    // Test seam: the first page is taken and never answered, as a page
    // that takes forever would be.
    void setHoldsFirstPage(bool holds) { m_holdsFirstPage = holds; }
    // Test seam: says another version than this build's.
    void setVersion(int version) { m_version = version; }

    // Sets the limits of this process (the address space, CPU in all, and
    // the timer that counts each request's CPU).
    void limitProcess();
    // Lays out an ordinary page twice, so that the fonts and the engine's
    // default sheet are loaded while the web view still fetches the page
    // (the process is started as the load starts, or kept as the spare),
    // and readies the heap the page will be built in. Changes how this
    // process's allocator gives memory back: the process's only.
    static void warmUp();
    // Serves until the socket ends; answers the exit status.
    int run();

private:
    static void readyHeap();
    void limitRequest() const;

    int m_fd;
    Limits m_limits;
    std::optional<timer_t> m_requestTimer;
    double m_pictureCpuSeconds = 0; // spent laying the page out again for its pictures
    bool m_holdsFirstPage = false;
    int m_version = WebContentChannel::kVersion;
};

} // namespace ui
