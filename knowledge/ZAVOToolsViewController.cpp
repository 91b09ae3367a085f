/*
 * Shows a loading HUD over a web page for as long as it loads. Each callback lets the base class
 * handle the event first and then changes the HUD, which both a finished and a failed load take
 * down.
 */
#include "knowledge/ZAVOToolsViewController.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"

ZAVOToolsViewController::ZAVOToolsViewController(std::string url, std::optional<std::string> titleString)
    : ZAVOBaseWebViewController(std::move(url), std::move(titleString))
{
}

void ZAVOToolsViewController::webViewDidStartLoad(ui::WebView& webView)
{
    ZAVOBaseWebViewController::webViewDidStartLoad(webView);
    ui::HUD::showWithStatus(kLoadingText);
}

void ZAVOToolsViewController::webViewDidFinishLoad(ui::WebView& webView)
{
    ZAVOBaseWebViewController::webViewDidFinishLoad(webView);
    HUDZAVOAddition::dismiss();
}

void ZAVOToolsViewController::webViewDidFailLoadWithError(ui::WebView& webView, const platform::Error& error)
{
    ZAVOBaseWebViewController::webViewDidFailLoadWithError(webView, error);
    // Dismissed before the error is shown; the other way round, the dismissal could take the
    // message with it.
    HUDZAVOAddition::dismiss();
    HUDZAVOAddition::showResult(ui::HUDStyle::Error, kFailureText);
}
