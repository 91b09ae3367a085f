/*
 * Draws one rebate order as a white card and works out how high its row must be. The constructor
 * builds every subview once with its fixed fonts and colours, and refresh() fills them from the
 * order and places them from top to bottom, each one measured from those before it. The order's
 * coin status decides between the progress strip and the plain layout, and heightForWare() gives
 * both the list and refresh() the same height for it. Since rows are reused, refresh() sets
 * visibility in both directions.
 */
#include "shop/orders/ZAVOCateItemOrderCell.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/Order.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <algorithm>

namespace {

const ui::Color kRed = ZAVOColor::coral();
constexpr double kPicture = 100;
constexpr double kStrip = 10;
// The progress strip takes the lowest 35 points of the taller row.
constexpr double kProgressStrip = 35;
constexpr double kBarWidth = 100;
constexpr double kBarHeight = 5;

std::shared_ptr<ui::View> plainView(const ui::Color& colour)
{
    auto view = ui::View::make<ui::View>();
    view->setBackgroundColor(colour);
    return view;
}

// Makes a button that serves as styled text: with interaction off it takes no taps itself.
std::shared_ptr<ui::Button> textButton(const ui::Font& font, const ui::Color& colour)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->titleLabel()->setFont(font);
    button->setTitleColor(colour);
    button->setUserInteractionEnabled(false);
    return button;
}

} // namespace

ZAVOCateItemOrderCell::ZAVOCateItemOrderCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    // Clear around the white card, which is what the row shows.
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::clear());
    double width = ui::Screen::main().bounds().width();
    m_frameLineView = plainView(ui::Color::white(244 / 255.0));
    m_frameLineView->setFrame({ 0, 0, width, kStrip });
    m_bgview = makeCardView();
    m_wareImgView = ui::View::make<ui::ImageView>(ui::Rect { 10, kStrip + 10, kPicture, kPicture });
    m_wareImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture that is not square run over its frame, so the overflow is
    // clipped.
    m_wareImgView->setClipsToBounds(true);
    m_descriptionLabel = ui::View::make<ui::Label>();
    m_descriptionLabel->setFont(ui::Font::systemFontOfSize(14));
    m_descriptionLabel->setTextColor(ui::Color::white(51 / 255.0));
    m_descriptionLabel->setNumberOfLines(0);
    m_descriptionLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_separateLineView = plainView(ui::Color::white(230 / 255.0));
    m_flagLabel = ZAVOShopOrderStyle::label("￥", 10, kRed);
    m_flagLabel->setFont(ui::Font::systemFontOfSize(10));
    // Sized once here because its text never changes. refresh() relies on this width to place the
    // price beside it.
    m_flagLabel->sizeToFit();
    m_nowPriceButton = textButton(ui::Font::boldSystemFontOfSize(16), kRed);
    m_oldPriceButton = textButton(ui::Font::systemFontOfSize(12), ui::Color::white(153 / 255.0));
    m_deleteLineView = plainView(ui::Color::white(170 / 255.0));
    m_coinsButton = textButton(ui::Font::systemFontOfSize(10), ui::Color::whiteColor());
    m_coinsButton->setBackgroundColor(kRed);
    m_horLineView = plainView(ui::Color::white(230 / 255.0));
    m_frameView = ui::View::make<ui::View>(ui::Rect { 0, 0, kBarWidth, kBarHeight });
    m_frameView->setBorderColor(kRed);
    m_frameView->setBorderWidth(0.5);
    // A radius of half the height gives the bar round ends.
    m_frameView->setCornerRadius(kBarHeight / 2);
    m_percentFrameView = plainView(kRed);
    m_percentFrameView->setCornerRadius(kBarHeight / 2);
    m_progressLabel = ui::View::make<ui::Label>();
    m_progressLabel->setFont(ui::Font::systemFontOfSize(12));
    m_progressLabel->setTextColor(ui::Color::white(102 / 255.0));
    m_perNumberLabel = ui::View::make<ui::Label>();
    m_perNumberLabel->setFont(ui::Font::systemFontOfSize(10));
    m_perNumberLabel->setTextColor(kRed);
    m_goToPayUIButton = textButton(ZAVOShopOrderStyle::font(14), ZAVOColor::red());
    m_goToPayUIButton->setTitle("去付款");
    m_goToPayUIButton->setBorderColor(ZAVOColor::red());
    m_goToPayUIButton->setBorderWidth(1);
    m_goToPayUIButton->setCornerRadius(5);
    auto& content = contentView();
    // Later subviews are drawn over earlier ones. The card starts at 5 and so covers the lower
    // half of the 10-point strip, and everything else must come after the card to be seen.
    content.addSubview(m_frameLineView);
    content.addSubview(m_bgview);
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_wareImgView, m_descriptionLabel,
             m_separateLineView, m_flagLabel, m_nowPriceButton, m_oldPriceButton, m_deleteLineView, m_coinsButton,
             m_horLineView, m_frameView, m_percentFrameView, m_progressLabel, m_perNumberLabel, m_goToPayUIButton })
        content.addSubview(view);
}

