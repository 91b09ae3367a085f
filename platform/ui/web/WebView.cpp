#include "platform/ui/web/WebView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TransferLimits.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"
#include "platform/ui/web/HtmlLimiter.h"
#include "platform/ui/web/WebDocument.h"

#include <algorithm>
#include <atomic>

namespace ui {

namespace {

// A page is HTML when the reply says so (or says nothing about its kind).
bool isHtml(const platform::net::HttpOperation& operation)
{
    auto type = operation.responseHeader("Content-Type");
    if (!type)
        return true;
    std::string mime = platform::net::HttpResponseSerializer::mimeType(*type);
    return mime == "text/html" || mime == "application/xhtml+xml";
}

std::atomic<size_t>& picturesDecoding()
{
    static std::atomic<size_t> count { 0 };
    return count;
}

} // namespace

size_t WebView::pendingPictureCount() { return picturesDecoding().load(); }

// The page itself, as tall as the document, inside the scroll view.
class WebView::ContentView final : public View {
public:
    explicit ContentView(WebView& owner)
        : m_owner(owner)
    {
    }
    std::string className() const override { return "WebContentView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override
    {
        if (m_owner.m_document)
            m_owner.m_document->draw(canvas, rect);
    }

private:
    WebView& m_owner;
};

WebView::WebView(Rect frame)
    : View(frame)
    , m_scrollView(View::make<ScrollView>(Rect { 0, 0, frame.width(), frame.height() }))
    , m_contentView(std::make_shared<ContentView>(*this))
    , m_client(std::make_unique<platform::net::HttpClient>(""))
{
    setBackgroundColor(Color::whiteColor());
    m_scrollView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_scrollView->addSubview(m_contentView);
    addSubview(m_scrollView);
    // Redirect replies come back as they are; the view follows them itself.
    platform::net::HttpResponseSerializer serializer(platform::net::HttpResponseSerializer::Kind::Data);
    serializer.setAcceptableStatusCodes(200, 399);
    m_client->setResponseSerializer(serializer);
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
        tapLinkAt(recognizer.locationInView(this));
    });
    m_contentView->addGestureRecognizer(tap);
}

WebView::~WebView()
{
    ++m_generation;
    m_client.reset();
}

std::string WebView::userAgent()
{
    std::string agent = platform::UserDefaults::standard().stringForKey(kUserAgentKey);
    return agent.empty() ? kDefaultUserAgent : agent;
}

std::string WebView::currentURL() const
{
    return m_historyIndex < m_history.size() ? m_history[m_historyIndex] : std::string();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const
{
    if (script == "document.title")
        return m_document ? m_document->title() : std::string();
    if (script == "navigator.userAgent")
        return userAgent();
    return {};
}

void WebView::loadRequest(const std::string& url)
{
    navigate({ url, WebViewNavigationType::Other, std::nullopt, {} });
}

void WebView::reload()
{
    if (!m_history.empty())
        navigate({ currentURL(), WebViewNavigationType::Reload, std::nullopt, {} });
}

void WebView::goBack()
{
    if (canGoBack())
        navigate({ m_history[m_historyIndex - 1], WebViewNavigationType::BackForward, m_historyIndex - 1, {} });
}

void WebView::goForward()
{
    if (canGoForward())
        navigate({ m_history[m_historyIndex + 1], WebViewNavigationType::BackForward, m_historyIndex + 1, {} });
}

void WebView::stopLoading()
{
    ++m_generation;
    if (m_operation)
        m_operation->cancel();
    m_operation.reset();
}

bool WebView::offer(const Navigation& navigation)
{
    auto d = delegate();
    if (!d)
        return true;
    m_requestChain = navigation.chain;
    bool go = d->webViewShouldStartLoadWithRequest(*this, navigation.url, navigation.type);
    m_requestChain.reset();
    return go;
}

std::vector<std::string> WebView::requestChain() const
{
    if (m_requestChain)
        return *m_requestChain;
    std::string shown = currentURL();
    return shown.empty() ? std::vector<std::string>() : std::vector<std::string> { shown };
}

void WebView::navigate(Navigation navigation)
{
    auto keep = std::static_pointer_cast<WebView>(shared_from_this());
    if (navigation.type == WebViewNavigationType::LinkClicked)
        navigation.chain = { currentURL() };
    if (!offer(navigation))
        return;
    stopLoading();
    if (!WebDocument::isWebAddress(navigation.url)) {
        platform::log::info("web view: not loaded (not http or https): {}", navigation.url);
        fail(platform::Error(platform::Error::kURLErrorDomain, kUnsupportedURL, "unsupported URL"));
        return;
    }
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    fetch(std::move(navigation), kMaximumRedirects);
}

std::shared_ptr<platform::net::HttpOperation> WebView::get(const std::string& url, platform::net::TransferKind kind,
    std::function<void(const std::shared_ptr<platform::net::HttpOperation>&)> done)
{
    auto request = platform::net::HttpRequest::get(url);
    request.setHeader("User-Agent", userAgent());
    request.followRedirects = false;
    auto failed = done;
    auto operation = m_client->operationWithRequest(
        std::move(request), [done](const auto& op, const platform::Json&) { done(op); },
        [failed](const auto& op, const platform::Error&) { failed(op); });
    platform::net::TransferLimits::assign(operation, kind);
    m_client->enqueue(operation);
    return operation;
}

void WebView::fetch(Navigation navigation, int redirectsLeft)
{
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    m_operation = get(navigation.url, platform::net::TransferKind::WebPage, [weak, generation, navigation, redirectsLeft](const auto& op) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_generation != generation)
            return;
        self->m_operation.reset();
        if (auto error = op->error()) {
            self->fail(*error);
            return;
        }
        long status = op->statusCode();
        if (status >= 300) {
            auto location = op->responseHeader("Location");
            if (!location || redirectsLeft <= 0) {
                self->fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kBadServerResponse,
                    "bad redirect"));
                return;
            }
            Navigation next = navigation;
            next.url = platform::joinUrl(navigation.url, *location);
            next.historyIndex.reset();
            next.chain.push_back(navigation.url);
            if (!self->offer(next)) {
                self->fail(platform::Error(kErrorDomain, kFrameLoadInterrupted, "Frame load interrupted"));
                return;
            }
            if (!WebDocument::isWebAddress(next.url)) {
                self->fail(platform::Error(platform::Error::kURLErrorDomain, kUnsupportedURL, "unsupported URL"));
                return;
            }
            self->fetch(std::move(next), redirectsLeft - 1);
            return;
        }
        if (!isHtml(*op)) {
            self->fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode,
                "not a web page"));
            return;
        }
        self->pageArrived(navigation, navigation.url, op->responseString());
    });
}

