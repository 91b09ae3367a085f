#include "platform/ui/web/WebView.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"
#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/web/WebDocument.h"
#include "testsupport/ManualClockTest.h"
#include "testsupport/RawHttpServer.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace ui {
namespace {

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

class WebViewTest : public testsupport::ManualClockTest {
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
        server.route("GET", "/missing.html", devservice::Reply(404, "text/html", "<p>没有</p>"));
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
        web.reset();
        window.reset();
        Window::resetKeyWindow();
        ManualClockTest::TearDown();
    }
    bool settled(int finished, int failed = 0)
    {
        return loop().runUntil([&] { return recorder->finished >= finished && recorder->failed >= failed && !web->isLoading(); }, 10);
    }

    devservice::DevServer server;
    std::shared_ptr<Window> window;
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

TEST_F(WebViewTest, CompressedEndlessPagesFailAndTheNextLoadWorks)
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
    int failed = 0;
    for (const char* path : { "bomb.html", "endless.html" }) {
        web->loadRequest(hostile.url(path));
        ASSERT_TRUE(settled(0, ++failed)) << path;
        EXPECT_EQ(recorder->lastError->code, platform::Error::kBadServerResponse) << path;
    }
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "a page is taken in up to its limit only";
    web->loadRequest(server.url("a.html"));
    ASSERT_TRUE(settled(1, failed));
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

TEST(WebDocumentTest, ResolvesOnlyWebAddressesForPictures)
{
    std::vector<std::string> asked;
    WebDocument document("<base href=\"/sub/\"><img src=\"a.png\"><img src=\"file:///x.png\"><img src=\"javascript:1\">"
                         "<img src=\"//other.example/b.png\"><img src=\"a.png\">",
        "http://h.example/page/index.html", [&](const std::string& url) { asked.push_back(url); });
    document.layout(320, 480);
    EXPECT_EQ(asked, (std::vector<std::string> { "http://h.example/sub/a.png", "http://other.example/b.png" }));
    EXPECT_EQ(document.linkAddress("zavo://dl/welfare/list"), "zavo://dl/welfare/list");
    EXPECT_EQ(document.linkAddress("../x.html"), "http://h.example/x.html");
}

TEST(WebDocumentTest, ChineseTextWrapsWithinTheWidth)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "宝宝";
    WebDocument document("<p>" + text + "</p>", "http://h.example/");
    double height = document.layout(200, 480);
    EXPECT_LE(document.width(), 200);
    EXPECT_GT(height, 60) << "several lines";
}

} // namespace
} // namespace ui
