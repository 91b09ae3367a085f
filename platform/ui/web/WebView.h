#pragma once
// ui::WebView: the platform's web view, showing one page at a time with its
// history. Pages and their pictures are fetched through platform/net (http
// and https only, with the user agent below) and shown inside a scroll
// view.
//
// Each page is parsed, styled and laid out in a web-content process of its
// own (WebContentProcess, running WebDocument), never on the app's main
// loop: the view sends the page, and the process hands back what to draw
// and where the links and controls lie (WebPageLayout), which the view
// draws and answers taps with (WebPage). While a page is in work the view
// is loading (isLoading(), the delegate told of the start and not yet of
// the end) and everything else of the app goes on. A process that ends,
// crashes, passes its limits or answers nonsense is told as a failed load
// (kCannotDecode, as a page too costly to style), the page shown before
// staying; the process of a page goes with its page, its view and the app.
// Pictures are fetched and decoded here and their sizes handed to the
// page's process: arrivals are gathered into one new layout at a time, at
// most one each kPictureLayoutInterval; a picture whose box the page sized
// is drawn in it without one, and once the process spent its CPU for
// pictures, later ones are drawn in the boxes they have.
//
// Every load the view is about to start is first offered to the delegate's
// shouldStartLoadWithRequest: the first load, a tapped link, a step back or
// forward and each redirect target (redirects are followed here, one at a
// time, not inside the HTTP library). An address that is not http or https
// is never loaded: the delegate hears of it and the load fails. Then
// didStartLoad; once the page has arrived, been parsed and laid out,
// didFinishLoad; a failure (no connection, a status outside 200..299
// without a page in its reply, a reply that is not HTML) calls
// didFailLoadWithError and leaves the page that was shown before (an error
// status whose reply is a page shows that page, as the phone's web view
// does). A new load cancels one still running, which then tells nothing.
//
// History: a load of another address than the current one adds an entry
// (dropping those ahead of it); loading the current address again (a
// reload) replaces it; back and forward move within the list once the page
// has arrived.
//
// Who asked for a load: while the delegate is asked about a load,
// requestChain() names the addresses that led to it, first to last: the
// page a link was tapped on (none for a load the app started, a reload or
// a step back or forward), then each address that answered with a
// redirect. A delegate judges every hop by them.
//
// Limits: a page is taken in up to the web-page transfer limit and its
// HTML bounded by HtmlLimiter before it is laid out (its text to the
// configured "limit_web_page_text", its form controls to kMaxControls, so
// that a widget is made for each control the page keeps). A page whose
// styling passes its WebMatchBudget, or whose process passes its limits,
// fails to load as a reply that is no page does (kCannotDecode), the page
// shown before staying; the pictures it asked for are not fetched. Pictures are decoded
// on a worker, no larger than the screen's pixels on their longer side,
// and the page holds their pixels within an ImageMemoryBudget: the oldest
// are let go first and keep their room, empty.
//
// User agent: the setting "UserAgent" (a registered default counts) when
// it is set, else kDefaultUserAgent; read at each request.
//
// Forms: the page's controls are the platform's widgets, placed in the
// boxes the layout made for them (WebDocument): text fields (the number pad
// for "number" and "tel"), text views for textareas, buttons for buttons,
// ticks and radios, and a select opens WebSelectPicker. A form is submitted
// by one of its submit buttons or by the return key in one of its text
// fields: a required control left empty stops it and takes the focus (a
// focused field is scrolled above the keyboard, with its form's submit
// button below it when both fit there; a tap on the page beside the
// controls ends editing); otherwise the result loads as a link does (offered to the delegate as
// FormSubmitted, only http and https, the same limits, redirects judged by
// the addresses that issued them), as a GET with the form's query or a
// POST of its body (WebFormSubmission). A POST names the origin of the
// page it came from ("Origin", as browsers send it, "null" after a
// redirect from a third origin to another). A redirect answering a POST is
// followed with a GET (307 and 308 keep the POST).
//
// History keeps the pages it showed (up to kCachedPages of them): a step
// back or forward shows the kept page without asking the server again, so
// going back over a POST never sends it twice.
//
// Differences from the platform: no scripts. Evaluating a script answers
// only "document.title" and "navigator.userAgent" (exactly those texts);
// anything else gives "". No multipart forms or file inputs, no zoom, no
// data detectors beyond the page's own links (the property is kept for
// callers).
#include "platform/foundation/Error.h"
#include "platform/net/TransferLimits.h"
#include "platform/ui/core/View.h"
#include "platform/ui/images/ImageMemoryBudget.h"
#include "platform/ui/lists/ScrollView.h"

