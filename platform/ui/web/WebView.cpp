/*
 * Loads a web address, has a separate process lay the page out, and shows the result with native
 * widgets for its controls. A load runs through navigate, fetch (again for each redirect),
 * showPage and pageLaidOut; pictures then come through fetchImage and showImage and ask for
 * further layouts. Two counters guard the asynchronous replies: m_generation moves when a load is
 * stopped or replaced, m_pageGeneration when another page is shown, and a callback holding an
 * outdated number does nothing. The old document, history and widgets stay in use until
 * pageLaidOut has a usable layout.
 */
#include "platform/ui/web/WebView.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PendingCount.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TransferLimits.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/WebFormControls.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebSelectPicker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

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

bool hasContent(const std::string& body)
{
    // White space alone counts as no content, so fetch tells an error reply with a blank body as a
    // failure instead of showing an empty page.
    return body.find_first_not_of(" \t\r\n\f") != std::string::npos;
}

// The origin of a web address as a request names it: scheme://host, with
// the port when it is not the scheme's own; "null" for anything else.
std::string originOf(const std::string& url)
{
    platform::Url parsed(url);
    if (!parsed.isWebAddress())
        return "null";
    std::string host = parsed.host();
    // Host names ignore case, but submittingOrigin compares these strings byte for byte, so the
    // host is lowered here.
    for (auto& c : host)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // A colon inside a host comes from an IPv6 literal, which an origin writes in square brackets.
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    std::string origin = parsed.scheme() + "://" + host;
    // On https port 443 is left out and 8443 is written; on http the same goes for 80. Otherwise
    // one origin would have two spellings and compare unequal.
    const int ownPort = parsed.scheme() == "https" ? 443 : 80;
    if (parsed.port() && *parsed.port() != ownPort)
        origin += ":" + std::to_string(*parsed.port());
    return origin;
}

// What a form's POST to `url` names as its origin: the page's (the first
// address of the chain), unless a redirect on the way led from an address
// of a third origin to yet another, where browsers send "null".
std::string submittingOrigin(const std::vector<std::string>& chain, const std::string& url)
{
    if (chain.empty())
        return "null";
    const std::string page = originOf(chain.front());
    // The hops are the addresses the form is sent to, without the page itself. Say page A posts to
    // B and B redirects to C: the chain is [A, B], the hops are [B, C], and the step from B to C
    // leaves an origin other than A, so the answer is "null". If an address of A redirects to C,
    // the step starts at A and the origin stays A. A first POST has a single hop and the loop does
    // not run.
    std::vector<std::string> hops(chain.begin() + 1, chain.end());
    hops.push_back(url);
    for (size_t i = 1; i < hops.size(); ++i) {
        std::string from = originOf(hops[i - 1]);
        if (originOf(hops[i]) != from && from != page)
            return "null";
    }
    return page;
}

platform::PendingCount& picturesDecoding()
{
    // One count shared by all web views, made at first use. fetchImage takes a token from it for a
    // picture, and the token travels with the decoding tasks.
    static platform::PendingCount count;
    return count;
}

} // namespace

// Covers the pictures of all web views, but not those still being fetched: counting starts once
// the bytes have arrived.
size_t WebView::pendingPictureCount() { return picturesDecoding().count(); }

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
        // Before the first page is laid out there is no document and nothing is drawn.
        if (m_owner.m_document)
            m_owner.m_document->draw(canvas, rect);
    }

private:
    WebView& m_owner;
};

// The delegate of the page's text widgets: keeps what is typed within the
// control's limits, tells the document, and submits on return. It also
// keeps the page's tap (links, labels) off the widgets' own touches.
class WebView::FormInputs final : public TextFieldDelegate, public TextViewDelegate, public GestureRecognizerDelegate {
public:
    explicit FormInputs(WebView& owner)
        : m_owner(owner)
    {
    }

    // Leads from a widget to its index among the document's controls. The pointers serve as keys
    // and are not followed; buildControls clears the map together with the widgets, since a later
    // widget could be created at an old address.
    std::map<const View*, size_t> indexOf;

    // Empty for a widget that is not in the map, and when there is no document or it has too few
    // controls. A caller that gets an index can therefore use it and m_document without checking
    // either again.
    std::optional<size_t> index(const View& view) const
    {
        auto it = indexOf.find(&view);
        if (it == indexOf.end() || !m_owner.m_document || it->second >= m_owner.m_document->controls().size())
            return std::nullopt;
        return it->second;
    }

    bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        return change(field, field.text(), range, replacement, [&field](const std::string& text) { field.setText(text); });
    }
    bool shouldChangeTextInRange(TextView& view, Range range, const std::string& replacement) override
    {
        return change(view, view.text(), range, replacement, [&view](const std::string& text) { view.setText(text); });
    }
    // Edits the widget makes itself reach the document here; text that change() sets is passed on
    // there.
    void textViewDidChange(TextView& view) override
    {
        if (auto i = index(view))
            m_owner.m_document->setControlValue(*i, view.text());
    }
    // The start of editing makes room for the keyboard and scrolls to the widget; the end passes
    // no widget, which takes that room away again.
    void textFieldDidBeginEditing(TextField& field) override { m_owner.revealInput(field); }
    void textViewDidBeginEditing(TextView& view) override { m_owner.revealInput(view); }
    void textFieldDidEndEditing(TextField&) override { m_owner.revealInput(std::nullopt); }
    void textViewDidEndEditing(TextView&) override { m_owner.revealInput(std::nullopt); }
    bool shouldReceiveTouch(GestureRecognizer&, const Touch& touch) override
    {
        return touch.hitView() == m_owner.m_contentView.get();
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        // The return key submits the form the field is in (implicitly).
        if (auto i = index(field)) {
            // A negative form index marks a control outside a form, where the key does nothing.
            // submitForm gets no submitter here and looks for the form's first submit button
            // itself.
            int form = m_owner.m_document->controls()[*i].form;
            if (form >= 0)
                m_owner.submitForm(form);
        }
        return false;
    }

private:
    // An edit that would go past the control's limits keeps as much of the
    // new text as fits.
    bool change(View& input, const std::string& text, Range edited, const std::string& replacement,
        const std::function<void(const std::string&)>& setText)
    {
        // True lets the widget make the edit itself. False means it must not, either because
        // nothing fits or because the shortened text has already been set here.
        const platform::Range range { edited.location, edited.length };
        auto i = index(input);
        if (!i)
            return true;
        const auto& control = m_owner.m_document->controls()[*i];
        // The edit is tried on a copy; if capping leaves the copy unchanged, it is within both
        // limits.
        std::string result = platform::utf16Replace(text, range, replacement);
        if (WebFormSubmission::capped(result, control.maxLength, WebFormControl::kMaxValueBytes) == result)
            return true;
        // The room is what remains once the replaced range is taken out. With a maxLength of 10,
        // eight units of text and five pasted with nothing selected, restLength is 8 and room is
        // 2, so the first two pasted units go in at the cursor and the text after it is kept.
        std::string rest = platform::utf16Replace(text, range, "");
        size_t restLength = platform::utf16Length(rest);
        // Without a maxLength the replacement's byte count stands in as the limit. UTF-8 never
        // takes fewer bytes than UTF-16 takes units, so this cuts nothing and only byteRoom
        // applies.
        size_t room = control.maxLength ? (control.maxLength > restLength ? control.maxLength - restLength : 0) : replacement.size();
        size_t byteRoom = WebFormControl::kMaxValueBytes > rest.size() ? WebFormControl::kMaxValueBytes - rest.size() : 0;
        std::string part = WebFormSubmission::capped(replacement, room, byteRoom);
        if (part.empty())
            return false;
        std::string next = WebFormSubmission::capped(platform::utf16Replace(text, range, part), control.maxLength,
            WebFormControl::kMaxValueBytes);
        size_t index = *i;
        setText(next);
        // The widget's own edit is refused, so the document is told of the new text directly.
        m_owner.m_document->setControlValue(index, next);
        return false;
    }

    WebView& m_owner;
};

WebView::WebView(Rect frame)
    : View(frame)
    , m_scrollView(View::make<ScrollView>(Rect { 0, 0, frame.width(), frame.height() }))
    , m_contentView(std::make_shared<ContentView>(*this))
    , m_client(std::make_unique<platform::net::HttpClient>(""))
    , m_formInputs(std::make_shared<FormInputs>(*this))
{
    setBackgroundColor(Color::whiteColor());
    m_scrollView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_scrollView->addSubview(m_contentView);
    addSubview(m_scrollView);
    // Redirect replies come back as they are; the view follows them itself.
    platform::net::HttpResponseSerializer serializer(platform::net::HttpResponseSerializer::Kind::Data);
    // A 302 thus arrives as a success for fetch to follow, while a 404 arrives with an error set,
    // which fetch examines before deciding whether its body is a page to show.
    serializer.setAcceptableStatusCodes(200, 399);
    m_client->setResponseSerializer(serializer);
    // The recogniser sits on the content view, but its point is taken in this view's coordinates,
    // as tapLinkAt expects.
    auto tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
        tapLinkAt(recognizer.locationInView(this));
    });
    tap->setDelegate(m_formInputs);
    m_contentView->addGestureRecognizer(tap);
}

WebView::~WebView()
{
    ++m_generation;
    ++m_pageGeneration;
    // The picker is an overlay of the window and not a subview, so it would stay on the screen
    // after the view is gone.
    if (auto picker = m_selectPicker.lock())
        picker->removeFromSuperview();
    m_client.reset();
}

std::string WebView::userAgent()
{
    // Read at each call, so a changed setting takes effect with the next request.
    std::string agent = platform::UserDefaults::standard().stringForKey(kUserAgentKey);
    return agent.empty() ? kDefaultUserAgent : agent;
}

std::string WebView::currentURL() const
{
    // Empty before the first page. Only pageLaidOut changes the history, so while another page is
    // loading this still names the one shown.
    return m_historyIndex < m_history.size() ? m_history[m_historyIndex] : std::string();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) const
{
    // No script is run: these two expressions are matched as whole strings, and others give an
    // empty string.
    if (script == "document.title")
        return m_document ? m_document->title() : std::string();
    if (script == "navigator.userAgent")
        return userAgent();
    return {};
}

