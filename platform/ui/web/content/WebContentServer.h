#pragma once
// ui::WebContentServer: the web-content process's side of its socket. It
// lays out one page (WebDocument: parsed, styled and laid out, its text
// measured with Pango) and answers each request (WebContentRequest) with
// the page's layout (WebPageLayout): a page's bytes are bounded by the page
// reader (HtmlLimiter) and answered with the first layout and the forms; a
// layout request tells the sizes of pictures that arrived and lays the page
// out again. It says its version first (WebContentChannel's hello) and
// ends (exit status 3) when the app speaks another; a request it cannot
// read ends it (2); the end of the socket ends it (0).
//
// Limits: the process runs under an address-space limit (an allocation
// past it fails and the process ends) and a CPU-time limit on each request
// (SIGXCPU ends it) and in all; the web view tells either as a failed
// load. Under a sanitizer the address space is left unbounded (the
// sanitizers reserve terabytes of it) and the CPU limits stretch eightfold.
#include "platform/ui/web/message/WebContentChannel.h"

#include <cstdint>

namespace ui {

class WebContentServer {
public:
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

    // Sets the limits of this process (the address space and CPU in all).
    void limitProcess() const;
    // Lays out a line of text once, so that the fonts and the engine's
    // default sheet are loaded while the web view still fetches the page
    // (the process is started as the load starts).
    static void warmUp();
    // Serves until the socket ends; answers the exit status.
    int run();

private:
    void limitRequest() const;

    int m_fd;
    Limits m_limits;
    bool m_holdsFirstPage = false;
    int m_version = WebContentChannel::kVersion;
};

} // namespace ui
