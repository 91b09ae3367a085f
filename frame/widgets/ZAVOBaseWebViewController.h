#pragma once
// ZAVOBaseWebViewController: the in-app web page. The app's title bar over
// a web view showing one address, reloaded on every appearance; the title
// is the fixed one or else the page's document title. The back button
// steps back in the page's history, each tap one step (the first tap also
// brings a "关闭" button beside it, which leaves); with no step left it
// leaves the page. The share button opens the
// share sheet (QQ, Qzone, WeChat chat and moments) for the page's address
// as it may leave the app: the signed-in user's "uid" and "token", which
// the app adds to the addresses of its own pages, are taken out of it.
// The app's mark " zavo360/VERSION (zavo360-ios)" is added to the user
// agent (the registered default "UserAgent") before the first request.
//
// Link interception, for every load, when an interception callback is set:
// the configured showDetailPatternInPage (case-insensitive, at least one
// capture group; invalid or without a group it counts as absent, logged
// once) runs over the address under ICU's time limit, the last match's
// first group becoming the address; an address beginning "zavo://" is
// handed to the system handler, which opens what it names, but only when
// the load comes from the app (the page's first load) or from a page on the
// app's own hosts (those of the service and web-site addresses and the
// configuration's "own_web_domains", comma separated, matched at a dot
// boundary); from any other page it is refused and logged. A matched
// address, or one beginning "fanli", goes to the callback instead of
// loading.
//
// A load that fails stops the spinner. When no page was shown yet, the page
// area shows ZAVOLoadFailureView's message with "点击重试", which loads the
// address again; once a page is shown, it stays and the message comes as a
// HUD. A cancelled or turned-away load shows nothing. The title bar keeps
// its title. An error status whose reply is a page shows that page.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOLoadFailureView.h"
#include "frame/widgets/ZAVOShareView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/web/WebView.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOBaseWebViewController : public ZAVOBaseViewController, public ui::WebViewDelegate {
public:
    using ShouldStartLoadWithRequestBlock = std::function<void(const std::string& text)>;
    static constexpr const char* kShareImageName = "更多";
    static constexpr const char* kFixedShareTitle = "来自禾禾育儿的分享";
    static constexpr const char* kNoWeChatMessage = ZAVOShareView::kNoWeChatMessage;
    static constexpr size_t kWeChatDescriptionLength = 100;
    // The query items that sign the user in to the app's own web pages.
    static constexpr std::array<const char*, 2> kSignInQueryItems { "uid", "token" };
    // ICU time-limit steps the address pattern may take.
    static constexpr int32_t kPatternTimeLimit = 20;

    ZAVOBaseWebViewController();
    // `initWithUrl:title:`
    ZAVOBaseWebViewController(std::string url, std::optional<std::string> titleString);
    ~ZAVOBaseWebViewController() override;

    const std::string& url() const { return m_url; }
    void setUrl(std::string url) { m_url = std::move(url); }
    const std::optional<std::string>& titleString() const { return m_titleString; }
    void setTitleString(std::optional<std::string> title) { m_titleString = std::move(title); }
    int shareTitleType() const { return m_shareTitleType; }
    void setShareTitleType(int type) { m_shareTitleType = type; }
    const ShouldStartLoadWithRequestBlock& shouldStartLoadWithRequestBlock() const { return m_shouldStartBlock; }
    void setShouldStartLoadWithRequestBlock(ShouldStartLoadWithRequestBlock block) { m_shouldStartBlock = std::move(block); }
    const std::shared_ptr<ui::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const { return m_activityIndicatorView; }
    // The "关闭" button, once the page had history.
    const std::shared_ptr<ui::Button>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<ui::Button>& shareButton() const { return m_shareButton; }
    // The failure shown in the page area (null until a first load failed;
    // hidden while a page or a load is shown).
    const std::shared_ptr<ZAVOLoadFailureView>& failureView() const { return m_failureView; }
    // A page title as the title bar shows it: white space runs made one
    // space, trimmed, one line.
    static std::string oneLineTitle(const std::string& title);

    void appendSharedButton();
    // A page of its own kind replaces what its share button offers.
    virtual void showShareView();
    virtual void wxshare(int scene);
    static void showUserAgent(bool show, ui::WebView& webView);
    // " zavo360/VERSION (zavo360-ios)"
    static std::string userAgentMark();

    // The share title for Weibo and QQ (weixin false) or WeChat (true).
    std::string shareTitle(bool weixin) const;
    // The address text after the configured pattern: the first group of its
    // last match; nothing when the pattern is absent or unusable (invalid,
    // no group), does not match, or runs past its time limit.
    static std::optional<std::string> detailAddress(const std::string& pattern, const std::string& address);
    // `url` as it may leave the app (a share): on the app's own hosts,
    // without the kSignInQueryItems; every other item, and any other
    // address, as written.
    static std::string addressLeavingTheApp(const std::string& url);
    // The hosts whose pages may hand "zavo://" addresses to the app.
    static std::vector<std::string> ownHosts();

    bool webViewShouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
        ui::WebViewNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const platform::Error& error) override;

    // The page keeps the app's pink title bar: white status-bar text, as
    // every other screen (dark text was unreadable on the pink).
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    std::string className() const override { return "ZAVOBaseWebViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOBaseWebViewController> self();
    void backTapped();
    void leave();
    bool mayHandAppAddress(const ui::WebView& webView) const;
    void retry();

    std::string m_url;
    std::optional<std::string> m_titleString;
    int m_shareTitleType = 0;
    ShouldStartLoadWithRequestBlock m_shouldStartBlock;
    std::shared_ptr<ui::WebView> m_webView;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicatorView;
    std::shared_ptr<ui::Button> m_closeButton;
    std::shared_ptr<ui::Button> m_shareButton;
    std::shared_ptr<ZAVOLoadFailureView> m_failureView;
};