void WebView::loadRequest(const std::string& url)
{
    // Without a history index, pageLaidOut decides by address whether the page replaces the
    // current entry or adds one.
    navigate({ url, WebViewNavigationType::Other, std::nullopt, {} });
}

void WebView::reload()
{
    // Goes to the network even if the page's HTML is kept, because only a navigation with a
    // history index is served from m_pages.
    if (!m_history.empty())
        navigate({ currentURL(), WebViewNavigationType::Reload, std::nullopt, {} });
}

void WebView::goBack()
{
    // m_historyIndex is not moved here but in pageLaidOut, when the page is ready; a refused or
    // failed step leaves the view on its present entry.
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
    // Raised before the cancel, so that if cancelling runs the operation's callback at once, fetch
    // drops it and the delegate hears of no failure. m_pageGeneration stays as it is, so pictures
    // of the page shown still arrive.
    ++m_generation;
    if (m_operation)
        m_operation->cancel();
    m_operation.reset();
    // A page in work is let go with its process.
    m_loadingProcess.reset();
}

pid_t WebView::contentProcessId() const
{
    if (m_loadingProcess)
        return m_loadingProcess->pid();
    return m_process ? m_process->pid() : 0;
}

bool WebView::offer(const Navigation& navigation)
{
    // Without a delegate the load goes ahead. The chain is lent to requestChain() only while the
    // delegate is answering, so it can see through which addresses the request came.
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
    // While the delegate is not being asked, the chain is the shown page alone, or empty before
    // the first page.
    std::string shown = currentURL();
    return shown.empty() ? std::vector<std::string>() : std::vector<std::string> { shown };
}

void WebView::navigate(Navigation navigation)
{
    // The delegate calls below may let go of the last outside reference to the view.
    auto keep = std::static_pointer_cast<WebView>(shared_from_this());
    // A link or form starts its chain with the page it was on, which submittingOrigin later reads
    // as the page's address. Loads by the app, reloads and history steps keep the empty chain they
    // were made with.
    if (navigation.type == WebViewNavigationType::LinkClicked || navigation.type == WebViewNavigationType::FormSubmitted)
        navigation.chain = { currentURL() };
    // Asked before stopLoading, so a refusal leaves a load already under way untouched.
    if (!offer(navigation))
        return;
    stopLoading();
    if (!platform::Url(navigation.url).isWebAddress()) {
        platform::log::info("web view: not loaded (not http or https): {}", navigation.url);
        fail(platform::Error(platform::Error::kURLErrorDomain, kUnsupportedURL, "unsupported URL"));
        return;
    }
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    // The page's process starts (and loads its fonts) while the page is
    // fetched.
    m_loadingProcess = WebContentProcess::start();
    // A step back or forward shows the page kept for the entry.
    if (navigation.historyIndex && *navigation.historyIndex < m_pages.size() && m_pages[*navigation.historyIndex]) {
        std::string html = *m_pages[*navigation.historyIndex];
        showPage(navigation, m_history[*navigation.historyIndex], html);
        return;
    }
    // History steps whose HTML is no longer kept come here too and fetch the address anew.
    fetch(std::move(navigation), kMaximumRedirects);
}

std::shared_ptr<platform::net::HttpOperation> WebView::get(const std::string& url, platform::net::TransferKind kind,
    std::function<void(const std::shared_ptr<platform::net::HttpOperation>&)> done, const Navigation* navigation)
{
    auto request = platform::net::HttpRequest::get(url);
    request.setHeader("User-Agent", userAgent());
    // A page is asked for as a phone's web view asks: a service that answers
    // the app's own calls with JSON answers the page's form with a page.
    if (kind == platform::net::TransferKind::WebPage)
        request.setHeader("Accept", kPageAccept);
    // fetchImage passes no navigation, so a picture is a plain GET without body or Origin.
    if (navigation && navigation->method == "POST") {
        request.method = "POST";
        request.body = navigation->body;
        request.setHeader("Content-Type", std::string(WebFormSubmission::kFormContentType) + "; charset=UTF-8");
        // Only a form posts, and a service may refuse another site's form
        // by the page it came from.
        request.setHeader("Origin", submittingOrigin(navigation->chain, url));
    }
    // fetch has to see each redirect itself, to offer it to the delegate, extend the chain and
    // choose the method.
    request.followRedirects = false;
    // Both outcomes end in the same callback, so callers must look at the operation's error and
    // status themselves.
    auto failed = done;
    auto operation = m_client->operationWithRequest(
        std::move(request), [done](const auto& op, const platform::Json&) { done(op); },
        [failed](const auto& op, const platform::Error&) { failed(op); });
    // Set before the operation is queued, so that the limits of its kind hold from the start.
    platform::net::TransferLimits::assign(operation, kind);
    m_client->enqueue(operation);
    return operation;
}

