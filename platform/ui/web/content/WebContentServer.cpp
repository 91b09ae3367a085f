#include "platform/ui/web/content/WebContentServer.h"

#include "platform/foundation/Json.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/content/WebDocument.h"
#include "platform/ui/web/message/WebContentChannel.h"
#include "platform/ui/web/message/WebContentRequest.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include <csignal>
#include <malloc.h>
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

bool answer(int fd, WebDocument& page, bool withForms, const WebPageLayout::Bounded& bounded, bool picturesSettled = false)
{
    auto layout = page.record(withForms);
    layout.bounded = bounded;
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
    // The text library's helper threads start when the machine lets them,
    // and a thread that allocates first gets a heap of its own, reserved
    // 64 MB at a time: the address space a process needs before any page
    // came would vary by a hundred megabytes from one start to the next,
    // and a page's share of the limit with it. One heap for every thread
    // makes the limit the page's, the same at every start.
    mallopt(M_ARENA_MAX, 1);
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
    readyHeap();
}

void WebContentServer::readyHeap()
{
    // A page is built of hundreds of thousands of small blocks (an element
    // for each Chinese character among them). In a fresh process each new
    // page of the heap is first touched by the page's own build, and those
    // faults cost a plain page of text as much as its layout. So the heap
    // keeps what it freed (a process lives for one page, so nothing is
    // gained by giving memory back) and its first megabytes are touched
    // now, off her path: blocks small enough to come from the heap itself,
    // freed together into free space at its top. The spare holds about 6 MB
    // more while it waits, less than a plain page of text takes in any
    // case. Large blocks are still mapped apart and given back when freed.
    constexpr int kKeptBytes = 64 << 20;
    constexpr size_t kBlockBytes = 64 << 10;
    constexpr size_t kBlocks = 128;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
    std::vector<void*> blocks;
    blocks.reserve(kBlocks);
    for (size_t i = 0; i < kBlocks; ++i) {
        void* block = std::malloc(kBlockBytes);
        if (!block)
            break;
        std::memset(block, 1, kBlockBytes);
        blocks.push_back(block);
    }
    // The compiler may not drop the writes of blocks freed unread.
    asm volatile("" : : "r"(blocks.data()) : "memory");
    for (void* block : blocks)
        std::free(block);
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
            const double before = cpuSecondsUsed();
            for (const auto& [url, size] : request->pictures)
                page->setPictureSize(url, size);
            page->layout(request->width, request->height);
            if (!request->pictures.empty())
                m_pictureCpuSeconds += cpuSecondsUsed() - before;
            if (!answer(m_fd, *page, false, {}, m_pictureCpuSeconds >= kPictureCpuSeconds * kCpuStretch))
                return 0;
        } else {
            return 2;
        }
    }
}

} // namespace ui
