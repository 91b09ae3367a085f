/*
 * Shows a web page under the app's title bar, with back, close and share buttons, a spinner and a
 * failure view that offers a retry. Loading starts from m_url, and the web view then reports back
 * through the delegate methods, which decide whether an address loads, goes to the app's address
 * handler or goes to the start block. Sharing sends the same m_url after the sign-in items are
 * taken out. The list of own hosts serves both sides: it decides which addresses are stripped and
 * which pages may hand over app addresses.
 */
#include "frame/widgets/ZAVOBaseWebViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/sdk/WXApi.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/navigation/NavigationController.h"
#include "service/social/ZAVOQQHTTPClient.h"
#include "service/social/ZAVOShareLinks.h"
#include "service/social/ZAVOWeiboHTTPClient.h"
#include "service/system/SysConfig.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

constexpr const char* kAppScheme = "zavo://";

bool beginsWith(const std::string& text, std::string_view prefix)
{
    // Searching backwards from position 0 can match only at the start, so the rest of a long
    // address is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// A pattern is usable when it compiles and has a group to capture; one that
// is not is logged once.
std::optional<platform::Regex> usablePattern(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    auto regex = platform::Regex::make(text, platform::Regex::CaseInsensitive);
    // detailAddress reads group 1, so a pattern without a group is refused here even though it
    // compiles.
    if (regex && regex->numberOfCaptureGroups() >= 1)
        return regex;
    // The set lives as long as the process and is shared by every page, hence the mutex. insert
    // reports true just the first time a text is added, which keeps a bad pattern from logging on
    // each link.
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard lock(mutex);
    if (logged.insert(text).second)
        platform::log::warn("showDetailPatternInPage is not usable (invalid or without a capture group): {}", text);
    return std::nullopt;
}

// An address that cannot be parsed gives an empty host, which ownHosts leaves out of its list.
std::string hostOf(const std::string& url)
{
    platform::Url parsed(url);
    return parsed.isValid() ? parsed.host() : std::string();
}

} // namespace

ZAVOBaseWebViewController::ZAVOBaseWebViewController() = default;

ZAVOBaseWebViewController::ZAVOBaseWebViewController(std::string url, std::optional<std::string> titleString)
    : m_url(std::move(url))
    , m_titleString(std::move(titleString))
{
}

ZAVOBaseWebViewController::~ZAVOBaseWebViewController()
{
    // The web view is null when the view was never loaded. Delegates are detached before the load
    // is stopped, so stopping cannot call back into a page that is being destroyed.
    if (m_webView) {
        m_webView->setDelegate({});
        m_webView->scrollView()->setDelegate({});
        m_webView->stopLoading();
    }
}

void ZAVOBaseWebViewController::viewDidLoad()
{
    const ui::Rect screen = ui::Screen::main().bounds();
    view()->setFrame(screen);
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(m_titleString.value_or(""));

    const double top = platform::DeviceProfile::current().systemVersionNumber() < 7.0 ? 44 : 64;
    // The height is the screen's less 64 with either top. On a 568-point screen with top 64, the
    // web view is 504 points high and ends at the bottom edge.
    m_webView = ui::View::make<ui::WebView>(ui::Rect { 0, top, screen.width(), screen.height() - 64 });
    m_webView->setDataDetectorTypes(ui::DataDetectorTypes::Link);
    // This pointer shares ownership with the controller but points at its delegate part, so no
    // second owner count is created for the same object.
    m_webView->setDelegate(std::shared_ptr<ui::WebViewDelegate>(shared_from_this(), this));
    view()->addSubview(m_webView);

    m_activityIndicatorView = ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    m_activityIndicatorView->setColor(ui::Color::black());
    m_activityIndicatorView->setHidesWhenStopped(true);
    m_activityIndicatorView->setCenter(m_webView->center());
    view()->addSubview(m_activityIndicatorView);

    appendSharedButton();
    // The mark needs an existing web view to read the current agent from, and it is registered
    // before the first request is made.
    showUserAgent(true, *m_webView);
    m_webView->loadRequest(m_url);

    auto& back = titleView()->leftButton();
    // The back button's earlier actions are removed first; otherwise one tap would run them as
    // well as backTapped.
    back->removeAllActions();
    back->addTarget(self(), &ZAVOBaseWebViewController::backTapped, ui::ControlEvent::TouchUpInside);
}

std::shared_ptr<ZAVOBaseWebViewController> ZAVOBaseWebViewController::self()
{
    return std::static_pointer_cast<ZAVOBaseWebViewController>(shared_from_this());
}

void ZAVOBaseWebViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Appearing again loads m_url anew, so a page reached through links gives way to the starting
    // address. The check covers an appearance without a web view.
    if (m_webView)
        m_webView->loadRequest(m_url);
}

