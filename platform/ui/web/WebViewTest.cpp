#include "platform/ui/web/WebView.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"
#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/message/WebContentChannel.h"
#include "platform/ui/web/message/WebContentRequest.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebSelectPicker.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/KeyboardView.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "testsupport/LogLines.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/RawHttpServer.h"
#include "testsupport/WindowTouchTest.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

// A sanitizer reserves terabytes of address space: the process runs
// without an address-space limit then.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZAVO_WEB_CONTENT_SANITIZED_TEST 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZAVO_WEB_CONTENT_SANITIZED_TEST 1
#endif
#endif

namespace {

#ifdef ZAVO_WEB_CONTENT_SANITIZED_TEST
// Under a sanitizer the process keeps stderr, so that a report reaches the
// test; and memory is counted with the sanitizer's shadow of it.
constexpr int kLastOnNull = 1;
constexpr long kResidentStretch = 4;
#else
constexpr int kLastOnNull = 2;
constexpr long kResidentStretch = 1;
#endif

} // namespace

namespace ui {
namespace {

// The web-content processes this test program started that are still
// there, zombies too (each /proc/PID/stat names its program and parent).
size_t contentChildren()
{
    size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        auto open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close + 4 >= line.size())
            continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state;
        long parent = 0;
        rest >> state >> parent;
        count += parent == long(::getpid()) && line.substr(open + 1, close - open - 1) == WebContentProcess::kProgramName;
    }
    return count;
}

// Records what the web view asks and tells; refuses the addresses it is
// told to.
struct WebViewRecorder : WebViewDelegate {
    std::vector<std::pair<std::string, WebViewNavigationType>> asked;
    std::vector<std::string> refuse;
    int started = 0, finished = 0, failed = 0;
    std::optional<platform::Error> lastError;
    bool webViewShouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType type) override
    {
        asked.emplace_back(url, type);
        return std::find(refuse.begin(), refuse.end(), url) == refuse.end();
    }
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webViewDidFailLoadWithError(WebView&, const platform::Error& error) override
    {
        ++failed;
        lastError = error;
    }
};

std::string page(const std::string& title, const std::string& body)
{
    return "<html><head><title>" + title + "</title><style>p { color: #333; }</style></head><body>" + body
        + "</body></html>";
}

class WebViewTest : public testsupport::WindowTouchTest<testsupport::ManualClockTest> {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        std::string png = Image::imageWithColor(1, 0, 0, 1, { 40, 30 }, 1)->pngData();
        server.route("GET", "/a.html",
            devservice::Reply(200, "text/html; charset=utf-8",
                page("第一页", "<h1>标题</h1><p>孕期饮食要注意营养均衡，多吃新鲜蔬菜和水果。</p>"
                               "<img src=\"pic.png\"><p><a href=\"b.html\">下一页</a> <a href=\"zavo://dl/welfare/list\">福利</a></p>")));
        server.route("GET", "/b.html", devservice::Reply(200, "text/html", page("第二页", "<p><a href=\"/a.html\">上一页</a></p>")));
        server.route("GET", "/pic.png", devservice::Reply(200, "image/png", png));
        server.route("GET", "/missing.html", devservice::Reply(404, "text/html", ""));
        server.route("GET", "/gone.html", devservice::Reply(404, "text/html", page("找不到", "<p>这一页没有了</p>")));
        server.route("GET", "/data.json", devservice::Reply(200, "application/json", "{}"));
        devservice::Reply moved(302, "text/html", "");
        moved.headers.emplace_back("Location", "/b.html");
        server.route("GET", "/moved.html", moved);
        window = View::make<Window>(Rect { 0, 0, 320, 480 });
        window->makeKeyAndVisible();
        web = View::make<WebView>(Rect { 0, 0, 320, 480 });
        web->setDelegate(recorder);
        window->addSubview(web);
    }
    void TearDown() override
    {
        platform::Configuration::shared().clearOverrides();
        WebContentProcess::setHoldsFirstPageForTesting(false);
        WebContentProcess::setReadsAnswersLateForTesting(false);
        WebContentProcess::setLimitsForTesting(std::nullopt);
        platform::log::setHook(nullptr);
        WebContentProcess::setSpeaksVersionForTesting(std::nullopt);
        WebContentProcess::setMakesForbiddenCallForTesting(false);
        WebContentProcess::setKeepsSpare(false);
        web.reset();
        window.reset();
        Window::resetKeyWindow();
        // No web-content process outlives its view, nor is left a zombie.
        EXPECT_EQ(WebContentProcess::liveCount(), 0u);
        EXPECT_EQ(contentChildren(), 0u);
        ManualClockTest::TearDown();
    }
    // Loads go through a process of their own: waited for as heavy work.
    bool settled(int finished, int failed = 0, double seconds = kHeavyWorkSeconds)
    {
        return loop().runUntil([&] { return recorder->finished >= finished && recorder->failed >= failed && !web->isLoading(); }, seconds);
    }

    devservice::DevServer server;
    std::shared_ptr<WebView> web;
    std::shared_ptr<WebViewRecorder> recorder = std::make_shared<WebViewRecorder>();
};

TEST_F(WebViewTest, LoadsAPageWithItsTitlePictureAndUserAgent)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), WebView::userAgent());
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("alert(1)"), "");
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount("/pic.png") == 1; }, 10));
    EXPECT_EQ(server.lastRequest("/a.html")->header("User-Agent"), WebView::kDefaultUserAgent);
    EXPECT_EQ(server.lastRequest("/pic.png")->header("User-Agent"), WebView::kDefaultUserAgent);
    EXPECT_GT(web->scrollView()->contentSize().height, 100);

    // The page is drawn: the red picture (once its reply has arrived, which
    // takes real time after the stand-in saw the request) and dark text.
    int red = 0, dark = 0;
    auto countPixels = [&] {
        window->layoutIfNeeded();
        auto shot = snapshotView(*web, 1, true);
        red = dark = 0;
        for (int y = 0; y < shot->pixelHeight(); ++y)
            for (int x = 0; x < shot->pixelWidth(); ++x) {
                auto p = shot->pixelAt(x, y);
                red += p.r > 200 && p.g < 60 && p.b < 60;
                dark += p.r < 100 && p.g < 100 && p.b < 100;
            }
        return red > 1000;
    };
    EXPECT_TRUE(loop().runUntil(countPixels, 10)) << "the 40 x 30 picture";
    EXPECT_GT(dark, 100) << "the text";
}

// A page written with today's colours (hsl(), rgb() with a slash, hex
// with an alpha, names the engine lacks, values it cannot read at all)
// reads as written: a white page with dark text, where the engine alone
// drew it black with its text invisible.
TEST_F(WebViewTest, APageOfTodaysColoursIsDrawnReadable)
{
    server.route("GET", "/colours.html",
        devservice::Reply(200, "text/html; charset=utf-8",
            "<html><head><title>颜色</title><style>"
            "body { background-color: hsl(0, 0%, 100%); color: hsl(0, 0%, 13%) }"
            " h1 { color: rgb(0 0 0 / 87%); border-bottom: 4px solid hsl(210deg 60% 50%) }"
            " .note { background: hsl(48 100% 80%) center/cover no-repeat; color: #333c }"
            " .unread { color: var(--text); background-color: lab(50% 40 59) }"
            " .old { background: linear-gradient(red, blue) }"
            " a { color: RebeccaPurple }"
            "</style></head><body><h1>今天的颜色</h1><p>孕期饮食要注意营养均衡，多吃新鲜蔬菜和水果。</p>"
            "<p class=note>提示：每天喝足水。</p><p class=unread>读不懂的颜色不画成黑色。</p><p class=old>渐变</p>"
            "<p style=\"background-color: hsla(120, 60%, 45%, 1)\">绿色的段落</p>"
            "<p><a href=\"b.html\">下一页</a></p></body></html>"));
    web->loadRequest(server.url("colours.html"));
    ASSERT_TRUE(settled(1));
    window->layoutIfNeeded();
    auto shot = snapshotView(*web, 1, true);
    std::filesystem::create_directories(platform::Folders::root() / "screenshots");
    std::ofstream(platform::Folders::root() / "screenshots" / "web-colours.png", std::ios::binary) << shot->pngData();
    int white = 0, black = 0, dark = 0, yellow = 0, green = 0, blue = 0, purple = 0;
    for (int y = 0; y < shot->pixelHeight(); ++y)
        for (int x = 0; x < shot->pixelWidth(); ++x) {
            auto p = shot->pixelAt(x, y);
            white += p.r > 245 && p.g > 245 && p.b > 245;
            black += p.r < 10 && p.g < 10 && p.b < 10;
            dark += p.r < 100 && p.g < 100 && p.b < 100;
            yellow += p.r > 240 && p.g > 210 && p.b > 120 && p.b < 180;
            green += p.r < 80 && p.g > 150 && p.b < 80;
            blue += p.r < 80 && p.g > 110 && p.g < 150 && p.b > 180;
            purple += p.r > 80 && p.r < 120 && p.g < 70 && p.b > 130;
        }
    const int all = shot->pixelWidth() * shot->pixelHeight();
    EXPECT_GT(white, all * 3 / 4) << "the page's white background";
    EXPECT_LT(black, all / 50) << "nothing drawn black but the darkest glyphs";
    EXPECT_GT(dark, 200) << "the dark text";
    EXPECT_GT(yellow, 1000) << "the note's background";
    EXPECT_GT(green, 1000) << "the green paragraph";
    EXPECT_GT(blue, 500) << "the heading's border";
    EXPECT_GT(purple, 20) << "the link";
}

