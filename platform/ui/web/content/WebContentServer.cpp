#include "platform/ui/web/content/WebContentServer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/content/WebDocument.h"
#include "platform/ui/web/message/WebContentChannel.h"
#include "platform/ui/web/message/WebContentRequest.h"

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

bool answer(int fd, WebDocument& page, bool withForms, const WebPageLayout::Bounded& bounded)
{
    auto layout = page.record(withForms);
    layout.bounded = bounded;
    std::string text = layout.toJson().dump(-1, ' ', false, platform::Json::error_handler_t::replace);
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
    // What an ordinary page asks of the engine, done before any page comes
    // (the process is started as the load starts, or kept as the spare):
    // the faces of the default sheet's headings and text, a style sheet
    // read and matched, links, lists, a table, a picture's box, a form's
    // controls, and paragraphs of Chinese and Latin text shaped, so that a
    // page's first styling and shaping find their code and faces ready.
    std::string html = "<html><head><title>孕期</title><style>body { margin: 0; color: #333 } p { line-height: 1.6 }"
                       " .meta { color: #999; font-size: 13px } a { color: #06c } h1 { font-size: 22px }</style></head>"
                       "<body><h1>孕期</h1><h2>孕期</h2><h3>孕期</h3><h4>孕期</h4><p class=\"meta\">编辑部 · 阅读</p>";
    for (int i = 0; i < 40; ++i)
        html += "<p>孕期饮食要注意营养均衡，多吃新鲜蔬菜和水果。Text <b>饮食</b> <i>word</i> <small>小</small> "
                "<a href=\"/next.html\">下一页</a></p>";
    html += "<ul><li>一</li><li>二</li></ul><ol><li>一</li></ol><table border=\"1\"><tr><th>表</th><td>格</td></tr></table>"
            "<img src=\"/p.png\" width=\"20\" height=\"20\"><blockquote>引</blockquote><pre>code</pre>"
            "<form><input name=\"a\" placeholder=\"请输入\"><input type=\"checkbox\"><select><option>一</option></select>"
            "<textarea></textarea><button>提交</button></form></body></html>";
    for (int round = 0; round < 2; ++round) {
        WebDocument page(HtmlLimiter::limit(html).html, "http://localhost/");
        page.layout(375, 667);
        // Its answer written too, as every page's is.
        page.record(true).toJson().dump();
    }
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
    // Each side says its version first; the app refuses a process of
    // another version, and this one a peer of another or none.
    if (!WebContentChannel::sendHello(m_fd, m_version))
        return 0;
    auto peer = WebContentChannel::receiveHello(m_fd);
    if (!peer)
        return 0;
    if (*peer != m_version)
        return 3;
    std::unique_ptr<WebDocument> page;
    for (;;) {
        auto message = WebContentChannel::receive(m_fd);
        if (!message)
            return 0;
        limitRequest();
        auto request = WebContentRequest::fromMessage(*message);
        message.reset();
        if (!request)
            return 2;
        if (request->kind == WebContentRequest::Kind::Page) {
            if (m_holdsFirstPage) {
                m_holdsFirstPage = false;
                for (;;)
                    pause();
            }
            page.reset();
            // The page is read and bounded here, never in the app.
            auto limited = HtmlLimiter::limit(request->html, HtmlLimiter::kMaxBytes, HtmlLimiter::kMaxDepth,
                HtmlLimiter::kMaxElements, request->maxText);
            request->html = {};
            page = std::make_unique<WebDocument>(limited.html, request->url);
            limited.html = {};
            page->layout(request->width, request->height);
            WebPageLayout::Bounded bounded { limited.cut, limited.tooManyElements, limited.tooMuchText, limited.flattened };
            if (!answer(m_fd, *page, true, bounded))
                return 0;
        } else if (page) {
            for (const auto& [url, size] : request->pictures)
                page->setPictureSize(url, size);
            page->layout(request->width, request->height);
            if (!answer(m_fd, *page, false, {}))
                return 0;
        } else {
            return 2;
        }
    }
}

} // namespace ui