void WebView::fetch(Navigation navigation, int redirectsLeft)
{
    // The weak reference keeps a pending request from holding the view alive. If the generation is
    // 4 at sending and a link is tapped meanwhile, stopLoading makes it 5 and the late reply is
    // dropped.
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    // get() reads through this pointer only while it builds the request; the callback works on its
    // own copy of the navigation, which outlives this call.
    const Navigation* sent = &navigation;
    m_operation = get(navigation.url, platform::net::TransferKind::WebPage, [weak, generation, navigation, redirectsLeft](const auto& op) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_generation != generation)
            return;
        self->m_operation.reset();
        if (auto error = op->error()) {
            // An error status that comes with a page shows that page, as
            // the phone's web view does; one without a page fails.
            if (op->statusCode() >= 400 && isHtml(*op) && hasContent(op->responseString())) {
                self->pageArrived(navigation, navigation.url, op->responseString());
                return;
            }
            self->fail(*error);
            return;
        }
        long status = op->statusCode();
        // Statuses from 400 up were dealt with as errors, so this is a redirect. The allowance
        // falls with each hop: started at 3, three redirects are followed with 2, 1 and 0 left,
        // and a fourth fails.
        if (status >= 300) {
            auto location = op->responseHeader("Location");
            if (!location || redirectsLeft <= 0) {
                self->fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kBadServerResponse,
                    "bad redirect"));
                return;
            }
            Navigation next = navigation;
            // Location may be relative and is resolved against the address that sent it.
            next.url = platform::joinUrl(navigation.url, *location);
            next.historyIndex.reset();
            // The address being left joins the chain, where the delegate and submittingOrigin find
            // it.
            next.chain.push_back(navigation.url);
            // A redirect answering a POST is followed with a GET, but for
            // the two that keep the method.
            if (status != 307 && status != 308) {
                next.method = "GET";
                next.body.clear();
            }
            // Each hop is put to the delegate like a first request. By now webViewDidStartLoad has
            // been sent, so a refusal is told as a failure, whereas navigate just returns.
            if (!self->offer(next)) {
                self->fail(platform::Error(kErrorDomain, kFrameLoadInterrupted, "Frame load interrupted"));
                return;
            }
            if (!platform::Url(next.url).isWebAddress()) {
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
    }, sent);
}

void WebView::pageArrived(const Navigation& navigation, const std::string& finalUrl, const std::string& html)
{
    // The page goes to its process as it came (within the transfer bound):
    // reading and bounding it is the process's work, never the main loop's.
    showPage(navigation, finalUrl, html);
}

void WebView::showPage(const Navigation& navigation, const std::string& finalUrl, const std::string& html)
{
    // Laid out in a process of its own; the view stays loading until it
    // answers.
    if (!m_loadingProcess)
        m_loadingProcess = WebContentProcess::start();
    if (!m_loadingProcess) {
        fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode, "page not laid out"));
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_generation;
    // Whole points and at least 1, so that a view without a size can still be laid out: 375.5
    // gives 375 and 0 gives 1. The width asked for is remembered because the view may be resized
    // before the answer comes.
    const double width = m_requestedWidth = std::max(1.0, std::floor(bounds().width()));
    auto request = WebContentRequest::page(finalUrl, html, WebContentRequest::configuredMaxText(), width,
        std::max(0.0, bounds().height()));
    // The HTML travels with the callback because pageLaidOut keeps it for the history entry.
    m_loadingProcess->send(request, [weak, generation, navigation, finalUrl, html](std::optional<WebPageLayout> layout) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_generation == generation && self->m_loadingProcess)
            self->pageLaidOut(navigation, finalUrl, html, std::move(layout));
    });
}