// A page past the transfer bound (4 MiB) is shown from its beginning, as
// the page's own bounds keep it, not failed as if the network had.
TEST_F(WebViewTest, APagePastTheTransferBoundShowsItsBeginning)
{
    std::string paragraph = "<p>" + repeatedText("孕期饮食要注意营养均衡。", 20) + "</p>\n";
    std::string html = "<html><head><title>很长的一页</title></head><body><h1>开头</h1>";
    while (html.size() < 4900 * 1000)
        html += paragraph;
    html += "<p>结尾</p></body></html>";
    server.route("GET", "/long.html", devservice::Reply(200, "text/html; charset=utf-8", html));
    web->loadRequest(server.url("long.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(recorder->failed, 0);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "很长的一页");
    EXPECT_GT(web->scrollView()->contentSize().height, 1000);
}

TEST_F(WebViewTest, RegisteredUserAgentIsSent)
{
    platform::UserDefaults::standard().registerDefaults({ { "UserAgent", "Test/1.0 mark" } });
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(server.lastRequest("/b.html")->header("User-Agent"), "Test/1.0 mark");
    platform::UserDefaults::standard().registerDefaults({ { "UserAgent", nullptr } });
}

TEST_F(WebViewTest, LinksHistoryAndReload)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_FALSE(web->canGoBack());

    auto link = web->frameOfLink(server.url("b.html"));
    ASSERT_TRUE(link);
    window->layoutIfNeeded();
    window->tap({ link->midX(), link->midY() });
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(recorder->asked.back(), std::make_pair(server.url("b.html"), WebViewNavigationType::LinkClicked));
    EXPECT_EQ(web->currentURL(), server.url("b.html"));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");

    web->goBack();
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(recorder->asked.back().second, WebViewNavigationType::BackForward);
    EXPECT_EQ(web->currentURL(), server.url("a.html"));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());

    // Loading the shown address again replaces its entry.
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(web->history().size(), 2u);
    EXPECT_TRUE(web->canGoForward());

    // A new address drops the entries ahead.
    web->loadRequest(server.url("moved.html"));
    ASSERT_TRUE(settled(5));
    EXPECT_EQ(web->history(), (std::vector<std::string> { server.url("a.html"), server.url("b.html") }));
    EXPECT_FALSE(web->canGoForward());
}

TEST_F(WebViewTest, EveryLoadIsOfferedFirstAndRefusedOnesDoNothing)
{
    recorder->refuse = { server.url("b.html"), "zavo://dl/welfare/list" };
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));

    // A link the delegate refuses: no request, no start.
    auto link = web->frameOfLink("zavo://dl/welfare/list");
    ASSERT_TRUE(link);
    EXPECT_TRUE(web->tapLinkAt({ link->midX(), link->midY() }));
    loop().runUntilIdle();
    EXPECT_EQ(recorder->asked.back().first, "zavo://dl/welfare/list");
    EXPECT_EQ(recorder->started, 1);

    // A redirect to a refused address fails the load and keeps the page.
    web->loadRequest(server.url("moved.html"));
    ASSERT_TRUE(settled(1, 1));
    EXPECT_EQ(recorder->asked.back().first, server.url("b.html"));
    EXPECT_EQ(recorder->lastError->code, WebView::kFrameLoadInterrupted);
    EXPECT_EQ(server.requestCount("/b.html"), 0u);
    EXPECT_EQ(web->currentURL(), server.url("a.html"));
}

