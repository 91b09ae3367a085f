/*
 * Puts a message and a retry button where content failed to load, and picks the words for an
 * error. A tap and a pull both end in retryTapped(), which runs the block set last. The label and
 * button start as children of the view and move onto a scroll view once pulling is on; one layout
 * serves both cases because that scroll view fills the bounds. forEmptyList() gives null when
 * there is nothing to tell, so its result has to be checked.
 */
#include "frame/base/ZAVOLoadFailureView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/web/WebView.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRetryWidth = 110;
constexpr double kRetryHeight = 34;
constexpr double kMessageHeight = 24;
constexpr double kSpacing = 14;

} // namespace

ZAVOLoadFailureView::ZAVOLoadFailureView(ui::Rect frame)
    : ZAVOBaseView(frame)
    , m_messageLabel(ui::View::make<ui::Label>())
    , m_retryButton(ui::View::make<ui::Button>())
{
    setBackgroundColor(ui::Color::whiteColor());
    setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    m_messageLabel->setFont(ui::Font::systemFontOfSize(16));
    m_messageLabel->setTextColor(ZAVOColor::grey());
    m_messageLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_messageLabel);

    m_retryButton->setTitle(kRetryText);
    m_retryButton->setTitleColor(ZAVOColor::coral());
    m_retryButton->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    m_retryButton->setBorderWidth(1);
    m_retryButton->setBorderColor(ZAVOColor::coral());
    m_retryButton->setCornerRadius(4);
    addSubview(m_retryButton);
    layoutSubviews();
}

void ZAVOLoadFailureView::layoutSubviews()
{
    ZAVOBaseView::layoutSubviews();
    const ui::Rect b = bounds();
    if (m_pullArea) {
        m_pullArea->setFrame(b);
        // Content the size of the frame leaves nowhere to scroll, so a drag only bounces.
        m_pullArea->setContentSize(b.size);
    }
    constexpr double block = kMessageHeight + kSpacing + kRetryHeight;
    // Message, gap and button take 24 + 14 + 34 = 72 points; in a view 400 high they start at (400
    // - 72) / 2 = 164.
    double top = std::floor((b.height() - block) / 2);
    if (const ui::Window* w = window()) {
        // A view reaching past the window's edge (a list's footer on a page
        // that scrolls) has them in the middle of its part on screen.
        const ui::Rect onScreen = convertRectFrom(w->bounds(), nullptr).intersection(b);
        // Only a visible part that is shorter than the view and still holds all 72 points moves
        // the block: with the top 200 of 400 points on screen it starts at 64.
        if (onScreen.height() >= block && onScreen.height() < b.height())
            top = std::floor(onScreen.minY() + (onScreen.height() - block) / 2);
        // Keep out of the band where a passing message shows.
        const ui::Rect band = convertRectFrom(ui::HUD::messageBand(w->bounds()), nullptr);
        const double gap = 8;
        // Two spans overlap when each starts before the other ends. A block at 164 under a band
        // from 150 to 200 moves up to 150 - 8 - 72 = 70. When it fits neither above nor below, it
        // stays where it was.
        if (top < band.maxY() && top + block > band.minY()) {
            if (band.minY() - gap - block >= 0)
                top = std::floor(band.minY() - gap - block);
            else if (band.maxY() + gap + block <= b.height())
                top = std::ceil(band.maxY() + gap);
        }
    }
    m_messageLabel->setFrame({ 10, top, std::max(0.0, b.width() - 20), kMessageHeight });
    m_retryButton->setFrame({ std::floor((b.width() - kRetryWidth) / 2), top + kMessageHeight + kSpacing, kRetryWidth, kRetryHeight });
}

void ZAVOLoadFailureView::didMoveToWindow()
{
    ZAVOBaseView::didMoveToWindow();
    // The position depends on the window, which the layout run by the constructor did not have
    // yet.
    setNeedsLayout();
}