void WebView::pageLaidOut(const Navigation& navigation, const std::string& finalUrl, const std::string& html,
    std::optional<WebPageLayout> layout)
{
    auto keep = std::static_pointer_cast<WebView>(shared_from_this());
    // A first layout must bring the forms, since later layouts leave them alone. One without them
    // is treated like a process that gave no answer.
    if (!layout || !layout->forms) {
        m_loadingProcess.reset();
        platform::log::warn("web view: page's web-content process failed, not shown: {}", finalUrl);
        fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode, "page not laid out"));
        return;
    }
    if (layout->overBudget) {
        // Styling it passed its bound: told as a page that cannot be
        // shown, the page shown before (if any) staying.
        m_loadingProcess.reset();
        platform::log::warn("web view: page's style sheets over the matching budget, not shown: {}", finalUrl);
        fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode, "page too costly to show"));
        return;
    }
    if (const auto& b = layout->bounded; b.cut || b.elements || b.text || b.flattened)
        platform::log::warn("web view: page shown as its process bounded it (cut {}, at its elements {}, at its text {}, "
                            "{} elements flattened): {}", b.cut, b.elements, b.text, b.flattened, finalUrl);
    // From here on the new page replaces the old. Raising m_pageGeneration outdates the old page's
    // pictures and layout requests, and the flags and arrived sizes start afresh, so nothing left
    // from the old page is sent to the new process.
    m_layoutWidth = m_requestedWidth;
    ++m_pageGeneration;
    m_process = std::move(m_loadingProcess);
    m_layoutScheduled = m_layoutInFlight = m_layoutWanted = false;
    m_arrivedSizes.clear();
    m_imageBudget = ImageMemoryBudget(); // the configured budget, for this page
    m_document = std::make_unique<WebPage>(std::move(*layout));
    m_toldOverBudget = false;
    // Needs the new document and the new generation, which fetchImage records for its callbacks.
    fetchNewPictures();
    // A history step moves to its entry. A page at the address already current, such as a reload,
    // reuses that entry and keeps those after it. Otherwise the entries after the current one are
    // dropped and the page is added.
    if (navigation.historyIndex && *navigation.historyIndex < m_history.size()) {
        m_historyIndex = *navigation.historyIndex;
        m_history[m_historyIndex] = finalUrl;
    } else if (!m_history.empty() && (m_history[m_historyIndex] == finalUrl || m_history[m_historyIndex] == navigation.url)) {
        m_history[m_historyIndex] = finalUrl;
    } else {
        // With entries a, b, c and b current, the resize leaves a, b; adding d gives a, b, d and
        // index 2.
        if (!m_history.empty())
            m_history.resize(m_historyIndex + 1);
        m_history.push_back(finalUrl);
        m_historyIndex = m_history.size() - 1;
    }
    // The page is kept for its entry; the kept pages farthest from the one
    // shown go first.
    m_pages.resize(m_history.size());
    // m_pages runs parallel to m_history. After entries were cut and one added, this place can
    // still hold the HTML of a dropped entry, so it is overwritten.
    m_pages[m_historyIndex] = html;
    for (size_t kept = size_t(std::count_if(m_pages.begin(), m_pages.end(), [](const auto& p) { return p.has_value(); }));
         kept > kCachedPages; --kept) {
        size_t farthest = 0, distance = 0;
        for (size_t i = 0; i < m_pages.size(); ++i) {
            size_t d = i > m_historyIndex ? i - m_historyIndex : m_historyIndex - i;
            // On a tie the later entry is taken: with entry 2 shown and pages 0 and 4 both kept, 4
            // goes first. The shown page has distance 0 and is passed over as long as another page
            // is kept.
            if (m_pages[i] && d >= distance)
                farthest = i, distance = d;
        }
        // Only the HTML goes; the address stays in m_history.
        m_pages[farthest].reset();
    }
    // The widgets must exist before updateContentSize, which ends by placing them.
    buildControls();
    updateContentSize();
    m_scrollView->setContentOffset({ 0, 0 });
    // Comes last, when history, document and widgets agree, as the delegate may start another load
    // from this call.
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::fail(const platform::Error& error)
{
    // A load that failed leaves no page in work.
    m_loadingProcess.reset();
    platform::log::info("web view: load failed ({} {})", error.domain, error.code);
    // The document, history and widgets are untouched, so a page shown before stays. The process
    // was let go before this call, so that a load the delegate starts from here keeps its own.
    if (auto d = delegate())
        d->webViewDidFailLoadWithError(*this, error);
}

void WebView::fetchNewPictures()
{
    // takeNewPictures hands out an address once per page, so calling this after a layout fetches
    // only the pictures that layout added.
    if (m_document)
        for (const auto& url : m_document->takeNewPictures())
            fetchImage(url);
}

void WebView::fetchImage(const std::string& url)
{
    std::weak_ptr<View> weak = weak_from_this();
    // Tied to the page and not to the load: a new navigation raises only m_generation at first,
    // and the shown page goes on receiving pictures until another takes its place.
    uint64_t generation = m_pageGeneration;
    get(url, platform::net::TransferKind::Picture, [weak, generation, url](const auto& op) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || self->m_pageGeneration != generation || !self->m_document)
            return;
        if (op->error() || op->statusCode() >= 300) {
            self->showImage(url, nullptr);
            return;
        }
        // Decoded on a worker, scaled to the screen as it is decoded.
        // Counted until the picture is shown or its task dropped.
        auto counted = picturesDecoding().begin();
        // The worker gets its own copy of the bytes and touches nothing of the view. The result
        // goes back to the main loop, where the page is checked again because it may have changed
        // during the decoding.
        platform::DispatchQueue::global().async([weak, generation, url, counted, body = op->responseString()] {
            std::shared_ptr<Image> image = ImageDecoder::decode(body, 1, ImageDecoder::screenPixelSide());
            platform::RunLoop::main().post([weak, generation, url, image, counted] {
                auto self = std::static_pointer_cast<WebView>(weak.lock());
                if (self && self->m_pageGeneration == generation && self->m_document)
                    self->showImage(url, image);
            });
        });
    });
}

void WebView::showImage(const std::string& url, std::shared_ptr<Image> image)
{
    // A picture that failed changes nothing of the layout.
    if (!image)
        return;
    // Its room is laid out whether its pixels are kept or not.
    m_arrivedSizes[url] = image->size();
    // The answer lists the pictures that must go to make room, or is empty as an optional when
    // this one cannot be kept. Room is made before the new pixels are set.
    auto released = m_imageBudget.admit(url, ImageMemoryBudget::costOf(*image));
    if (!released) {
        platform::log::warn("web view: picture over the page's memory budget not shown: {}", url);
    } else {
        for (auto& old : *released)
            m_document->releaseImage(old);
        m_document->setImage(url, std::move(image));
    }
    // Pictures that arrive together make one layout.
    scheduleLayout();
}