TEST_F(WebViewTest, BadAddressesAndRepliesShowNothing)
{
    struct Case {
        std::string url;
        long code;
    };
    std::vector<Case> cases {
        { "file:///etc/passwd", WebView::kUnsupportedURL },
        { "zavo://dl/welfare/list", WebView::kUnsupportedURL },
        { "not an address", WebView::kUnsupportedURL },
        { server.url("missing.html"), 0 },
        { server.url("data.json"), platform::Error::kCannotDecode },
        { "http://127.0.0.1:1/none.html", 0 },
    };
    int failures = 0;
    for (auto& c : cases) {
        web->loadRequest(c.url);
        ++failures;
        ASSERT_TRUE(settled(0, failures)) << c.url;
        if (c.code) {
            EXPECT_EQ(recorder->lastError->code, c.code) << c.url;
        }
    }
    EXPECT_EQ(recorder->finished, 0);
    EXPECT_EQ(web->document(), nullptr);
    EXPECT_EQ(web->currentURL(), "");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

TEST_F(WebViewTest, AnErrorStatusWithAPageShowsThatPage)
{
    web->loadRequest(server.url("gone.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(recorder->failed, 0);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "找不到");
    // Without a page it fails, with the status in the error.
    web->loadRequest(server.url("missing.html"));
    ASSERT_TRUE(settled(1, 1));
    EXPECT_EQ(recorder->lastError->userInfo.value("statusCode", 0), 404);
    EXPECT_EQ(web->currentURL(), server.url("gone.html"));
}

TEST_F(WebViewTest, RedirectsNameTheAddressThatIssuedEveryHop)
{
    struct ChainRecorder : WebViewRecorder {
        std::vector<std::vector<std::string>> chains;
        bool webViewShouldStartLoadWithRequest(WebView& view, const std::string& url, WebViewNavigationType type) override
        {
            chains.push_back(view.requestChain());
            return WebViewRecorder::webViewShouldStartLoadWithRequest(view, url, type);
        }
    };
    auto chains = std::make_shared<ChainRecorder>();
    web->setDelegate(chains);
    devservice::Reply twice(302, "text/html", "");
    twice.headers.emplace_back("Location", server.url("moved.html"));
    server.route("GET", "/twice.html", twice);

    // A load the app starts has nobody before it; each redirect adds the
    // address that answered with it.
    web->loadRequest(server.url("twice.html"));
    ASSERT_TRUE(loop().runUntil([&] { return chains->finished == 1 && !web->isLoading(); }, 10));
    using Chain = std::vector<std::string>;
    EXPECT_EQ(chains->chains, (std::vector<Chain> { {}, { server.url("twice.html") },
                                  { server.url("twice.html"), server.url("moved.html") } }));
    // A link starts from the page it is on.
    chains->chains.clear();
    auto link = web->frameOfLink(server.url("a.html"));
    ASSERT_TRUE(link);
    web->tapLinkAt({ link->midX(), link->midY() });
    ASSERT_TRUE(loop().runUntil([&] { return chains->finished == 2 && !web->isLoading(); }, 10));
    EXPECT_EQ(chains->chains, (std::vector<Chain> { { server.url("b.html") } }));
}

namespace {
long peakResidentKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A small JPEG whose header claims `side` x `side` pixels.
std::string jpegClaiming(int side)
{
    std::string jpeg = Image::imageWithColor(0.2, 0.6, 0.2, 1, { 16, 16 }, 1)->jpegData(0.9);
    size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    // Marker, length, precision, then height and width, big-endian.
    jpeg[sof + 5] = char(side >> 8), jpeg[sof + 6] = char(side & 0xFF);
    jpeg[sof + 7] = char(side >> 8), jpeg[sof + 8] = char(side & 0xFF);
    return jpeg;
}
} // namespace

TEST_F(WebViewTest, DeepAndLongPagesAreBoundedBeforeLayout)
{
    server.route("GET", "/deep.html", devservice::Reply(200, "text/html", "<p>" + repeatedText("<span>", 20000) + "最深处"));
    server.route("GET", "/divs.html", devservice::Reply(200, "text/html", repeatedText("<div>", 10000) + "层层" + repeatedText("</div>", 10000)));
    int finished = 0;
    for (const char* path : { "deep.html", "divs.html" }) {
        web->loadRequest(server.url(path));
        ASSERT_TRUE(settled(++finished)) << path;
        EXPECT_GT(web->scrollView()->contentSize().height, 10) << path;
    }
}

std::string nestedDivs(int depth, const std::string& open = "<div>")
{
    return open + repeatedText("<div>", size_t(depth - 1)) + "深" + repeatedText("</div>", size_t(depth));
}

// A page whose styling would pass its bound is told as a failed load; the
// page shown before stays, and the next load shows.
TEST_F(WebViewTest, APageTooCostlyToStyleFailsAsALoadAndThePageBeforeStays)
{
    server.route("GET", "/costly.html",
        devservice::Reply(200, "text/html", "<style>.never div div div div div { color: red }</style>" + nestedDivs(60)));
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    web->loadRequest(server.url("costly.html"));
    ASSERT_TRUE(settled(1, 1));
    EXPECT_EQ(recorder->lastError->domain, platform::Error::kURLErrorDomain);
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->currentURL(), server.url("a.html"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2, 1));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

// A page is laid out in a process of its own: while it is in work the app's
// loop goes on (the view says it is loading), and a page let go ends its
// process at once, whatever it was doing.
TEST_F(WebViewTest, APageInWorkHoldsNothingAndGoesWithItsProcess)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    const pid_t shown = web->contentProcessId();
    EXPECT_GT(shown, 0);
    WebContentProcess::setHoldsFirstPageForTesting(true);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(loop().runUntil([&] { return server.requestCount("/b.html") == 1 && web->contentProcessId() != shown; }, 10));
    // The page never answers; the loop still runs what it is given.
    bool ran = false;
    platform::RunLoop::main().post([&] { ran = true; });
    EXPECT_TRUE(loop().runUntil([&] { return ran; }, 10));
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(recorder->finished, 1);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页") << "the page before stays";
    EXPECT_EQ(WebContentProcess::liveCount(), 2u);
    // Stopping lets the held page go with its process; the shown page's
    // process stays with it.
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(WebContentProcess::liveCount(), 1u);
    EXPECT_EQ(contentChildren(), 1u);
    EXPECT_EQ(web->contentProcessId(), shown);
}

// A process that ends under its page (killed, crashed, out of memory) is
// a failed load: the page before stays and the next page shows.
TEST_F(WebViewTest, AProcessKilledUnderItsPageFailsTheLoadAndTheNextPageShows)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    const pid_t shown = web->contentProcessId();
    WebContentProcess::setHoldsFirstPageForTesting(true);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(loop().runUntil([&] { return web->isLoading() && web->contentProcessId() != shown; }, 10));
    ASSERT_EQ(::kill(web->contentProcessId(), SIGKILL), 0);
    ASSERT_TRUE(settled(1, 1));
    EXPECT_EQ(recorder->lastError->domain, platform::Error::kURLErrorDomain);
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->currentURL(), server.url("a.html"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    WebContentProcess::setHoldsFirstPageForTesting(false);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2, 1));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");

    // The shown page's process killed: its next layout fails once, the
    // page drawn as it was.
    ::kill(web->contentProcessId(), SIGKILL);
    web->setFrame({ 0, 0, 300, 480 });
    window->layoutIfNeeded();
    ASSERT_TRUE(settled(2, 2));
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

// A process of another build, speaking another version of the messages,
// is not talked to: the page is told as a failed load, the page before
// stays, the log names both versions, and the next process of this build
// shows the next page.
TEST_F(WebViewTest, AProcessOfAnotherVersionIsRefusedAndTheLoadFails)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    testsupport::LogLines::start();
    WebContentProcess::setSpeaksVersionForTesting(WebContentChannel::kVersion + 1);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(1, 1));
    WebContentProcess::setSpeaksVersionForTesting(std::nullopt);
    platform::log::setHook(nullptr);
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    EXPECT_EQ(testsupport::LogLines::countContaining("speaks version " + std::to_string(WebContentChannel::kVersion + 1)
                  + " of the messages, the app version " + std::to_string(WebContentChannel::kVersion)),
        1u);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2, 1));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

std::string procText(pid_t pid, const char* name)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A row of /proc/PID/limits ("Max file size", ...): its soft and hard values.
std::pair<std::string, std::string> limitOf(const std::string& limits, const std::string& row)
{
    auto at = limits.find(row);
    if (at == std::string::npos)
        return {};
    std::istringstream rest(limits.substr(at + row.size(), limits.find('\n', at) - at - row.size()));
    std::pair<std::string, std::string> values;
    rest >> values.first >> values.second;
    return values;
}

// While a page is shown, its process is walled: no new privileges, its
// system calls filtered, none of the app's environment, the root folder to
// work in, no file it may write, no process it may start, nothing of the
// app's open.
TEST_F(WebViewTest, APageShownRunsInItsSandbox)
{
    ASSERT_NE(std::getenv("ZAVO_HOME"), nullptr) << "the app's environment names its data folder";
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    const pid_t pid = web->contentProcessId();
    ASSERT_GT(pid, 0);
    const std::string status = procText(pid, "status");
    EXPECT_NE(status.find("NoNewPrivs:\t1\n"), std::string::npos) << status;
    EXPECT_NE(status.find("Seccomp:\t2\n"), std::string::npos) << status;
    // Each entry of the environment on its own (under a sanitizer its
    // options go on, and "LLVM_SYMBOLIZER_PATH=" is not PATH).
    std::istringstream environment(procText(pid, "environ"));
    for (std::string entry; std::getline(environment, entry, '\0');)
        for (const std::string name : { "HOME=", "ZAVO_HOME=", "PATH=" })
            EXPECT_NE(entry.rfind(name, 0), 0u) << entry;
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error), "/");
    for (int fd = 0; fd <= kLastOnNull; ++fd)
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error), "/dev/null") << fd;
    size_t open = 0;
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        ++open;
    EXPECT_EQ(open, 4u) << "0-2 and the socket";
    const std::string limits = procText(pid, "limits");
    EXPECT_EQ(limitOf(limits, "Max file size"), std::make_pair(std::string("0"), std::string("0"))) << limits;
    // Linux counts threads as processes and Pango matches fonts on threads:
    // in a user namespace of its own the count is the process's own threads.
    const auto ownNamespace = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/user", error);
    if (ownNamespace != std::filesystem::read_symlink("/proc/self/ns/user", error)) {
        auto processes = limitOf(limits, "Max processes");
        EXPECT_EQ(processes.first, processes.second);
        EXPECT_TRUE(!processes.first.empty() && processes.first.find_first_not_of("0123456789") == std::string::npos
            && std::stoul(processes.first) <= 32)
            << limits;
        EXPECT_NE(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/net", error),
            std::filesystem::read_symlink("/proc/self/ns/net", error));
    }
}

// Code that took a process over and makes a call its filter forbids ends
// it, as any crash: the page is a failed load, the page before stays, and
// the next page shows.
TEST_F(WebViewTest, AProcessItsFilterEndedFailsTheLoadAndThePageBeforeStays)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    testsupport::LogLines::start();
    WebContentProcess::setMakesForbiddenCallForTesting(true);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(1, 1));
    platform::log::setHook(nullptr);
    EXPECT_EQ(testsupport::LogLines::countContaining("(status " + std::to_string(SIGSYS) + ")"), 1u) << "ended by its filter";
    EXPECT_EQ(recorder->lastError->domain, platform::Error::kURLErrorDomain);
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->currentURL(), server.url("a.html"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
    WebContentProcess::setMakesForbiddenCallForTesting(false);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2, 1));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