// An absent order gets the plain height, so the null check must come before the status is read.
double ZAVOCateItemOrderCell::heightForWare(const std::shared_ptr<Order>& order)
{
    return order && order->coinStatus() == Order::kAwaitingRebate ? kProgressHeight : kPlainHeight;
}

double ZAVOCateItemOrderCell::heightForModel(const platform::store::ObjectPtr& model)
{
    // A model that is not an order casts to null and gets the plain height.
    return heightForWare(std::dynamic_pointer_cast<Order>(model));
}

std::string ZAVOCateItemOrderCell::normalisedPrice(const std::string& price)
{
    auto dot = price.find('.');
    // Without a dot both decimals are missing: "12" becomes "12.00".
    if (dot == std::string::npos)
        return price + ".00";
    // Exactly two parts: one dot.
    if (price.find('.', dot + 1) == std::string::npos && price.size() - dot - 1 < 2)
        return price + "0";
    // "12.50", "12.345" and texts with more than one dot stay as they came; nothing is rounded or
    // cut.
    return price;
}

int32_t ZAVOCateItemOrderCell::progressFill(int64_t percent)
{
    // The clamp runs on the 64-bit value before narrowing, so a huge percentage ends at 100 and
    // cannot wrap round. For example -5 gives 0 and 130 gives 100.
    return int32_t(std::clamp<int64_t>(percent, 0, 100));
}

std::shared_ptr<Order> ZAVOCateItemOrderCell::order() const
{
    return std::dynamic_pointer_cast<Order>(model());
}

void ZAVOCateItemOrderCell::setProgressHidden(bool hidden)
{
    // These three share one pointer type and can go in one list; the two labels are of another
    // type and are set one by one.
    for (auto& view : { m_horLineView, m_frameView, m_percentFrameView })
        view->setHidden(hidden);
    m_progressLabel->setHidden(hidden);
    m_perNumberLabel->setHidden(hidden);
}

void ZAVOCateItemOrderCell::setOrder(std::shared_ptr<Order> order)
{
    // The cell keeps no order member of its own. The order is held as the base cell's model, and
    // order() casts it back.
    setModel(std::move(order));
}