#include <cstdint>
#include <sys/types.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class HttpClient;
class HttpOperation;
} // namespace platform::net

namespace ui {

class WebContentProcess;
class WebPage;
struct WebPageLayout;
class WebView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

namespace DataDetectorTypes {
constexpr unsigned None = 0;
constexpr unsigned PhoneNumber = 1u << 0;
constexpr unsigned Link = 1u << 1;
constexpr unsigned Address = 1u << 2;
constexpr unsigned CalendarEvent = 1u << 3;
constexpr unsigned All = ~0u;
} // namespace DataDetectorTypes

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView& webView, const std::string& url, WebViewNavigationType type)
    {
        (void)webView, (void)url, (void)type;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFailLoadWithError(WebView& webView, const platform::Error& error) { (void)webView, (void)error; }
};

class WebView : public View {
public:
    static constexpr const char* kUserAgentKey = "UserAgent";
    static constexpr const char* kDefaultUserAgent
        = "Mozilla/5.0 (iPhone; CPU iPhone OS 9_0 like Mac OS X) AppleWebKit/601.1.46 (KHTML, like Gecko) Mobile/13A344";
    static constexpr const char* kPageAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    static constexpr const char* kErrorDomain = "WebKitErrorDomain";
    static constexpr long kFrameLoadInterrupted = 102; // a redirect the delegate refused
    static constexpr long kUnsupportedURL = -1002;     // in NSURLErrorDomain
    static constexpr int kMaximumRedirects = 10;
    static constexpr long kDataLengthExceedsMaximum = -1103; // a form too large to send
    static constexpr size_t kCachedPages = 8;
    // Pictures that arrive one after another make at most a layout this
    // often (a picture whose box the page sized makes none).
    static constexpr double kPictureLayoutInterval = 0.5;

    explicit WebView(Rect frame = {});
    ~WebView() override;

    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ScrollView>& scrollView() const { return m_scrollView; }
    unsigned dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(unsigned types) { m_dataDetectorTypes = types; }

    void loadRequest(const std::string& url);
    void reload();
    void stopLoading();
    bool isLoading() const { return m_operation || m_loadingProcess; }
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < m_history.size(); }
    void goBack();
    void goForward();

    // The page shown ("" before the first page arrived).
    std::string currentURL() const;
    const std::vector<std::string>& history() const { return m_history; }
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script) const;
    // The addresses that led to the load being offered to the delegate.
    // Asked while the view is not offering a load (the delegate called by
    // someone else), a load counts as a link of the page shown.
    std::vector<std::string> requestChain() const;
    // Pictures of any web view that arrived and are still being decoded.
    static size_t pendingPictureCount();
    // The pictures' pixels the shown page holds.
    const ImageMemoryBudget& imageBudget() const { return m_imageBudget; }

    // The user agent requests are sent with now.
    static std::string userAgent();

    // The shown page (null before the first page was laid out).
    WebPage* document() const { return m_document.get(); }
    // The web-content process of the page in work, else of the page shown
    // (tests end it); 0 when none.
    pid_t contentProcessId() const;
    // Where a link of the page lies, in this view's coordinates (tests tap it).
    std::optional<Rect> frameOfLink(const std::string& url) const;
    // Follows the link at a point of this view, as a tap does.
    bool tapLinkAt(Point point);

    // The widget showing a form control of the page (null for a hidden
    // one), by the control's index in document()->controls().
    std::shared_ptr<View> controlView(size_t index) const;
    // The select picker while it is open.
    std::shared_ptr<View> selectPicker() const;
    // Submits a form of the page as its submit button `submitter` does
    // (none: the return key in one of its fields). False when nothing is
    // sent (a required control empty, an action refused).
    bool submitForm(int form, std::optional<size_t> submitter = std::nullopt);

    std::string className() const override { return "WebView"; }