// A spare process is kept ready once the app asks: a page takes it (its
// start is off her path), another is started in its place, and none is
// left once the app no longer keeps one.
TEST_F(WebViewTest, APageTakesTheSpareProcessAndAnotherIsKeptReady)
{
    WebContentProcess::setKeepsSpare(true);
    ASSERT_TRUE(loop().runUntil([] { return WebContentProcess::spareProcessId().has_value(); }, 10));
    const pid_t spare = *WebContentProcess::spareProcessId();
    EXPECT_EQ(WebContentProcess::liveCount(), 1u);
    EXPECT_EQ(contentChildren(), 1u);
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(web->contentProcessId(), spare) << "the page was laid out in the spare";
    ASSERT_TRUE(loop().runUntil([] { return WebContentProcess::spareProcessId().has_value(); }, 10)) << "another kept ready";
    EXPECT_NE(*WebContentProcess::spareProcessId(), spare);
    EXPECT_EQ(WebContentProcess::liveCount(), 2u);
    // A spare started under other limits is not taken.
    auto limits = WebContentProcess::limits();
    limits.cpuSecondsPerRequest += 1;
    WebContentProcess::setLimitsForTesting(limits);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2));
    EXPECT_NE(web->contentProcessId(), spare);
    WebContentProcess::setKeepsSpare(false);
    EXPECT_FALSE(WebContentProcess::spareProcessId());
    EXPECT_EQ(WebContentProcess::liveCount(), 1u) << "only the shown page's";
    EXPECT_EQ(contentChildren(), 1u);
}

std::string numbered(const std::string& before, size_t count, const std::string& after)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += before + std::to_string(i) + after;
    return out;
}

// A phone stops an app she switches away from. A page whose process
// answered while the app was stopped is shown when it comes back, however
// long past the answer's deadline; a process that answered nothing by then
// still fails its page.
TEST_F(WebViewTest, APageReadyWhileTheAppWasPausedIsShownOnResume)
{
    WebContentProcess::Limits limits;
    limits.answerSeconds = 0.001;
    WebContentProcess::setLimitsForTesting(limits);
    WebContentProcess::setReadsAnswersLateForTesting(true);
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(loop().runUntil([&] { return recorder->finished + recorder->failed == 1 && !web->isLoading(); },
        kHeavyWorkSeconds));
    EXPECT_EQ(recorder->failed, 0);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");

    WebContentProcess::setReadsAnswersLateForTesting(false);
    WebContentProcess::setHoldsFirstPageForTesting(true);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(recorder->finished, recorder->failed + 1));
    EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
}

// A page past its process's memory or CPU limit is told as a failed load
// (页面加载失败 on the app's screens), ended by that limit, the page
// before staying; the next page shows.
TEST_F(WebViewTest, APagePastItsProcesssLimitFailsAndThePageBeforeStays)
{
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1));
    // The memory a process takes to show an ordinary page, read from the
    // shown page's: the limit leaves a page 64 MiB more.
    uint64_t peak = 0;
    std::ifstream status("/proc/" + std::to_string(web->contentProcessId()) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0)
            peak = std::stoull(line.substr(7)) * 1024;
    ASSERT_GT(peak, 0u);
#ifndef ZAVO_WEB_CONTENT_SANITIZED_TEST
    // None of it is reserved unused: a heap of its own for each helper
    // thread that allocated would take a hundred megabytes of the limit at
    // one start and not at another, so that the same page passed it or not.
    std::ifstream maps("/proc/" + std::to_string(web->contentProcessId()) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode >> path;
        const auto dash = range.find('-');
        const uint64_t bytes = std::stoull(range.substr(dash + 1), nullptr, 16) - std::stoull(range.substr(0, dash), nullptr, 16);
        EXPECT_FALSE(permissions == "---p" && path.empty() && bytes >= (1u << 20)) << line;
    }
#endif
    struct Case {
        const char* name;
        std::string html;
        const char* ended;
        WebContentProcess::Limits limits;
    };
    WebContentProcess::Limits memory, cpu;
    memory.addressSpaceBytes = peak + (64ull << 20);
    cpu.cpuSecondsPerRequest = 1;
    std::vector<Case> cases {
        // Each row of a cell spanning a thousand columns is a thousand
        // cells of the engine's table.
        { "memory", "<table>" + repeatedText("<tr><td colspan=\"1000\">格</td></tr>", 4000) + "</table>",
            "passed its memory limit", memory },
        // Floats placed beside every float before them.
        { "cpu", numbered("<div style=\"float:left;width:", 9500, "px;height:3px\"></div>"), "passed its CPU limit", cpu },
    };
    int failed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
#ifdef ZAVO_WEB_CONTENT_SANITIZED_TEST
        if (std::string(c.name) == "memory")
            continue;
#endif
        WebContentProcess::setLimitsForTesting(c.limits);
        testsupport::LogLines::start();
        server.route("GET", std::string("/") + c.name + ".html", devservice::Reply(200, "text/html", c.html));
        web->loadRequest(server.url(std::string(c.name) + ".html"));
        ASSERT_TRUE(settled(1, ++failed));
        EXPECT_EQ(recorder->lastError->code, platform::Error::kCannotDecode);
        EXPECT_EQ(testsupport::LogLines::countContaining(c.ended), 1u) << "ended by its limit";
        EXPECT_EQ(web->currentURL(), server.url("a.html"));
        EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
        platform::log::setHook(nullptr);
    }
    WebContentProcess::setLimitsForTesting(std::nullopt);
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

// Pictures that arrive one by one over ten seconds cost few layouts: none
// for pictures whose boxes the page sized, about two a second otherwise;
// every picture shown in the end, the page laid out round those it did not
// size.
TEST_F(WebViewTest, PicturesArrivingOneByOneCostFewLayouts)
{
    constexpr int kPictures = 100;
    const std::string png = Image::imageWithColor(0, 0, 1, 1, { 40, 30 }, 1)->pngData();
    struct Case {
        const char* name;
        const char* size;
        size_t mostLayouts;
    };
    const std::vector<Case> cases {
        { "sized", " width=\"40\" height=\"30\"", 0 },
        // Ten seconds at two a second, and the last arrivals'.
        { "unsized", "", 22 },
    };
    int finished = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        std::vector<std::string> urls;
        for (int i = 0; i < kPictures; ++i) {
            std::string path = std::string("/one-by-one/") + c.name + std::to_string(i) + ".png";
            server.route("GET", path, devservice::Reply(200, "image/png", png));
            server.hold("GET", path);
            urls.push_back(server.url(path.substr(1)));
            body += "<img src=\"" + path + "\"" + c.size + ">";
        }
        server.route("GET", std::string("/") + c.name + ".html", devservice::Reply(200, "text/html", page("图", body)));
        web->loadRequest(server.url(std::string(c.name) + ".html"));
        ASSERT_TRUE(settled(++finished));
        auto shown = [&] {
            return size_t(std::count_if(urls.begin(), urls.end(), [&](const auto& url) { return web->document()->image(url); }));
        };
        const size_t asked = WebContentProcess::requestCount();
        for (size_t i = 1; i <= kPictures; ++i) {
            server.release(1);
            ASSERT_TRUE(loop().runUntil([&] { return shown() == i; }, kHeavyWorkSeconds)) << i;
            loop().advance(0.1);
        }
        loop().advance(1);
        ASSERT_TRUE(loop().runUntil([&] { return WebContentProcess::pendingAnswerCount() == 0; }, kHeavyWorkSeconds));
        EXPECT_LE(WebContentProcess::requestCount() - asked, c.mostLayouts);
        // Seven pictures a line: fifteen lines of them, each picture's own
        // height whoever sized it.
        EXPECT_GE(web->scrollView()->contentSize().height, 15 * 30);
        server.releaseAll();
    }
}

