#pragma once
// ZAVOToolsViewController: "小工具", the service's tools site for the
// current user, with a loading notice while the page loads and a failure
// notice when it cannot be had.
#include "frame/widgets/ZAVOBaseWebViewController.h"

#include <optional>
#include <string>

class ZAVOToolsViewController : public ZAVOBaseWebViewController {
public:
    static constexpr const char* kLoadingText = "加载中";
    static constexpr const char* kFailureText = "网络不给力,加载失败";

    ZAVOToolsViewController(std::string url, std::optional<std::string> titleString);

    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const platform::Error& error) override;

    std::string className() const override { return "ZAVOToolsViewController"; }
};