void WebView::layoutSubviews()
{
    // Only the width matters here. Both sides are whole points, so going from 375.2 to 375.8 asks
    // for nothing.
    if (m_document && m_layoutWidth != std::max(1.0, std::floor(bounds().width())))
        scheduleLayout();
}

void WebView::scheduleLayout()
{
    // Set even when the method then returns: a request already posted covers this wish too, and if
    // a layout is in flight, layoutArrived sees the flag and schedules another. Five pictures
    // shown in one turn of the loop thus give a single post.
    m_layoutWanted = true;
    if (m_layoutScheduled || m_layoutInFlight || !m_process)
        return;
    // Asked once the loop has run what is due now (pictures decoded
    // together arrive together).
    m_layoutScheduled = true;
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_pageGeneration;
    platform::RunLoop::main().post([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_pageGeneration == generation) {
            self->m_layoutScheduled = false;
            self->requestLayout();
        }
    });
}

void WebView::requestLayout()
{
    if (!m_layoutWanted || m_layoutInFlight || !m_process || !m_document)
        return;
    // Cleared before sending. A picture that arrives while the process works sets the flag again
    // and is noted in the emptied m_arrivedSizes, to go with the next request.
    m_layoutWanted = false;
    m_layoutInFlight = true;
    std::vector<std::pair<std::string, Size>> pictures(m_arrivedSizes.begin(), m_arrivedSizes.end());
    m_arrivedSizes.clear();
    m_requestedWidth = std::max(1.0, std::floor(bounds().width()));
    auto request = WebContentRequest::layout(m_requestedWidth, std::max(0.0, bounds().height()), std::move(pictures));
    std::weak_ptr<View> weak = weak_from_this();
    uint64_t generation = m_pageGeneration;
    m_process->send(request, [weak, generation](std::optional<WebPageLayout> layout) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_pageGeneration == generation)
            self->layoutArrived(std::move(layout));
    });
}

void WebView::layoutArrived(std::optional<WebPageLayout> layout)
{
    m_layoutInFlight = false;
    if (!layout || layout->overBudget) {
        // The page's process failed or passed its bound laying it out
        // again: the layout shown stays, told once as a failed load.
        if (!layout)
            m_process.reset();
        // pageLaidOut resets the flag, so the failure is told once per page. Without m_process,
        // scheduleLayout asks no more; after an answer over budget the process stays, and a new
        // width may ask again.
        if (!m_toldOverBudget) {
            m_toldOverBudget = true;
            platform::log::warn("web view: page's layout failed: {}", m_document->url());
            fail(platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode, "page too costly to show"));
        }
        return;
    }
    // This is the width asked for, not the present one, so a resize during the work shows up in
    // the comparison below and leads to another layout.
    m_layoutWidth = m_requestedWidth;
    m_document->setLayout(std::move(*layout));
    fetchNewPictures();
    updateContentSize();
    if (m_layoutWanted || m_layoutWidth != std::max(1.0, std::floor(bounds().width())))
        scheduleLayout();
}

void WebView::updateContentSize()
{
    if (!m_document)
        return;
    const double height = m_document->height();
    // The content view stays at least 1 point high, while the scroll view gets the document's own
    // height.
    m_contentView->setFrame({ 0, 0, bounds().width(), std::max(height, 1.0) });
    m_scrollView->setContentSize({ bounds().width(), height });
    m_contentView->setNeedsDisplay();
    placeControls();
}

std::optional<Rect> WebView::frameOfLink(const std::string& url) const
{
    if (!m_document)
        return std::nullopt;
    auto frame = m_document->frameOfLink(url);
    if (!frame)
        return std::nullopt;
    // The document answers in page coordinates; the conversion takes the scroll position into
    // account.
    return m_contentView->convertRectTo(*frame, this);
}

bool WebView::tapLinkAt(Point point)
{
    // True means that a label or a link took the tap; merely ending the editing does not count.
    if (!m_document)
        return false;
    Point inPage = m_contentView->convertPointFrom(point, this);
    // A tap on a control's widget is the widget's; one on a label is its
    // control's.
    if (auto hit = m_contentView->hitTest(inPage); hit && hit != m_contentView.get())
        return false;
    // Labels come before the end of editing below, which would otherwise take the focus away from
    // the field that controlTapped has just given it to.
    if (auto target = m_document->labelTargetAt(inPage)) {
        controlTapped(*target);
        return true;
    }
    // A tap on the page beside the fields ends editing: the keyboard goes.
    if (auto responder = View::currentFirstResponder(); responder && responder->isDescendantOf(this))
        responder->resignFirstResponder();
    auto url = m_document->linkAt(inPage);
    if (!url)
        return false;
    navigate({ *url, WebViewNavigationType::LinkClicked, std::nullopt, {} });
    return true;
}

