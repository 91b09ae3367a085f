#include "frame/base/ZAVOLoadFailureView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/UIScrollViewDropspin.h"
#include "frame/viewadditions/ZAVOColor.h"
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
        m_pullArea->setContentSize(b.size);
    }
    const double top = std::floor((b.height() - kMessageHeight - kSpacing - kRetryHeight) / 2);
    m_messageLabel->setFrame({ 10, top, std::max(0.0, b.width() - 20), kMessageHeight });
    m_retryButton->setFrame({ std::floor((b.width() - kRetryWidth) / 2), top + kMessageHeight + kSpacing, kRetryWidth, kRetryHeight });
}

void ZAVOLoadFailureView::setPullToRetry()
{
    if (m_pullArea)
        return;
    m_pullArea = ui::View::make<ui::ScrollView>(bounds());
    m_pullArea->setBackgroundColor(ui::Color::clear());
    m_pullArea->setAlwaysBounceVertical(true);
    m_pullArea->setShowsVerticalScrollIndicator(false);
    // Behind the words and the button: a drag anywhere but on "点击重试"
    // pulls, and the button keeps its own touches.
    insertSubview(m_pullArea, 0);
    std::weak_ptr<ui::View> weak = weak_from_this();
    UIScrollViewDropspin::addPullToRefreshWithActionHandler(*m_pullArea, [weak] {
        auto self = std::static_pointer_cast<ZAVOLoadFailureView>(weak.lock());
        if (!self)
            return;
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
    m_retryButton->removeAllActions();
    m_retryButton->addTarget(std::static_pointer_cast<ZAVOLoadFailureView>(shared_from_this()),
        &ZAVOLoadFailureView::retryTapped, ui::ControlEvent::TouchUpInside);
}

void ZAVOLoadFailureView::retryTapped()
{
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