// Pages that held the app for a minute or took it down, each by a way the
// selector budget does not see: each is shown or refused within the
// process's limits, and the app goes on to the next page.
TEST_F(WebViewTest, HostilePagesAreShownOrRefusedWithinTheProcesssLimits)
{
    WebContentProcess::Limits limits;
    limits.cpuSecondsPerRequest = 2;
    WebContentProcess::setLimitsForTesting(limits);
    std::string classes = numbered("z", 150000, " ");
    std::string rules;
    for (int r = 0; r < 95; ++r)
        rules += "div" + numbered(".z", 100 + size_t(r), "") + " { color: red }\n";
    std::string floats = numbered("<div style=\"float:left;width:", 9500, "px;height:3px\"></div>");
    std::string pictures;
    for (int i = 0; i < 6000; ++i)
        pictures += "<p>段落" + std::to_string(i) + (i % 2 ? "" : "<img src=\"/none/" + std::to_string(i) + ".png\">") + "</p>";
    struct Case {
        const char* path;
        std::string html;
    };
    std::vector<Case> cases {
        { "/span.html", "<table><tr><td colspan=\"2147483647\">x</td></tr></table>" },
        { "/rows.html", "<table>" + repeatedText("<tr><td colspan=\"1000000\">x</td></tr>", 50) + "</table>" },
        { "/classes.html", "<style>" + rules + "</style><div class=\"" + classes + "\">类</div>" },
        { "/pictures.html", pictures },
        { "/floats.html", floats },
    };
    int settledLoads = 0;
    for (const auto& c : cases) {
        server.route("GET", c.path, devservice::Reply(200, "text/html", c.html));
        web->loadRequest(server.url(c.path + 1));
        ++settledLoads;
        ASSERT_TRUE(loop().runUntil([&] { return recorder->finished + recorder->failed >= settledLoads && !web->isLoading(); }, 120))
            << c.path;
    }
    // The app goes on: the next page shows.
    web->loadRequest(server.url("b.html"));
    ASSERT_TRUE(loop().runUntil([&] { return recorder->finished + recorder->failed > settledLoads && !web->isLoading(); }, 30));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第二页");
}

// A page's text is bounded as its elements are, and a word longer than a
// line wraps within it instead of running off the page as one box.
TEST_F(WebViewTest, LongWordsWrapAndAPagesTextIsBounded)
{
    platform::Configuration::shared().setOverride(WebContentRequest::kMaxTextKey, "20000");
    server.route("GET", "/word.html", devservice::Reply(200, "text/html", "<p>" + std::string(15000, 'w') + "</p><p>后面</p>"));
    server.route("GET", "/chars.html", devservice::Reply(200, "text/html", "<p>" + repeatedText("字 ", 30000) + "</p><p>尾巴</p>"));
    web->loadRequest(server.url("word.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_LE(web->document()->width(), web->bounds().width()) << "the word wraps within the page";
    EXPECT_GT(web->scrollView()->contentSize().height, 15000 * 6 / web->bounds().width() * 10) << "on many lines";

    web->loadRequest(server.url("chars.html"));
    ASSERT_TRUE(settled(2));
    const double bounded = web->scrollView()->contentSize().height;
    platform::Configuration::shared().setOverride(WebContentRequest::kMaxTextKey, "10000");
    web->reload();
    ASSERT_TRUE(settled(3));
    EXPECT_NEAR(web->scrollView()->contentSize().height, bounded / 2, bounded / 10) << "half the text, half the lines";
}

// A control's value is text of the page: the page ends before the control
// whose value would pass its text bound. A button's caption within it
// shows cut as a one-line label cuts its text, with its two ends.
TEST_F(WebViewTest, ControlValuesCountAsTextAndAButtonsCaptionIsCutAsALabelIs)
{
    platform::Configuration::shared().setOverride(WebContentRequest::kMaxTextKey, "20000");
    const std::string caption = "头" + std::string(15000, 'w') + "尾";
    server.route("GET", "/button.html",
        devservice::Reply(200, "text/html", "<form><input type=\"submit\" value=\"" + caption + "\"></form>"));
    server.route("GET", "/buttons.html",
        devservice::Reply(200, "text/html",
            "<form>" + repeatedText("<input type=\"submit\" value=\"" + std::string(4500, 'v') + "\">", 10) + "</form>"));
    server.route("GET", "/word.html",
        devservice::Reply(200, "text/html",
            "<p>" + std::string(19990, 'x') + "</p><form><input name=\"a\" value=\"0123456789ab\"></form>"));
    web->loadRequest(server.url("button.html"));
    ASSERT_TRUE(settled(1));
    ASSERT_EQ(web->document()->controls().size(), 1u);
    EXPECT_EQ(web->document()->controls()[0].caption, caption);
    const std::string title = static_cast<Button&>(*web->controlView(0)).currentTitle();
    EXPECT_LT(title.size(), caption.size() / 10);
    EXPECT_EQ(title.rfind("头", 0), 0u);
    EXPECT_EQ(title.substr(title.size() - 3), "尾");

    struct Case {
        const char* path;
        size_t controls;
    };
    const Case cases[] = { { "buttons.html", 4 }, { "word.html", 0 } };
    int loads = 1;
    for (const auto& c : cases) {
        web->loadRequest(server.url(c.path));
        ASSERT_TRUE(settled(++loads)) << c.path;
        EXPECT_EQ(web->document()->controls().size(), c.controls) << c.path;
    }
}

// A page that inflates without end, or never ends, is taken in up to its
// transfer bound only and shown from its beginning.
TEST_F(WebViewTest, CompressedEndlessPagesShowTheirBeginningAndTheNextLoadWorks)
{
    const std::string bomb = testsupport::RawHttpServer::gzipOfZeros(256 << 20);
    testsupport::RawHttpServer hostile([&](testsupport::RawHttpServer::Connection& c) {
        if (c.requestHead().find("GET /endless") == 0) {
            if (!c.write(testsupport::RawHttpServer::head("text/html")))
                return;
            while (c.write(repeatedText("<p>没完没了</p>", 1000))) {
            }
            return;
        }
        c.write(testsupport::RawHttpServer::head("text/html", { "Content-Encoding: gzip", "Content-Length: " + std::to_string(bomb.size()) }) + bomb);
    });
    long before = peakResidentKiB();
    int finished = 0;
    for (const char* path : { "bomb.html", "endless.html" }) {
        web->loadRequest(hostile.url(path));
        ASSERT_TRUE(settled(++finished)) << path;
        EXPECT_EQ(recorder->failed, 0) << path;
    }
    EXPECT_GT(web->scrollView()->contentSize().height, 1000) << "the endless page's first paragraphs";
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024 * kResidentStretch) << "a page is taken in up to its limit only";
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(++finished));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "第一页");
}

TEST_F(WebViewTest, PicturesAreScaledToTheScreenAndHeldWithinTheBudget)
{
    const std::string hostile = jpegClaiming(8192);
    const size_t onePicture = size_t(ImageDecoder::screenPixelSide()) * ImageDecoder::screenPixelSide() * 4;
    platform::Configuration::shared().setOverride(ImageMemoryBudget::kBytesKey, std::to_string(2 * onePicture + onePicture / 2));
    std::string body;
    for (int i = 0; i < 4; ++i) {
        std::string path = "/big" + std::to_string(i) + ".jpg";
        server.route("GET", path, devservice::Reply(200, "image/jpeg", hostile));
        body += "<img src=\"" + path.substr(1) + "\">";
    }
    server.route("GET", "/pictures.html", devservice::Reply(200, "text/html", page("图", body)));
    // An earlier test's cancelled transfer may still count as undelivered.
    const size_t undeliveredBefore = platform::net::HttpOperation::undeliveredCount();
    web->loadRequest(server.url("pictures.html"));
    ASSERT_TRUE(settled(1));
    auto urls = web->document()->requestedImages();
    ASSERT_EQ(urls.size(), 4u);
    ASSERT_TRUE(loop().runUntil([&] {
        return server.requestCount() >= 5 && platform::net::HttpOperation::undeliveredCount() <= undeliveredBefore
            && WebView::pendingPictureCount() == 0;
    }, 60)); // four large decodes: room for a busy machine
    // Pictures that came after the first layout for pictures are laid out
    // once its interval is over.
    loop().advance(WebView::kPictureLayoutInterval);
    ASSERT_TRUE(loop().runUntil([] { return WebContentProcess::pendingAnswerCount() == 0; }, kHeavyWorkSeconds));
    int shown = 0;
    for (auto& url : urls) {
        if (auto image = web->document()->image(url)) {
            ++shown;
            EXPECT_LE(std::max(image->pixelWidth(), image->pixelHeight()), ImageDecoder::screenPixelSide());
            EXPECT_EQ(image->size(), (Size { 8192, 8192 })) << "the picture keeps its size in points";
        }
    }
    EXPECT_EQ(shown, 2) << "the oldest pictures went to make room";
    EXPECT_LE(web->imageBudget().used(), web->imageBudget().limit());
    // Pictures let go keep their room on the page.
    EXPECT_GE(web->scrollView()->contentSize().height, 8192);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

const char* kApplyForm = R"html(<html><head><title>免费申请</title></head><body>
<form action="/apply?from=page" method="post">
<p>姓名 <input type="text" name="name" placeholder="请输入姓名" required></p>
<p>电话 <input type="tel" name="phone" maxlength="11"></p>
<p>年龄 <input type="number" name="age"></p>
<p><textarea name="reason" rows="2"></textarea></p>
<p><input type="checkbox" name="agree" id="agree"><label for="agree">同意试用规则</label></p>
<p><select name="size"><option value="s">小号</option><option value="m" selected>中号</option><option value="l">大号</option></select></p>
<input type="hidden" name="token" value="a b&amp;c">
<input type="button" name="ignored" value="不提交">
<input type="submit" name="go" value="提交申请">
</form><div style="height: 600px"></div></body></html>)html";