protected:
    void layoutSubviews() override;

private:
    class ContentView;
    class FormInputs;
    friend class FormInputs;
    struct Navigation {
        Navigation(std::string url, WebViewNavigationType type, std::optional<size_t> historyIndex = std::nullopt,
            std::vector<std::string> chain = {})
            : url(std::move(url)), type(type), historyIndex(historyIndex), chain(std::move(chain))
        {
        }
        std::string url;
        WebViewNavigationType type;
        std::optional<size_t> historyIndex; // a step back or forward to this entry
        std::vector<std::string> chain;     // the addresses that led here
        std::string method = "GET";
        std::string body;                   // of a POST
    };

    void navigate(Navigation navigation);
    bool offer(const Navigation& navigation);
    void fetch(Navigation navigation, int redirectsLeft);
    void pageArrived(const Navigation& navigation, const std::string& finalUrl, const std::string& html);
    void fail(const platform::Error& error);
    void fetchImage(const std::string& url);
    void showImage(const std::string& url, std::shared_ptr<Image> image);
    void updateContentSize();
    // Lays the shown page out again (gathered: one request at a time).
    void scheduleLayout();
    void requestLayout();
    void layoutArrived(std::optional<WebPageLayout> layout);
    void pageLaidOut(const Navigation& navigation, const std::string& finalUrl, const std::string& html,
        std::optional<WebPageLayout> layout);
    void fetchNewPictures();
    std::shared_ptr<platform::net::HttpOperation> get(const std::string& url, platform::net::TransferKind kind,
        std::function<void(const std::shared_ptr<platform::net::HttpOperation>&)> done, const Navigation* navigation = nullptr);
    void buildControls();
    void placeControls();
    void refreshControl(size_t index);
    void controlTapped(size_t index);
    void revealInput(std::optional<std::reference_wrapper<const View>> input);
    // In the page: the first submit button of the field's form from the
    // field's line on, if any.
    std::optional<Rect> submitBelow(const View& input) const;
    void showPage(const Navigation& navigation, const std::string& finalUrl, const std::string& html);

    std::weak_ptr<WebViewDelegate> m_delegate;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<ContentView> m_contentView;
    std::unique_ptr<WebPage> m_document;
    std::unique_ptr<WebContentProcess> m_process;        // the shown page's
    std::unique_ptr<WebContentProcess> m_loadingProcess; // the page in work's
    bool m_toldOverBudget = false; // the page shown failed in a later layout, told once
    double m_layoutWidth = 0;      // the width the shown page was laid out for
    double m_requestedWidth = 0;   // the width of the last page or layout asked for
    bool m_layoutScheduled = false, m_layoutInFlight = false, m_layoutWanted = false;
    double m_lastLayoutAsked = -1e9; // on the run loop's clock
    std::map<std::string, Size> m_arrivedSizes; // pictures arrived since the last layout asked
    std::unique_ptr<platform::net::HttpClient> m_client;
    std::shared_ptr<platform::net::HttpOperation> m_operation;
    std::vector<std::string> m_history;
    std::vector<std::optional<std::string>> m_pages; // the HTML each history entry showed, when kept
    std::vector<std::shared_ptr<View>> m_controlViews;
    std::shared_ptr<FormInputs> m_formInputs;
    std::weak_ptr<View> m_selectPicker;
    size_t m_historyIndex = 0;
    unsigned m_dataDetectorTypes = DataDetectorTypes::PhoneNumber;
    std::optional<std::vector<std::string>> m_requestChain; // set while a load is offered
    ImageMemoryBudget m_imageBudget;
    uint64_t m_generation = 0; // bumped by every load, so late replies of older ones are dropped
    uint64_t m_pageGeneration = 0; // bumped by every page shown, so late layouts of older ones are dropped
};

} // namespace ui