std::shared_ptr<View> WebView::selectPicker() const
{
    // A closed picker may still be held somewhere, so an open one is told by its having a
    // superview.
    auto picker = m_selectPicker.lock();
    return picker && picker->superview() ? picker : nullptr;
}

std::shared_ptr<View> WebView::controlView(size_t index) const
{
    return index < m_controlViews.size() ? m_controlViews[index] : nullptr;
}

void WebView::buildControls()
{
    // The old widgets, their map entries and an open picker go first, because their indexes refer
    // to the previous document's controls.
    for (auto& view : m_controlViews)
        if (view)
            view->removeFromSuperview();
    m_controlViews.clear();
    m_formInputs->indexOf.clear();
    if (auto picker = m_selectPicker.lock())
        picker->removeFromSuperview();
    if (!m_document)
        return;
    std::weak_ptr<View> weak = weak_from_this();
    // The handlers hold the view weakly, so a widget that outlives it does nothing.
    auto owner = [weak] { return std::static_pointer_cast<WebView>(weak.lock()); };
    WebFormControls::Handlers handlers;
    handlers.fieldDelegate = m_formInputs;
    handlers.textDelegate = m_formInputs;
    handlers.textChanged = [owner](size_t i, const std::string& text) {
        if (auto self = owner(); self && self->m_document)
            self->m_document->setControlValue(i, text);
    };
    handlers.tapped = [owner](size_t i) {
        if (auto self = owner())
            self->controlTapped(i);
    };
    const auto& controls = m_document->controls();
    // No control reaches past the page's width, nor the page past the screen's.
    const double widest = std::max(bounds().width(), Screen::main().bounds().width());
    for (size_t i = 0; i < controls.size(); ++i) {
        std::shared_ptr<View> view = WebFormControls::make(controls[i], i, handlers, widest);
        if (view) {
            m_contentView->addSubview(view);
            m_formInputs->indexOf[view.get()] = i;
        }
        // A control without a widget gets a null entry, so that positions here match the
        // document's indexes. The entry must be in place before refreshControl, which finds the
        // widget through it.
        m_controlViews.push_back(view);
        if (view)
            refreshControl(i);
    }
}

void WebView::refreshControl(size_t index)
{
    auto view = controlView(index);
    if (!view || !m_document)
        return;
    // Callers change the document first and then call this, so the widget follows the document's
    // state.
    WebFormControls::refresh(*view, m_document->controls()[index]);
}

void WebView::placeControls()
{
    if (!m_document)
        return;
    for (size_t i = 0; i < m_controlViews.size(); ++i) {
        auto& view = m_controlViews[i];
        if (!view)
            continue;
        // A control without a box is hidden but keeps its widget, as a later layout may give it
        // one.
        auto frame = m_document->frameOfControl(i);
        view->setHidden(!frame);
        if (frame)
            WebFormControls::place(*view, m_document->controls()[i], *frame);
    }
}

void WebView::controlTapped(size_t index)
{
    if (!m_document || index >= m_document->controls().size())
        return;
    const auto& c = m_document->controls()[index];
    if (c.disabled)
        return;
    auto view = controlView(index);
    switch (c.kind) {
    case WebFormControl::Kind::Text:
    case WebFormControl::Kind::TextArea:
        if (view && !c.readOnly)
            view->becomeFirstResponder();
        break;
    case WebFormControl::Kind::Checkbox:
        m_document->setControlChecked(index, !c.checked);
        refreshControl(index);
        break;
    case WebFormControl::Kind::Radio:
        m_document->setControlChecked(index, true);
        // Choosing one radio button can clear another, so all radio widgets are refreshed,
        // whatever their group.
        for (size_t i = 0; i < m_controlViews.size(); ++i)
            if (m_document->controls()[i].kind == WebFormControl::Kind::Radio)
                refreshControl(i);
        break;
    case WebFormControl::Kind::Select: {
        if (c.options.empty() || !window())
            break;
        // The keyboard and an earlier picker would share the bottom of the window with the new
        // one.
        if (auto responder = View::currentFirstResponder())
            responder->resignFirstResponder();
        if (auto open = m_selectPicker.lock())
            open->removeFromSuperview();
        std::vector<std::string> texts;
        for (const auto& option : c.options)
            texts.push_back(option.text);
        std::weak_ptr<View> weak = weak_from_this();
        // Picks count only until stopLoading next runs, as it does when another page is asked for;
        // the index means nothing in another document.
        uint64_t generation = m_generation;
        auto picker = View::make<WebSelectPicker>(texts, c.selected, [weak, generation, index](int row) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->m_generation != generation || !self->m_document)
                return;
            self->m_document->selectOption(index, row);
            self->refreshControl(index);
        });
        picker->showInWindow(*window());
        m_selectPicker = picker;
        break;
    }
    case WebFormControl::Kind::Submit:
        // The button's own index goes along, so that it is the submitter even if the form has an
        // earlier submit button.
        if (c.form >= 0)
            submitForm(c.form, index);
        break;
    case WebFormControl::Kind::Button:
    case WebFormControl::Kind::Hidden:
        break;
    }
}