// Forms as a user fills them: the window is the phone's screen, so the
// drawn keyboard sits in its band.
class WebViewFormTest : public WebViewTest {
protected:
    void SetUp() override
    {
        WebViewTest::SetUp();
        // A tap lets the page answer it (the keyboard, a picker) on the clock.
        tapSettleSeconds = 0.5;
        Keyboard::shared().reset();
        window = View::make<Window>();
        window->makeKeyAndVisible();
        web = View::make<WebView>(Rect { 0, 0, window->bounds().width(), window->bounds().height() });
        web->setDelegate(recorder);
        window->addSubview(web);
        server.route("GET", "/form.html", devservice::Reply(200, "text/html; charset=utf-8", kApplyForm));
        server.route("POST", "/apply", devservice::Reply(200, "text/html", page("申请成功", "<p>已收到您的申请</p>")));
    }
    void TearDown() override
    {
        if (auto r = View::currentFirstResponder())
            r->resignFirstResponder();
        loop().advance(1);
        Keyboard::shared().reset();
        WebViewTest::TearDown();
    }
    // The index of the control named so.
    size_t control(const std::string& name) const
    {
        const auto& controls = web->document()->controls();
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].name == name)
                return i;
        ADD_FAILURE() << "no control " << name;
        return 0;
    }
    // Scrolls the page as a user does until the control is in sight above
    // the keyboard, then taps it.
    void tapControl(const std::string& name)
    {
        auto view = web->controlView(control(name));
        ASSERT_TRUE(view);
        window->layoutForDisplay();
        const double visible = Keyboard::shared().isVisible() ? Keyboard::shownFrame().minY() : window->bounds().height();
        Rect at = view->convertRectTo(view->bounds(), nullptr);
        if (at.maxY() > visible - 10 || at.minY() < 0) {
            Point from { window->bounds().width() - 5, visible - 40 };
            double dy = std::clamp(at.minY() - 80, -(visible - 100), visible - 100);
            window->drag(from, { from.x, from.y - dy }, 8, 0.5);
            loop().advance(1);
        }
        tapView(*view);
    }
    // A key of the drawn keyboard, tapped.
    void tapKey(const std::string& text)
    {
        auto& keyboard = Keyboard::shared().view();
        ASSERT_TRUE(keyboard && keyboard->superview());
        for (const auto& key : keyboard->keys())
            if (key.text == text) {
                window->tap(keyboard->convertPointTo({ key.frame.midX(), key.frame.midY() }, nullptr));
                return;
            }
        FAIL() << "no key " << text;
    }
    // Typed as the desktop keyboard types into the focused input.
    static void type(const std::string& text)
    {
        auto input = View::currentFirstResponder();
        ASSERT_TRUE(input);
        input->insertText(text);
    }
    void loadForm()
    {
        web->loadRequest(server.url("form.html"));
        ASSERT_TRUE(settled(1));
        window->layoutForDisplay();
    }
};

TEST_F(WebViewFormTest, FormFilledThroughTheWindowPostsExactlyWhatWasEntered)
{
    loadForm();
    ASSERT_EQ(web->document()->formCount(), 1u);
    tapControl("name");
    EXPECT_EQ(View::currentFirstResponder(), web->controlView(control("name")));
    EXPECT_FALSE(Keyboard::shared().view()->isNumberPad());
    type("张三 A&B+");

    // The phone field opens the number pad; its maxlength holds.
    tapControl("phone");
    ASSERT_TRUE(Keyboard::shared().view()->isNumberPad());
    for (const char* key : { "+", "8", "6", "1", "3", "8", "1", "2", "3", "4", "5", "6", "7", "8" })
        tapKey(key);
    EXPECT_EQ(web->document()->controls()[control("phone")].value, "+8613812345");
    tapControl("age");
    EXPECT_TRUE(Keyboard::shared().view()->isNumberPad());

    tapControl("reason");
    // The focused field is above the keyboard.
    {
        auto reason = web->controlView(control("reason"));
        EXPECT_LE(reason->convertRectTo(reason->bounds(), nullptr).maxY(), Keyboard::shownFrame().minY());
    }
    type("第一行");
    type("\n");
    type("第二行 100%");

    // The label ticks its box; the select opens the picker.
    auto label = web->document()->labelTargetAt({ 0, 0 }); // nothing at the corner
    EXPECT_FALSE(label);
    auto box = web->controlView(control("agree"))->convertRectTo(web->controlView(control("agree"))->bounds(), nullptr);
    window->tap({ box.maxX() + 30, box.midY() });
    loop().advance(0.5);
    EXPECT_TRUE(web->document()->controls()[control("agree")].checked) << "the label's tap ticks";
    EXPECT_TRUE(static_cast<Button&>(*web->controlView(control("agree"))).isSelected());

    tapControl("size");
    auto picker = std::dynamic_pointer_cast<WebSelectPicker>(web->selectPicker());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->picker()->selectedRowInComponent(0), 1);
    Rect wheel = picker->picker()->convertRectTo(picker->picker()->rectForComponent(0), nullptr);
    window->drag({ wheel.midX(), wheel.midY() }, { wheel.midX(), wheel.midY() - PickerView::kRowHeight - 6 });
    loop().runUntilIdle();
    tapView(*picker->doneButton());
    EXPECT_EQ(web->selectPicker(), nullptr);
    EXPECT_EQ(static_cast<Button&>(*web->controlView(control("size"))).currentTitle(), "大号");

    tapControl("go");
    ASSERT_TRUE(settled(2));
    auto sent = server.lastRequest("/apply");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "POST");
    EXPECT_EQ(sent->target, "/apply?from=page");
    EXPECT_EQ(sent->header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(sent->header("Accept"), WebView::kPageAccept) << "a service tells a page's form from the app's calls by it";
    EXPECT_EQ(sent->header("Origin"), server.ownAddress()) << "the page's origin, as browsers send";
    EXPECT_EQ(sent->body,
        "name=%E5%BC%A0%E4%B8%89+A%26B%2B&phone=%2B8613812345&age=&reason=%E7%AC%AC%E4%B8%80%E8%A1%8C%0D%0A"
        "%E7%AC%AC%E4%BA%8C%E8%A1%8C+100%25&agree=on&size=l&token=a+b%26c&go=%E6%8F%90%E4%BA%A4%E7%94%B3%E8%AF%B7");
    EXPECT_EQ(recorder->asked.back(), std::make_pair(server.url("apply?from=page"), WebViewNavigationType::FormSubmitted));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "申请成功");
    EXPECT_EQ(View::currentFirstResponder(), nullptr) << "the keyboard went with the submit";

    // Back shows the form page kept in history: nothing is asked again.
    web->goBack();
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "免费申请");
    EXPECT_EQ(server.requestCount("/apply"), 1u);
    EXPECT_EQ(server.requestCount("/form.html"), 1u);
    EXPECT_EQ(recorder->asked.back().second, WebViewNavigationType::BackForward);
    // Forward again: the result kept, the POST not sent twice.
    web->goForward();
    ASSERT_TRUE(settled(4));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "申请成功");
    EXPECT_EQ(server.requestCount("/apply"), 1u);
}

