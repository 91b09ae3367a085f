#pragma once
// ZAVOLoadFailureView: what a page shows in its content area when the
// content could not be had: a grey message in the middle and "点击重试"
// under it, which calls the retry callback. Web pages use it for a first
// load that failed; other pages that load one address can show it the same
// way.
//
// messageForError() says which message a failure gets: "网络不给力" when
// the page could not be fetched (no connection, no such host, a time-out,
// a transfer limit), "页面加载失败" when the server answered with no page
// (an error status, a reply that is not a page, an address that is not a
// web address); nothing for a load that was cancelled or that the page
// itself turned away (its address was handed elsewhere), so that nothing
// is shown.
//
// forEmptyList() is the failure a list or grid shows where its rows would
// be: nothing when the list has rows or the failure is none to tell (a
// cancelled load), else the view with loadFailureText()'s message that
// hands "点击重试" to the retry callback.
//
// The words and the button sit in the middle of the view (of its part on
// screen, when it reaches past the window's edge) unless that is
// where a passing message (ui::HUD) would cover them: then just above the
// message's band, or below it where there is no room above, so that
// "点击重试" can be seen and tapped while the message that told the
// failure is still showing.
//
// A view that stands in for a whole page (not a list's footer, whose list
// pulls itself) can be pulled down like the page's list: setPullToRetry()
// makes a pull do what "点击重试" does.
#include "frame/base/ZAVOBaseView.h"
#include "platform/foundation/Error.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOLoadFailureView : public ZAVOBaseView {
public:
    static constexpr const char* kPageText = "页面加载失败";
    static constexpr const char* kRetryText = "点击重试";

    explicit ZAVOLoadFailureView(ui::Rect frame);

    static std::optional<std::string> messageForError(const platform::Error& error);
    static std::shared_ptr<ZAVOLoadFailureView> forEmptyList(ui::Rect frame, bool listHasRows,
        const std::optional<platform::Error>& error, Block retry);
    // For a view (not a page) whose content did not come: the failure in
    // `slot` goes, and forEmptyList's takes its place over `frame` of
    // `host`, pulled as well as tapped; nothing more with content or
    // without a failure to tell.
    static void replaceIn(ui::View& host, std::shared_ptr<ZAVOLoadFailureView>& slot, ui::Rect frame, bool hasContent,
        const std::optional<platform::Error>& error, Block retry);

    std::string message() const;
    void setMessage(const std::string& message);
    void setRetryBlock(Block block);
    // A pull of the view runs the retry callback too (see above); once on,
    // it stays on.
    void setPullToRetry();
    // The scroll view a pull drags; null until setPullToRetry().
    const std::shared_ptr<ui::ScrollView>& pullArea() const { return m_pullArea; }

    const std::shared_ptr<ui::Label>& messageLabel() const { return m_messageLabel; }
    const std::shared_ptr<ui::Button>& retryButton() const { return m_retryButton; }

    std::string className() const override { return "ZAVOLoadFailureView"; }

protected:
    void layoutSubviews() override;
    void didMoveToWindow() override;

private:
    void retryTapped();

    std::shared_ptr<ui::Label> m_messageLabel;
    std::shared_ptr<ui::Button> m_retryButton;
    std::shared_ptr<ui::ScrollView> m_pullArea;
    Block m_retryBlock;
};
