#include "platform/ui/web/WebContentServer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/web/WebContentChannel.h"
#include "platform/ui/web/WebDocument.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <new>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZAVO_WEB_CONTENT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZAVO_WEB_CONTENT_SANITIZED 1
#endif
#endif

namespace ui {

namespace {

// A sanitized build runs some five to fifteen times slower: its CPU limits
// stretch so, lest an ordinary page fail under them.
#ifdef ZAVO_WEB_CONTENT_SANITIZED
constexpr unsigned kCpuStretch = 8;
#else
constexpr unsigned kCpuStretch = 1;
#endif

double cpuSecondsUsed()
{
    timespec used {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + used.tv_nsec / 1e9;
}

// A dimension of the viewport as a request gives it: a number within a
// screen's reach, else none.
bool viewportSide(const platform::Json& request, const char* key, double& out)
{
    auto it = request.find(key);
    if (it == request.end() || !it->is_number())
        return false;
    out = it->get<double>();
    return std::isfinite(out) && out >= 0 && out <= 100000;
}

bool answer(int fd, WebDocument& page, bool withForms, bool picturesSettled = false)
{
    WebPageLayout layout = page.record(withForms);
    layout.picturesSettled = picturesSettled;
    std::string text = layout.toJson().dump(-1, ' ', false, platform::Json::error_handler_t::replace);
    return WebContentChannel::send(fd, text);
}

} // namespace

WebContentServer::WebContentServer(int fd, Limits limits)
    : m_fd(fd)
    , m_limits(limits)
{
}

void WebContentServer::limitProcess()
{
    // An allocation that fails (the address-space limit) ends the process
    // with a status of its own, for the app to tell it from a crash.
    std::set_new_handler([] { _exit(WebContentChannel::kOutOfMemoryStatus); });
    rlimit none { 0, 0 };
    setrlimit(RLIMIT_CORE, &none);
#ifndef ZAVO_WEB_CONTENT_SANITIZED
    if (m_limits.addressSpaceBytes) {
        rlimit space { rlim_t(m_limits.addressSpaceBytes), rlim_t(m_limits.addressSpaceBytes) };
        setrlimit(RLIMIT_AS, &space);
    }
#endif
    if (m_limits.cpuSecondsInAll) {
        rlim_t all = rlim_t(std::ceil(cpuSecondsUsed())) + rlim_t(m_limits.cpuSecondsInAll) * kCpuStretch;
        rlimit cpu { all, all + 1 };
        setrlimit(RLIMIT_CPU, &cpu);
    }
    // Each request's CPU is counted by a timer of the process's CPU clock,
    // armed afresh as the request comes: the same page gets the same
    // seconds however much went before (a limit in whole seconds of all
    // used would give it anything between its share and one second more).
    // It ends the process as the limit in all does, by SIGXCPU.
    if (m_limits.cpuSecondsPerRequest) {
        sigevent event {};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = SIGXCPU;
        timer_t timer {};
        if (timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) == 0)
            m_requestTimer = timer;
    }
}

void WebContentServer::warmUp()
{
    // The sizes and weights of the default sheet's headings and text.
    WebDocument page("<h1>孕期</h1><h2>孕期</h2><h3>孕期</h3><h4>孕期</h4><p>孕期 <b>饮食</b> text <small>小</small></p>",
        "http://localhost/");
    page.layout(375, 667);
}

void WebContentServer::limitRequest() const
{
    if (!m_requestTimer)
        return;
    itimerspec budget {};
    budget.it_value.tv_sec = time_t(m_limits.cpuSecondsPerRequest) * kCpuStretch;
    timer_settime(*m_requestTimer, 0, &budget, nullptr);
}

int WebContentServer::run()
{
    std::unique_ptr<WebDocument> page;
    for (;;) {
        auto message = WebContentChannel::receive(m_fd);
        if (!message)
            return 0;
        limitRequest();
        auto request = platform::parseJson(*message);
        message.reset();
        double width = 0, height = 0;
        if (!request || !request->is_object() || !viewportSide(*request, "width", width)
            || !viewportSide(*request, "height", height))
            return 2;
        const std::string op = request->value("op", "");
        if (op == "page") {
            auto url = request->find("url");
            auto html = request->find("html");
            if (url == request->end() || !url->is_string() || html == request->end() || !html->is_string())
                return 2;
            if (m_holdsFirstPage) {
                m_holdsFirstPage = false;
                for (;;)
                    pause();
            }
            page.reset();
            page = std::make_unique<WebDocument>(html->get_ref<const std::string&>(), url->get<std::string>());
            request.reset();
            page->layout(width, height);
            if (!answer(m_fd, *page, true))
                return 0;
        } else if (op == "layout" && page) {
            const double before = cpuSecondsUsed();
            auto pictures = request->find("pictures");
            const bool forPictures = pictures != request->end() && pictures->is_object() && !pictures->empty();
            if (pictures != request->end() && pictures->is_object()) {
                for (auto& [url, size] : pictures->items()) {
                    if (!size.is_array() || size.size() != 2 || !size[0].is_number() || !size[1].is_number())
                        return 2;
                    double w = size[0].get<double>(), h = size[1].get<double>();
                    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > 1e6 || h > 1e6)
                        return 2;
                    page->setPictureSize(url, { w, h });
                }
            }
            page->layout(width, height);
            if (forPictures)
                m_pictureCpuSeconds += cpuSecondsUsed() - before;
            if (!answer(m_fd, *page, false, m_pictureCpuSeconds >= kPictureCpuSeconds * kCpuStretch))
                return 0;
        } else {
            return 2;
        }
    }
}

} // namespace ui