void ZAVOBaseWebViewController::leave()
{
    // A page inside a navigation controller is popped; one presented on its own is dismissed.
    if (auto* nav = navigationController())
        nav->popViewController(true);
    else
        dismissViewController(true);
}

void ZAVOBaseWebViewController::backTapped()
{
    if (!m_webView->canGoBack()) {
        leave();
        return;
    }
    // Every tap of back steps back, the first too (a tap that only brought
    // "关闭" read as a back that did nothing, after a form's result most of
    // all); back at the first page it leaves, and "关闭" leaves from any.
    if (!m_closeButton) {
        // The close button takes the back button's size and starts at its right edge. It is made
        // on the first step back and kept in the member, so later taps do not add another.
        auto& back = titleView()->leftButton();
        m_closeButton = ui::View::make<ui::Button>(ui::Rect { back->right(), back->top(), back->width(), back->height() });
        m_closeButton->setBackgroundColor(ui::Color::clear());
        m_closeButton->setTitle("关闭");
        m_closeButton->setTitleColor(ui::Color::whiteColor());
        m_closeButton->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
        m_closeButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        m_closeButton->addTarget(self(), &ZAVOBaseWebViewController::leave, ui::ControlEvent::TouchUpInside);
        titleView()->addSubview(m_closeButton);
    }
    m_webView->goBack();
}

void ZAVOBaseWebViewController::appendSharedButton()
{
    const double w = ui::Screen::main().bounds().width();
    m_shareButton = ui::View::make<ui::Button>(ui::Rect { w - 43, 3, 40, 40 });
    m_shareButton->setImage(ui::Image::imageNamed(kShareImageName));
    m_shareButton->setTitleColor(ui::Color::whiteColor());
    m_shareButton->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
    m_shareButton->addTarget(self(), &ZAVOBaseWebViewController::showShareView, ui::ControlEvent::TouchUpInside);
    titleView()->addSubview(m_shareButton);
}

std::string ZAVOBaseWebViewController::shareTitle(bool weixin) const
{
    if (m_shareTitleType == 1)
        return kFixedShareTitle;
    // The title bar's text is used, which may be the title given at creation or the one read from
    // the page. Only the WeChat path replaces an empty title with the official name.
    std::string title = titleView() ? titleView()->title() : std::string();
    if (title.empty() && weixin)
        return ZAVOShareLinks::kOfficialName;
    return title;
}

void ZAVOBaseWebViewController::showShareView()
{
    ZAVOShareView::showInShareViewWithShowFavorite(false);
    auto sheet = ZAVOShareView::sharedView();
    // The sheet keeps its callbacks after the page is gone: they hold the
    // page weakly.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Each callback asks for the page when it runs and does nothing if the page has gone.
    auto page = [weak] { return std::static_pointer_cast<ZAVOBaseWebViewController>(weak.lock()); };
    sheet->setWeiboBlock([page] {
        auto self = page();
        if (!self)
            return;
        HUDZAVOAddition::showLoading("发送中...");
        ZAVOWeiboHTTPClient::sharedClient().shareWithTitle(
            ZAVOShareLinks::kOfficialName, self->shareTitle(false), addressLeavingTheApp(self->m_url),
            [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, "分享成功"); },
            [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error, "分享失败，网络不给力"); });
    });
    // Both QQ buttons share this body; 0 is passed for the friend button and 1 for the space
    // button.
    auto qq = [page](int type) {
        auto self = page();
        if (!self)
            return;
        ZAVOQQHTTPClient::sharedClient().sendToFriendWithTitle(
            ZAVOShareLinks::kOfficialName, self->shareTitle(false), addressLeavingTheApp(self->m_url), type, [] {},
            [](const platform::Error& error) {
                // The error's domain is shown to the user as the message, with a general text when
                // it is empty.
                HUDZAVOAddition::showResult(ui::HUDStyle::Error, error.domain.empty() ? std::string("分享失败") : error.domain);
            });
    };
    sheet->setQQBlock([qq] { qq(0); });
    sheet->setQQSpaceBlock([qq] { qq(1); });
    sheet->setWeixinBlock([page] {
        if (auto self = page())
            self->wxshare(platform::sdk::WXApi::kSceneSession);
    });
    sheet->setFriendsBlock([page] {
        if (auto self = page())
            self->wxshare(platform::sdk::WXApi::kSceneTimeline);
    });
}