void ZAVOLoadFailureView::setPullToRetry()
{
    if (m_pullArea)
        return;
    m_pullArea = ui::View::make<ui::ScrollView>(bounds());
    m_pullArea->setBackgroundColor(ui::Color::clear());
    m_pullArea->setAlwaysBounceVertical(true);
    m_pullArea->setShowsVerticalScrollIndicator(false);
    // The words and the button move onto it: a drag pulls wherever it
    // starts (on "点击重试" too, whose touch the drag then takes, as a
    // list's drag takes its rows'), and a tap on the button still retries.
    insertSubview(m_pullArea, 0);
    m_pullArea->addSubview(m_messageLabel);
    m_pullArea->addSubview(m_retryButton);
    // Weak, because this view owns the scroll view that the handler is attached to.
    std::weak_ptr<ui::View> weak = weak_from_this();
    UIScrollViewDropspin::addPullToRefreshWithActionHandler(*m_pullArea, [weak] {
        auto self = std::static_pointer_cast<ZAVOLoadFailureView>(weak.lock());
        if (!self)
            return;
        // The band stops before the retry runs, since the block may take this view away; `self`
        // keeps it alive until the handler returns.
        if (DropspinView* band = UIScrollViewDropspin::pullToRefreshView(*self->m_pullArea))
            band->stopAnimating();
        self->retryTapped();
    });
    setNeedsLayout();
}

std::string ZAVOLoadFailureView::message() const { return m_messageLabel->text(); }

void ZAVOLoadFailureView::setMessage(const std::string& message) { m_messageLabel->setText(message); }

void ZAVOLoadFailureView::setRetryBlock(Block block)
{
    m_retryBlock = std::move(block);
    // Clearing first keeps a second call from making one tap retry twice. The target is added here
    // and not in the constructor, where shared_from_this() cannot work yet.
    m_retryButton->removeAllActions();
    m_retryButton->addTarget(std::static_pointer_cast<ZAVOLoadFailureView>(shared_from_this()),
        &ZAVOLoadFailureView::retryTapped, ui::ControlEvent::TouchUpInside);
}

void ZAVOLoadFailureView::retryTapped()
{
    // Runs a copy, so the block may set another one or drop this view while it is running.
    if (auto block = m_retryBlock)
        block();
}

std::optional<std::string> ZAVOLoadFailureView::messageForError(const platform::Error& error)
{
    if (error.isCancelled())
        return std::nullopt;
    // A load the page turned away (its address went to the app) is no failure to show.
    if (error.domain == ui::WebView::kErrorDomain && error.code == ui::WebView::kFrameLoadInterrupted)
        return std::nullopt;
    // A status code means the server answered, so it decides before the error code does. A
    // time-out without one falls through to the general text, as do errors of other domains.
    if (error.domain == platform::Error::kURLErrorDomain) {
        if (error.userInfo.is_object() && error.userInfo.contains("statusCode"))
            return std::string(kPageText);
        if (error.code == platform::Error::kCannotDecode || error.code == ui::WebView::kUnsupportedURL)
            return std::string(kPageText);
    }
    return std::string(ZAVOListSupport::kFailureText);
}

std::shared_ptr<ZAVOLoadFailureView> ZAVOLoadFailureView::forEmptyList(ui::Rect frame, bool listHasRows,
    const std::optional<platform::Error>& error, Block retry)
{
    if (listHasRows)
        return nullptr;
    auto message = ZAVOListSupport::loadFailureText(error);
    if (!message)
        return nullptr;
    auto view = ui::View::make<ZAVOLoadFailureView>(frame);
    view->setMessage(*message);
    view->setRetryBlock(std::move(retry));
    return view;
}

void ZAVOLoadFailureView::replaceIn(ui::View& host, std::shared_ptr<ZAVOLoadFailureView>& slot, ui::Rect frame,
    bool hasContent, const std::optional<platform::Error>& error, Block retry)
{
    // The old view goes first in every case, so a call without an error is how a successful load
    // clears the failure.
    if (slot) {
        slot->removeFromSuperview();
        slot.reset();
    }
    if (!error)
        return;
    slot = forEmptyList(frame, hasContent, error, std::move(retry));
    if (!slot)
        return;
    slot->setPullToRetry();
    host.addSubview(slot);
}