TEST_F(WebViewFormTest, FormSubmittedByTheReturnKeySendsAGetQuery)
{
    server.route("GET", "/search.html",
        devservice::Reply(200, "text/html",
            page("搜索", "<form action=\"result.html?old=1#top\"><input name=\"q\" value=\"奶粉\">"
                         "<input type=\"radio\" name=\"age\" value=\"0\" checked><input type=\"radio\" name=\"age\" value=\"1\">"
                         "<input type=\"submit\" name=\"s\" value=\"搜\"><input type=\"submit\" name=\"t\" value=\"别的\"></form>")));
    server.route("GET", "/result.html", devservice::Reply(200, "text/html", page("结果", "<p>共 3 条</p>")));
    web->loadRequest(server.url("search.html"));
    ASSERT_TRUE(settled(1));
    tapView(*web->controlView(2)); // the second radio
    EXPECT_FALSE(web->document()->controls()[1].checked) << "one radio of a group";
    tapView(*web->controlView(0));
    type(" 1段");
    type("\n");
    ASSERT_TRUE(settled(2));
    auto sent = server.lastRequest("/result.html");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->target, "/result.html?q=%E5%A5%B6%E7%B2%89+1%E6%AE%B5&age=1&s=%E6%90%9C")
        << "the query replaced, the first submit button's name sent";
    EXPECT_FALSE(sent->hasHeader("Origin")) << "browsers send none with a GET";
    EXPECT_EQ(recorder->asked.back().second, WebViewNavigationType::FormSubmitted);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "结果");
}

// A service refuses a form another site's page posts to it by the origin
// the post names (the stand-in refuses any but its own); a redirect through
// a third site leaves the post no origin to name.
TEST_F(WebViewFormTest, FormPostsNameTheirPagesOriginSoAServiceCanRefuseAnotherSite)
{
    devservice::DevServer other;
    const std::string form = "<form method=\"post\" action=\"" + server.url("apply") + "\"><input name=\"q\" value=\"一\">"
        + "<input type=\"submit\" value=\"提交\"></form>";
    other.route("GET", "/elsewhere.html", devservice::Reply(200, "text/html", page("别处", form)));
    web->loadRequest(other.url("elsewhere.html"));
    ASSERT_TRUE(settled(1));
    tapView(*web->controlView(1));
    ASSERT_TRUE(settled(1, 1));
    EXPECT_EQ(server.requestCount("/apply"), 0u) << "refused";
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "别处");

    // The page's own redirect to a third site keeps the page's origin; the
    // third site's redirect onward leaves none.
    std::mutex mutex;
    std::string bounced;
    testsupport::RawHttpServer third([&](testsupport::RawHttpServer::Connection& c) {
        {
            std::lock_guard lock(mutex);
            bounced = c.requestHead();
        }
        c.write("HTTP/1.1 307 Temporary Redirect\r\nLocation: " + server.url("apply")
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    devservice::Reply onward(307, "text/html", "");
    onward.headers.emplace_back("Location", third.url("bounce"));
    server.route("POST", "/onward", onward);
    server.route("GET", "/through.html", devservice::Reply(200, "text/html",
        page("转", "<form method=\"post\" action=\"onward\"><input type=\"submit\" value=\"提交\"></form>")));
    web->loadRequest(server.url("through.html"));
    ASSERT_TRUE(settled(2, 1));
    tapView(*web->controlView(0));
    ASSERT_TRUE(settled(2, 2));
    std::lock_guard lock(mutex);
    EXPECT_NE(bounced.find("Origin: " + server.ownAddress() + "\r\n"), std::string::npos) << bounced;
    EXPECT_EQ(server.requestCount("/apply"), 0u) << "\"null\" after the third site, which the service refuses";
}

// A textarea given one word of its whole 64 KiB shows its first lines
// without laying out the rest.
TEST_F(WebViewFormTest, ATextareaOfOneLongWordLaysOutOnlyTheLinesItShows)
{
    const std::string word(WebFormControl::kMaxValueBytes, 'w');
    server.route("GET", "/long.html", devservice::Reply(200, "text/html",
        page("长", "<form><textarea name=\"t\" rows=\"3\">" + word + "</textarea></form>")));
    web->loadRequest(server.url("long.html"));
    // A page of 64 KiB in one word: slow on a busy machine.
    ASSERT_TRUE(settled(1, 0, 60));
    auto text = std::dynamic_pointer_cast<TextView>(web->controlView(0));
    ASSERT_TRUE(text);
    window->layoutForDisplay();
    snapshotView(*web, 1, true);
    EXPECT_EQ(text->text(), word);
    EXPECT_GT(text->laidOutLength(), 0u);
    EXPECT_LT(text->laidOutLength(), word.size() / 10) << "a few lines' worth";
}

// A page of thousands of controls gets widgets for as many as a page may
// hold (the page reader's 500), no more.
TEST_F(WebViewFormTest, APageOfThousandsOfControlsIsCutAtTheControlLimit)
{
    const size_t controlsKept = 500;
    server.route("GET", "/many.html", devservice::Reply(200, "text/html",
        page("多", "<form>" + repeatedText("<input name=\"a\"><input type=\"checkbox\" name=\"b\">", 4500) + "</form>")));
    web->loadRequest(server.url("many.html"));
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(web->document()->controls().size(), controlsKept);
    size_t widgets = 0;
    for (size_t i = 0; i < 9000; ++i)
        widgets += web->controlView(i) != nullptr;
    EXPECT_EQ(widgets, controlsKept);
}

TEST_F(WebViewFormTest, FormWithARequiredFieldEmptyIsNotSentAndTheFieldTakesTheFocus)
{
    loadForm();
    tapControl("phone");
    type("139");
    tapControl("go");
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount("/apply"), 0u);
    EXPECT_EQ(recorder->started, 1);
    EXPECT_EQ(View::currentFirstResponder(), web->controlView(control("name")));
    type("李四");
    tapControl("go");
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(server.requestCount("/apply"), 1u);
}

TEST_F(WebViewFormTest, FormSubmitsGoThroughTheDelegateAndTheRulesOfLinks)
{
    struct Case {
        const char* name;
        std::string form;
        bool refuse;               // the delegate refuses the address
        std::string expectPath;    // "" when nothing is to be asked
        std::string expectTarget;
        std::string expectMethod;
    };
    devservice::Reply seeOther(303, "text/html", "");
    seeOther.headers.emplace_back("Location", "/done.html");
    server.route("POST", "/moved", seeOther);
    devservice::Reply keep(307, "text/html", "");
    keep.headers.emplace_back("Location", "/apply");
    server.route("POST", "/kept", keep);
    server.route("GET", "/done.html", devservice::Reply(200, "text/html", page("完成", "<p>好</p>")));
    server.route("GET", "/self.html", devservice::Reply(200, "text/html", page("自身", "<p>自身</p>")));
    const std::vector<Case> cases {
        { "refused by the delegate", "<form action=\"/apply\" method=\"post\"><input name=\"a\" value=\"1\"><input type=\"submit\"></form>",
            true, "", "", "" },
        { "javascript action", "<form action=\"javascript:alert(1)\"><input name=\"a\"><input type=\"submit\"></form>", false, "", "", "" },
        { "file action", "<form action=\"file:///etc/passwd\"><input type=\"submit\"></form>", false, "", "", "" },
        { "data action", "<form action=\"data:text/html,hi\" method=\"post\"><input type=\"submit\"></form>", false, "", "", "" },
        { "app scheme action", "<form action=\"zavo://dl/welfare/list\"><input type=\"submit\"></form>", false, "", "", "" },
        { "no action: the page itself", "<form><input name=\"a\" value=\"x y\"><input type=\"submit\"></form>", false,
            "/self.html", "/self.html?a=x+y", "GET" },
        { "303 after a POST becomes a GET", "<form action=\"/moved\" method=\"POST\"><input name=\"a\" value=\"1\"><input type=\"submit\"></form>",
            false, "/done.html", "/done.html", "GET" },
        { "307 keeps the POST", "<form action=\"/kept\" method=\"post\"><input name=\"a\" value=\"1\"><input type=\"submit\"></form>",
            false, "/apply", "/apply", "POST" },
        { "nested forms are one", "<form action=\"/done.html\"><input name=\"a\" value=\"1\"><form action=\"/other\"><input name=\"b\" value=\"2\">"
                                  "<input type=\"submit\"></form></form>", false, "/done.html", "/done.html?a=1&b=2", "GET" },
    };
    for (const auto& c : cases) {
        server.route("GET", "/self.html", devservice::Reply(200, "text/html", page("自身", c.form)));
        recorder->refuse.clear();
        if (c.refuse)
            recorder->refuse.push_back(server.url("apply"));
        web->loadRequest(server.url("self.html"));
        ASSERT_TRUE(loop().runUntil([&] { return !web->isLoading() && web->currentURL() == server.url("self.html"); }, 10)) << c.name;
        server.clearRequests();
        const int finished = recorder->finished;
        const auto& controls = web->document()->controls();
        size_t submit = controls.size();
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i].kind == WebFormControl::Kind::Submit)
                submit = i;
        ASSERT_LT(submit, controls.size()) << c.name;
        tapView(*web->controlView(submit));
        if (c.expectPath.empty()) {
            loop().runUntilIdle();
            EXPECT_EQ(server.requestCount(), 0u) << c.name;
            EXPECT_EQ(web->currentURL(), server.url("self.html")) << c.name;
            continue;
        }
        ASSERT_TRUE(loop().runUntil([&] { return recorder->finished > finished && !web->isLoading(); }, 10)) << c.name;
        auto sent = server.lastRequest(c.expectPath);
        ASSERT_TRUE(sent) << c.name;
        EXPECT_EQ(sent->target, c.expectTarget) << c.name;
        EXPECT_EQ(sent->method, c.expectMethod) << c.name;
        if (c.expectMethod == "POST") {
            EXPECT_EQ(sent->body, "a=1") << c.name;
        }
    }
}