void ZAVOBaseWebViewController::wxshare(int scene)
{
    std::string title = shareTitle(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The description is the start of the title, counted in UTF-16 units and not in bytes, so
    // Chinese text is not cut by its UTF-8 length.
    ZAVOShareView::sendWebPageToWeChat(title, platform::utf16Prefix(title, kWeChatDescriptionLength),
        addressLeavingTheApp(m_url), scene,
        [weak](const std::shared_ptr<ui::AlertController>& alert) {
            if (auto self = weak.lock())
                self->presentViewController(alert, true);
        });
}

std::string ZAVOBaseWebViewController::userAgentMark()
{
    // Version 3.2 gives " zavo360/3.2 (zavo360-ios)". The leading space separates the mark from
    // the agent it is appended to.
    return " zavo360/" + ZAVOSystemSettingRead::shortVersionString().value_or("") + " (zavo360-ios)";
}

void ZAVOBaseWebViewController::showUserAgent(bool show, ui::WebView& webView)
{
    const std::string mark = userAgentMark();
    std::string agent = webView.stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    // The mark counts only at the end of the agent. The size is compared first because the
    // subtraction is unsigned and would wrap for an agent shorter than the mark.
    bool marked = agent.size() >= mark.size() && agent.compare(agent.size() - mark.size(), mark.size(), mark) == 0;
    // Nothing is written when the agent is already as wanted, so repeated calls do not append the
    // mark twice.
    if (show == marked)
        return;
    if (show) {
        agent += mark;
    } else {
        // The loop erases until no copy of the mark is left, not just the one at the end.
        for (size_t at; (at = agent.find(mark)) != std::string::npos;)
            agent.erase(at, mark.size());
    }
    platform::UserDefaults::standard().registerDefaults({ { ui::WebView::kUserAgentKey, agent } });
}

std::vector<std::string> ZAVOBaseWebViewController::ownHosts()
{
    auto& config = platform::Configuration::shared();
    std::vector<std::string> hosts;
    for (const char* key : { platform::Configuration::kServiceBase, platform::Configuration::kSearchBase,
             platform::Configuration::kAskBase, ZAVOShareLinks::kProductWebUrlKey }) {
        // Configured addresses are reduced to their hosts, while the entries of own_web_domains
        // below are taken as written apart from trimming.
        std::string host = hostOf(config.string(key));
        if (!host.empty())
            hosts.push_back(host);
    }
    std::string extra = config.string("own_web_domains");
    // The bound includes the end so that the text after a trailing comma is still handled, as an
    // empty entry. "a.com, ,b.com" yields a.com and b.com.
    for (size_t start = 0; start <= extra.size();) {
        size_t comma = extra.find(',', start);
        std::string entry = platform::trimmingWhitespaceAndNewlines(
            extra.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!entry.empty())
            hosts.push_back(entry);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return hosts;
}

// No value means no usable pattern or no match. An empty string means that the pattern matched but
// its group captured nothing, and the caller still treats that as a match.
std::optional<std::string> ZAVOBaseWebViewController::detailAddress(const std::string& pattern, const std::string& address)
{
    auto regex = usablePattern(pattern);
    if (!regex)
        return std::nullopt;
    // Addresses come from pages: the search may not run away.
    auto found = regex->matchesWithinTimeLimit(address, kPatternTimeLimit);
    if (!found || found->empty())
        return std::nullopt;
    // The last match wins: with the pattern "id=(\d+)", the address "id=1&id=2" gives "2".
    return found->back().textAt(1).value_or("");
}

std::string ZAVOBaseWebViewController::addressLeavingTheApp(const std::string& url)
{
    platform::Url parsed(url);
    // Addresses of other hosts, and those without a query, are returned untouched.
    if (!parsed.isWebAddress() || !parsed.hasQuery() || !MLLinkLabel::hostInList(url, ownHosts()))
        return url;
    // The query's items are kept as written, in order; only the sign-in
    // items go.
    const size_t fragmentAt = url.find('#');
    const std::string head = url.substr(0, fragmentAt);
    const size_t queryAt = head.find('?');
    if (queryAt == std::string::npos)
        return url;
    std::string kept;
    std::string_view query = std::string_view(head).substr(queryAt + 1);
    for (size_t start = 0; start <= query.size();) {
        size_t end = std::min(query.find('&', start), query.size());
        std::string_view item = query.substr(start, end - start);
        // The name is decoded before the comparison, so a sign-in item with a percent-encoded name
        // is recognised too. An item without "=" is taken whole as its name.
        std::string name = platform::percentDecode(item.substr(0, item.find('=')), true);
        bool signIn = std::find(kSignInQueryItems.begin(), kSignInQueryItems.end(), name) != kSignInQueryItems.end();
        if (!signIn && !item.empty())
            kept.append(kept.empty() ? "" : "&").append(item);
        start = end + 1;
    }
    return head.substr(0, queryAt) + (kept.empty() ? "" : "?" + kept)
        + (fragmentAt == std::string::npos ? "" : url.substr(fragmentAt));
}

bool ZAVOBaseWebViewController::mayHandAppAddress(const ui::WebView& webView) const
{
    // Every hop is judged by the address that issued it: the page a link
    // was tapped on and each address that redirected. A load the app
    // started itself has none before its own redirects.
    auto hosts = ownHosts();
    for (const auto& from : webView.requestChain())
        if (!MLLinkLabel::hostInList(from, hosts))
            return false;
    return true;
}

// Returning false stops the load. With a start block set, the address is first replaced by what
// the configured pattern captures; then an app address goes to the registry, a matched or "fanli"
// address goes to the block, and the rest loads normally. Without a block none of this is tried.
bool ZAVOBaseWebViewController::webViewShouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
    ui::WebViewNavigationType)
{
    if (!m_shouldStartBlock)
        return true;
    auto config = SysConfig::sysConfig();
    auto captured = detailAddress(config ? config->showDetailPatternInPage() : std::string(), url);
    bool matched = captured.has_value();
    std::string text = captured.value_or(url);
    if (beginsWith(text, kAppScheme)) {
        if (!mayHandAppAddress(webView)) {
            auto chain = webView.requestChain();
            platform::log::warn("web page: refused {} from {}", text, chain.empty() ? std::string() : chain.back());
            return false;
        }
        // The start-up's address handler answers whether it took it.
        bool handled = false;
        ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kUrl, text } };
        // The answer is written to a local of this call, so the handler has to give it before
        // perform returns. If no answer comes, handled stays false and the web view goes on with
        // the load.
        arguments.setAny(ZAVOFrameActions::kURLSchemeHandledBlock, std::function<void(bool)>([&handled](bool taken) { handled = taken; }));
        ZAVOScreenRegistry::shared().perform(ZAVOFrameActions::kURLSchemeHandle, arguments);
        return !handled;
    }
    if (matched || beginsWith(text, "fanli")) {
        // The block may close this page and drop its last outside owner; this reference keeps the
        // controller, and the block stored in it, alive until the call is over.
        auto keep = shared_from_this();
        m_shouldStartBlock(text);
        return false;
    }
    return true;
}