void WebView::pageArrived(const Navigation& navigation, const std::string& finalUrl, const std::string& html)
{
    auto keep = std::static_pointer_cast<WebView>(shared_from_this());
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    auto limited = HtmlLimiter::limit(html);
    if (limited.cut)
        platform::log::warn("web view: page of {} bytes shown up to {} bytes: {}", html.size(), HtmlLimiter::kMaxBytes, finalUrl);
    if (limited.tooManyElements)
        platform::log::warn("web view: page shown up to its {}th element: {}", HtmlLimiter::kMaxElements, finalUrl);
    if (limited.flattened)
        platform::log::warn("web view: {} elements nested deeper than {} flattened: {}", limited.flattened,
            HtmlLimiter::kMaxDepth, finalUrl);
    m_imageBudget = ImageMemoryBudget(); // the configured budget, for this page
    m_document = std::make_unique<WebDocument>(limited.html, finalUrl, [weak, generation](const std::string& url) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_generation == generation)
            self->fetchImage(url);
    });
    if (navigation.historyIndex && *navigation.historyIndex < m_history.size()) {
        m_historyIndex = *navigation.historyIndex;
        m_history[m_historyIndex] = finalUrl;
    } else if (!m_history.empty() && (m_history[m_historyIndex] == finalUrl || m_history[m_historyIndex] == navigation.url)) {
        m_history[m_historyIndex] = finalUrl;
    } else {
        if (!m_history.empty())
            m_history.resize(m_historyIndex + 1);
        m_history.push_back(finalUrl);
        m_historyIndex = m_history.size() - 1;
    }
    updateContentSize();
    m_scrollView->setContentOffset({ 0, 0 });
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::fail(const platform::Error& error)
{
    platform::log::info("web view: load failed ({} {})", error.domain, error.code);
    if (auto d = delegate())
        d->webViewDidFailLoadWithError(*this, error);
}

void WebView::fetchImage(const std::string& url)
{
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    get(url, platform::net::TransferKind::Picture, [weak, generation, url](const auto& op) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_generation != generation || !self->m_document)
            return;
        if (op->error() || op->statusCode() >= 300) {
            self->showImage(url, nullptr);
            return;
        }
        // Decoded on a worker, scaled to the screen as it is decoded.
        // Counted until the picture is shown or its task dropped.
        ++picturesDecoding();
        std::shared_ptr<void> counted(nullptr, [](void*) { --picturesDecoding(); });
        platform::DispatchQueue::global().async([weak, generation, url, counted, body = op->responseString()] {
            std::shared_ptr<Image> image = ImageDecoder::decode(body, 1, ImageDecoder::screenPixelSide());
            platform::RunLoop::main().post([weak, generation, url, image, counted] {
                auto self = std::static_pointer_cast<WebView>(weak.lock());
                if (self && self->m_generation == generation && self->m_document)
                    self->showImage(url, image);
            });
        });
    });
}

void WebView::showImage(const std::string& url, std::shared_ptr<Image> image)
{
    if (image) {
        auto released = m_imageBudget.admit(url, ImageMemoryBudget::costOf(*image));
        if (!released) {
            platform::log::warn("web view: picture over the page's memory budget not shown: {}", url);
            m_document->setImage(url, image);
            m_document->releaseImage(url);
            image.reset();
        } else {
            for (auto& old : *released)
                m_document->releaseImage(old);
        }
    }
    if (image)
        m_document->setImage(url, std::move(image));
    // One layout makes room for the picture.
    updateContentSize();
}

void WebView::layoutSubviews()
{
    if (m_document && m_document->layoutWidth() != std::floor(bounds().width()))
        updateContentSize();
}

void WebView::updateContentSize()
{
    if (!m_document)
        return;
    double height = m_document->layout(bounds().width(), bounds().height());
    m_contentView->setFrame({ 0, 0, bounds().width(), std::max(height, 1.0) });
    m_scrollView->setContentSize({ bounds().width(), height });
    m_contentView->setNeedsDisplay();
}

std::optional<Rect> WebView::frameOfLink(const std::string& url) const
{
    if (!m_document)
        return std::nullopt;
    auto frame = m_document->frameOfLink(url);
    if (!frame)
        return std::nullopt;
    return m_contentView->convertRectTo(*frame, this);
}

bool WebView::tapLinkAt(Point point)
{
    if (!m_document)
        return false;
    auto url = m_document->linkAt(m_contentView->convertPointFrom(point, this));
    if (!url)
        return false;
    navigate({ *url, WebViewNavigationType::LinkClicked, std::nullopt, {} });
    return true;
}

} // namespace ui