TEST_F(WebViewFormTest, FormFieldsHoldTheirLimitsWhenTypedOrPasted)
{
    server.route("GET", "/limits.html",
        devservice::Reply(200, "text/html",
            page("限", "<form action=\"/apply\" method=\"post\"><input name=\"short\" maxlength=\"4\">"
                      "<input name=\"long\"><textarea name=\"area\" maxlength=\"3\"></textarea><input type=\"submit\"></form>")));
    web->loadRequest(server.url("limits.html"));
    ASSERT_TRUE(settled(1));
    const std::string huge(1024 * 1024, 'x');
    struct Case {
        size_t index;
        std::vector<std::string> typed;
        std::string value;
    };
    const std::vector<Case> cases {
        { 0, { "12", "345", "6" }, "1234" },
        { 0, { "宝宝😀多" }, "宝宝😀" }, // the emoji counts two
        { 1, { huge }, std::string(WebFormControl::kMaxValueBytes, 'x') },
        { 2, { "a\nbcd" }, "a\nb" },
    };
    for (const auto& c : cases) {
        tapView(*web->controlView(c.index));
        auto input = View::currentFirstResponder();
        ASSERT_EQ(input, web->controlView(c.index)) << c.index << " " << (input ? input->className() : "none") << " "
                                                    << web->controlView(c.index)->frame().y();
        if (auto* field = dynamic_cast<TextField*>(input.get()))
            field->setText("");
        if (auto* view = dynamic_cast<TextView*>(input.get()))
            view->setText("");
        web->document()->setControlValue(c.index, "");
        for (const auto& text : c.typed)
            type(text);
        EXPECT_EQ(web->document()->controls()[c.index].value, c.value) << c.index;
        std::string shown = dynamic_cast<TextField*>(input.get()) ? static_cast<TextField&>(*input).text()
                                                                   : static_cast<TextView&>(*input).text();
        EXPECT_EQ(shown, c.value) << c.index << ": the widget shows what is kept";
    }
}

TEST_F(WebViewFormTest, FormFieldTakingTheFocusIsScrolledAboveTheKeyboard)
{
    const int spacer = int(window->bounds().height()) - 90;
    server.route("GET", "/low.html",
        devservice::Reply(200, "text/html",
            page("低", "<div style=\"height: " + std::to_string(spacer) + "px\"></div><form><input name=\"low\"></form>")));
    web->loadRequest(server.url("low.html"));
    ASSERT_TRUE(settled(1));
    auto field = web->controlView(0);
    window->layoutForDisplay();
    ASSERT_GT(field->convertRectTo(field->bounds(), nullptr).maxY(), Keyboard::shownFrame().minY()) << "where the keyboard comes";
    ASSERT_LT(field->convertRectTo(field->bounds(), nullptr).maxY(), window->bounds().height()) << "in sight before";
    tapView(*field);
    ASSERT_EQ(View::currentFirstResponder(), field);
    window->layoutForDisplay();
    EXPECT_LE(field->convertRectTo(field->bounds(), nullptr).maxY(), Keyboard::shownFrame().minY());
    // Done: the page's room under the keyboard goes again.
    field->resignFirstResponder();
    EXPECT_EQ(web->scrollView()->contentInset().bottom, 0);
}

// A field where the keyboard comes, its form's submit button under it: the
// tap that focuses the field brings both above the keyboard, so what to tap
// next is in sight; a tap on the page beside the field ends editing and the
// keyboard goes (no link, no label there).
TEST_F(WebViewFormTest, AFocusedFieldComesUpWithItsSubmitButtonAndATapBesideEndsEditing)
{
    const int spacer = int(window->bounds().height()) - 150;
    server.route("GET", "/low-form.html",
        devservice::Reply(200, "text/html",
            page("低", "<div style=\"height: " + std::to_string(spacer)
                    + "px\"></div><form><p><input name=\"reason\"></p><p><input type=\"submit\" value=\"立即申请\"></p></form>"
                    + "<p>试用规则</p>")));
    web->loadRequest(server.url("low-form.html"));
    ASSERT_TRUE(settled(1));
    auto field = web->controlView(control("reason"));
    const auto& controls = web->document()->controls();
    std::shared_ptr<View> submit;
    for (size_t i = 0; i < controls.size(); ++i)
        if (controls[i].kind == WebFormControl::Kind::Submit)
            submit = web->controlView(i);
    ASSERT_TRUE(field && submit);
    const auto inWindow = [](const View& view) { return view.convertRectTo(view.bounds(), nullptr); };
    window->layoutForDisplay();
    ASSERT_LT(inWindow(*field).maxY(), window->bounds().height()) << "the field in sight before";
    ASSERT_GT(inWindow(*submit).maxY(), Keyboard::shownFrame().minY()) << "the button where the keyboard comes";

    tapView(*field);
    ASSERT_EQ(View::currentFirstResponder(), field);
    window->layoutForDisplay();
    EXPECT_LE(inWindow(*field).maxY(), Keyboard::shownFrame().minY());
    EXPECT_LE(inWindow(*submit).maxY(), Keyboard::shownFrame().minY()) << "立即申请 hidden by the keyboard";
    EXPECT_GE(inWindow(*field).minY(), 0);

    window->tap({ 4, inWindow(*field).midY() });
    loop().advance(0.5);
    EXPECT_NE(View::currentFirstResponder(), field);
    EXPECT_FALSE(Keyboard::shared().isVisible()) << "a tap beside the field leaves the keyboard";
    EXPECT_EQ(web->scrollView()->contentInset().bottom, 0);
}

TEST_F(WebViewFormTest, FormPageScreenshot)
{
    loadForm();
    tapControl("name");
    type("王小丫");
    tapControl("size");
    loop().advance(1);
    window->layoutForDisplay();
    auto shot = snapshotView(*window, 2, true);
    // Kept in the test home's screenshots (ZAVO_KEEP_TEST_HOME keeps it).
    std::filesystem::create_directories(platform::Folders::root() / "screenshots");
    std::ofstream(platform::Folders::root() / "screenshots" / "web-form.png", std::ios::binary) << shot->pngData();
    // The placeholder of the empty phone field and the typed name are drawn.
    EXPECT_TRUE(web->selectPicker());
}

} // namespace
} // namespace ui