void WebView::revealInput(std::optional<std::reference_wrapper<const View>> input)
{
    // While a field is edited, the part of the page under the keyboard is
    // room to scroll into, and the field is scrolled above the keyboard.
    EdgeInsets inset = m_scrollView->contentInset();
    double covered = 0;
    if (input && window()) {
        Rect inWindow = convertRectTo(bounds(), nullptr);
        // The height the keyboard hides. With the view from 64 to 667 in the window and the
        // keyboard's top at 451, covered is 216, and 387 of the 603 points stay visible. A
        // keyboard top below the view gives a negative difference, clamped to 0.
        covered = std::clamp(inWindow.maxY() - Keyboard::shownFrame().minY(), 0.0, bounds().height());
    }
    // Without an input this is 0, which removes the extra room when editing ends.
    inset.bottom = covered;
    m_scrollView->setContentInset(inset);
    if (!input)
        return;
    const View& view = input->get();
    Rect field = view.convertRectTo(view.bounds(), m_contentView.get());
    const double top = m_scrollView->contentOffset().y, visible = bounds().height() - covered;
    // The form's button that sends what is typed comes into sight with the
    // field when both fit above the keyboard: she sees where to go next.
    if (auto submit = submitBelow(view)) {
        // The 16 is a margin of 8 above and below. A field from 300 to 340 and a button from 380
        // to 424 span 124 points, 140 with margins, which fits in 387; when they do not fit, only
        // the field is brought into sight.
        Rect both = field.unionWith(*submit);
        if (both.height() + 16 <= visible)
            field = both;
    }
    // Scrolls no further than needed. A field ending at 500 with 387 points visible gives 500 + 8
    // - 387 = 121. A field above the top edge is put 8 points below it, and one in sight stays
    // put.
    if (field.maxY() + 8 > top + visible)
        m_scrollView->setContentOffset({ 0, field.maxY() + 8 - visible });
    else if (field.minY() < top)
        m_scrollView->setContentOffset({ 0, std::max(0.0, field.minY() - 8) });
}

std::optional<Rect> WebView::submitBelow(const View& input) const
{
    // An index also vouches for m_document, which is used below without a check.
    auto index = m_formInputs->index(input);
    if (!index)
        return std::nullopt;
    const auto& controls = m_document->controls();
    const int form = controls[*index].form;
    auto field = m_document->frameOfControl(*index);
    if (form < 0 || !field)
        return std::nullopt;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].form != form || controls[i].kind != WebFormControl::Kind::Submit)
            continue;
        // Takes the first submit button in document order whose top is not above the field's.
        if (auto frame = m_document->frameOfControl(i); frame && frame->minY() >= field->minY())
            return frame;
    }
    return std::nullopt;
}

bool WebView::submitForm(int form, std::optional<size_t> submitter)
{
    // The method returns true once the form is handed to navigate, even if the delegate then
    // refuses it.
    if (!m_document || form < 0 || size_t(form) >= m_document->formCount())
        return false;
    const auto& controls = m_document->controls();
    // A form without a submit button leaves the submitter empty and still goes on.
    if (!submitter) {
        // The return key submits as the form's first submit button would;
        // a form whose first one is disabled is not submitted so.
        for (size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].form == form && controls[i].kind == WebFormControl::Kind::Submit) {
                if (controls[i].disabled)
                    return false;
                submitter = i;
                break;
            }
        }
    }
    if (auto missing = m_document->firstMissingRequired(form)) {
        // The empty control comes into sight and takes the focus (a text one).
        if (auto frame = m_document->frameOfControl(*missing)) {
            // The control is put 40 points below the top edge as far as the page can scroll. With
            // 1000 points of content in a view of 600, most is 400, so a control at 700 asks for
            // 660 and gets 400.
            double most = std::max(0.0, m_scrollView->contentSize().height - m_scrollView->bounds().height());
            m_scrollView->setContentOffset({ 0, std::clamp(frame->y() - 40, 0.0, most) });
        }
        if (auto view = controlView(*missing); view && controls[*missing].isTextEntry())
            view->becomeFirstResponder();
        return false;
    }
    auto submission = m_document->submission(form, submitter);
    // Ends before the focus is given up and without telling the delegate.
    if (submission.refused == WebForms::Submission::Refused::NotAWebAddress)
        return false;
    if (auto responder = View::currentFirstResponder(); responder && responder->isDescendantOf(this))
        responder->resignFirstResponder();
    if (submission.refused == WebForms::Submission::Refused::TooLarge) {
        fail(platform::Error(platform::Error::kURLErrorDomain, kDataLengthExceedsMaximum, "form too large"));
        return false;
    }
    // The chain stays empty here because navigate fills in the shown page's address for a
    // submitted form.
    Navigation navigation { submission.url, WebViewNavigationType::FormSubmitted, std::nullopt, {} };
    navigation.method = submission.method;
    navigation.body = submission.body;
    navigate(std::move(navigation));
    return true;
}

} // namespace ui