void ZAVOCateItemOrderCell::refresh()
{
    // A row without an order is left as it is.
    auto shown = order();
    if (!shown)
        return;
    double width = ui::Screen::main().bounds().width();
    double height = heightForWare(shown);
    setHeight(height);
    // The card keeps 5 points free at the left, top and right and reaches the row's lower edge: in
    // a 165-point row it is 160 high.
    m_bgview->setFrame({ 5, 5, width - 10, height - 5 });

    ZAVOAttachmentPicture::Options options;
    options.placeholder = ZAVOShopOrderStyle::kPlaceholderImageName;
    // The row may show another order, or be gone, by the time the picture arrives. The check
    // compares the cell's present model with the order the picture was asked for, and the weak
    // pointers keep neither alive meanwhile.
    std::weak_ptr<ZAVOCateItemOrderCell> weak = std::static_pointer_cast<ZAVOCateItemOrderCell>(shared_from_this());
    std::weak_ptr<Order> wanted = shown;
    options.stillWanted = [weak, wanted] {
        auto self = weak.lock();
        return self && self->model() == wanted.lock();
    };
    ZAVOAttachmentPicture::showAddress(m_wareImgView, shown->picUrlOptional().value_or(""), std::move(options));

    double left = m_wareImgView->right() + 10;
    m_descriptionLabel->setText(shown->tbItemTitle());
    // The 130 is the 120 points up to the text's left edge (10 + 100 + 10) and 10 at the right. On
    // a 375-point screen the title gets 245 points of width, and at most 50 of height.
    ui::Size title = m_descriptionLabel->sizeThatFits({ width - 130, 50 });
    m_descriptionLabel->setFrame({ left, m_wareImgView->top(), std::min(title.width, width - 130), std::min(title.height, 50.0) });
    m_separateLineView->setFrame({ left, m_descriptionLabel->bottom() + 10, m_descriptionLabel->width(), 0.5 });

    auto now = shown->itemUpmPriceOptional();
    m_nowPriceButton->setHidden(!now);
    // The price gets a title and a frame even when hidden, because the former price and the coins
    // below take their places from it.
    m_nowPriceButton->setTitle(now ? normalisedPrice(*now) : std::string());
    m_nowPriceButton->sizeToFit();
    m_nowPriceButton->setOrigin({ left + m_flagLabel->width(), m_separateLineView->bottom() + 5 });
    m_flagLabel->setLeft(left);
    m_flagLabel->setBottom(m_nowPriceButton->bottom() - 2);
    auto old = shown->itemPriceOptional();
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>> { m_flagLabel, m_oldPriceButton, m_deleteLineView })
        view->setHidden(!old);
    m_oldPriceButton->setTitle(old ? normalisedPrice(*old) : std::string());
    m_oldPriceButton->sizeToFit();
    m_oldPriceButton->setLeft(m_nowPriceButton->right() + 5);
    m_oldPriceButton->setCenterY(m_nowPriceButton->centerY());
    // The line runs 3 points past the text on both sides, slightly above its middle.
    m_deleteLineView->setFrame({ m_oldPriceButton->left() - 3, m_oldPriceButton->top() + m_oldPriceButton->height() * 0.47,
        m_oldPriceButton->width() + 6, 0.5 });

    m_coinsButton->setTitle("返" + std::to_string(shown->itemCoins()) + "禾币");
    // The label is measured first, as the badge is the text's width plus 12 for padding.
    m_coinsButton->titleLabel()->sizeToFit();
    m_coinsButton->setFrame({ left, m_oldPriceButton->bottom() + 5, m_coinsButton->titleLabel()->width() + 12, 16 });

    int16_t status = shown->coinStatus();
    // Both of these states have no progress to show. The pay button then depends on the send
    // status alone and appears only when that is 0.
    if (status == Order::kRebatePaid || status == Order::kNotPaid) {
        setProgressHidden(true);
        m_goToPayUIButton->setHidden(shown->sendStatus() != 0);
        // The button ends at 118 from the top and 20 from the right edge; on a 375-point screen it
        // starts at 291.
        m_goToPayUIButton->setFrame({ width - 20 - 64, 118 - 28, 64, 28 });
        return;
    }
    // Undoes what the other branch may have left on a reused row.
    m_goToPayUIButton->setHidden(true);
    setProgressHidden(false);
    // In the 165-point row the strip starts at 130, and the 5-point bar is centred in it with its
    // top at 145.
    double stripTop = height - kProgressStrip;
    m_horLineView->setFrame({ m_wareImgView->left(), stripTop, width - 2 * m_wareImgView->left(), 0.5 });
    m_frameView->setFrame({ m_wareImgView->left(), stripTop + (kProgressStrip - kBarHeight) / 2, kBarWidth, kBarHeight });
    int32_t percent = progressFill(shown->zcoinsReturnPer());
    // The frame is 100 points wide, so the percentage serves as the width directly: 37 fills 37
    // points and reads "37%".
    m_percentFrameView->setFrame({ m_frameView->left(), m_frameView->top(), double(percent), kBarHeight });
    m_progressLabel->setText(shown->orderStatusCode() == 0
            ? std::string("确认收货后才能收到返利")
            : "预计进度: " + std::to_string(shown->zcoinsReturnDays()) + "天后返利");
    // Centred at three quarters of the width and never wider than half of it, the text stays in
    // the right half, clear of the bar.
    ui::Size progress = m_progressLabel->sizeThatFits({ width / 2, 20 });
    m_progressLabel->setSize({ std::min(progress.width, width / 2), std::min(progress.height, 20.0) });
    m_progressLabel->setCenter({ width * 3 / 4, stripTop + kProgressStrip / 2 });
    m_perNumberLabel->setText(std::to_string(percent) + "%");
    m_perNumberLabel->sizeToFit();
    m_perNumberLabel->setLeft(m_frameView->right() + 5);
    m_perNumberLabel->setCenterY(m_frameView->centerY());
}