void ZAVOBaseWebViewController::webViewDidStartLoad(ui::WebView&)
{
    if (m_failureView)
        m_failureView->setHidden(true);
    m_activityIndicatorView->startAnimating();
}

std::string ZAVOBaseWebViewController::oneLineTitle(const std::string& title)
{
    std::string out;
    bool space = false;
    for (char c : title) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            // A gap is only remembered here and is written before the next visible character.
            // Leading and trailing blanks therefore vanish and inner runs become one space: "  A
            // \n B " gives "A B". UTF-8 text is not disturbed, as its multi-byte characters
            // contain no ASCII bytes.
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += c;
    }
    return out;
}

void ZAVOBaseWebViewController::webViewDidFinishLoad(ui::WebView& webView)
{
    // A title given at creation stays, even an empty one; the document's title is read only when
    // none was given.
    if (!m_titleString)
        titleView()->setTitle(oneLineTitle(webView.stringByEvaluatingJavaScriptFromString("document.title")));
    if (m_failureView)
        m_failureView->setHidden(true);
    m_activityIndicatorView->stopAnimating();
}

void ZAVOBaseWebViewController::webViewDidFailLoadWithError(ui::WebView& webView, const platform::Error& error)
{
    // The spinner stops before the message is examined, so an error that has no message to show
    // does not leave it turning.
    m_activityIndicatorView->stopAnimating();
    auto message = ZAVOLoadFailureView::messageForError(error);
    if (!message)
        return;
    if (webView.document()) {
        // The page shown stays; the failed link is told over it.
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, *message);
        return;
    }
    if (!m_failureView) {
        m_failureView = ui::View::make<ZAVOLoadFailureView>(m_webView->frame());
        // The controller owns the failure view and the view owns this block, so a strong reference
        // would keep both alive for good.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_failureView->setRetryBlock([weak] {
            if (auto self = std::static_pointer_cast<ZAVOBaseWebViewController>(weak.lock()))
                self->retry();
        });
        view()->insertSubviewAbove(m_failureView, m_webView.get());
    }
    // The view is reused for later failures, so its frame and message are renewed each time it is
    // shown.
    m_failureView->setFrame(m_webView->frame());
    m_failureView->setMessage(*message);
    m_failureView->setHidden(false);
}

void ZAVOBaseWebViewController::retry()
{
    // This loads the starting address, not the one that failed. The failure view is hidden by
    // webViewDidStartLoad once the load begins.
    m_webView->loadRequest(m_url);
}
