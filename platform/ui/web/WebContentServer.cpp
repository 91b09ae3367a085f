#include "platform/ui/web/WebContentServer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/web/WebContentChannel.h"
#include "platform/ui/web/WebDocument.h"

#include <cmath>
#include <memory>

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
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

bool answer(int fd, WebDocument& page, bool withForms)
{
    std::string text = page.record(withForms).toJson().dump(-1, ' ', false, platform::Json::error_handler_t::replace);
    return WebContentChannel::send(fd, text);
}

} // namespace

WebContentServer::WebContentServer(int fd, Limits limits)
    : m_fd(fd)
    , m_limits(limits)
{
}

void WebContentServer::limitProcess() const
{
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
    if (!m_limits.cpuSecondsPerRequest)
        return;
    rlimit cpu {};
    if (getrlimit(RLIMIT_CPU, &cpu) != 0)
        return;
    // SIGXCPU comes once the soft limit is passed: this request's share,
    // never past what the process may use in all.
    rlim_t soft = rlim_t(std::ceil(cpuSecondsUsed())) + rlim_t(m_limits.cpuSecondsPerRequest) * kCpuStretch;
    if (cpu.rlim_max != RLIM_INFINITY && soft >= cpu.rlim_max)
        soft = cpu.rlim_max - 1;
    cpu.rlim_cur = soft;
    setrlimit(RLIMIT_CPU, &cpu);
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
            auto pictures = request->find("pictures");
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
            if (!answer(m_fd, *page, false))
                return 0;
        } else {
            return 2;
        }
    }
}

} // namespace ui
