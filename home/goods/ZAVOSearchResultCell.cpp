/*
 * Builds the views of one goods row once and fills and places them anew from the current item on
 * each refresh(). setCateItem() only stores the item, so refresh() has to follow it before the row
 * shows the change. The layout is worked out from the picture's foot upwards: coins, then price,
 * and what is left above goes to the title and the sales line. The picture is loaded with a check
 * that the cell still shows the same item, since cells are reused. The static text helpers need no
 * cell and turn raw values into the shown strings.
 */
#include "home/goods/ZAVOSearchResultCell.h"

#include "frame/viewadditions/ZAVOFont.h"
#include "home/ZAVOHomePicture.h"
#include "home/goods/ZAVOSearchCategoryView.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/shop/CateItem.h"

#include <algorithm>

namespace {

constexpr double kSalesLineHeight = 15;
// At least this much between the sales line and the price under it.
constexpr double kSalesLineGap = 3;

ui::Color grey(int value) { return ui::Color::white(value / 255.0); }

// A button used as a plain text box: it takes no touches, so a tap on it goes to the row.
std::shared_ptr<ui::Button> textButton(const ui::Font& font, const ui::Color& titleColor, const ui::Color& background)
{
    auto button = ui::View::make<ui::Button>(ui::Rect {});
    button->titleLabel()->setFont(font);
    button->setTitleColor(titleColor);
    button->setBackgroundColor(background);
    button->setUserInteractionEnabled(false);
    return button;
}

} // namespace

// Only the picture, the Tmall mark and the bottom line get their places here. The screen width is
// read now for the last two, so a later change of width does not move them.
ZAVOSearchResultCell::ZAVOSearchResultCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    const double screen = ui::Screen::main().bounds().width();
    setBackgroundColor(ui::Color::whiteColor());
    contentView().setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_bottomLine = ui::View::make(ui::Rect { 0, kHeight - 1, screen, 1 });
    m_bottomLine->setBackgroundColor(grey(240));
    contentView().addSubview(m_bottomLine);

    m_wareImgView = ui::View::make<ui::ImageView>(ui::Rect { 10, 10, 100, 100 });
    m_wareImgView->setBackgroundColor(ui::Color::whiteColor());
    m_wareImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_wareImgView->setClipsToBounds(true);
    contentView().addSubview(m_wareImgView);

    m_tmallImgView = ui::View::make<ui::ImageView>(ui::Image::imageNamed(kTmallImageName));
    m_tmallImgView->setRight(screen - 10);
    m_tmallImgView->setTop(10);
    m_tmallImgView->setHidden(true);
    contentView().addSubview(m_tmallImgView);

    m_descriptionLabel = ui::View::make<ui::Label>(ui::Rect {});
    // 0 means no fixed number of lines; the height given in refresh() limits the text instead.
    m_descriptionLabel->setNumberOfLines(0);
    m_descriptionLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_descriptionLabel->setBackgroundColor(ui::Color::whiteColor());
    m_descriptionLabel->setFont(ZAVOFont::w3(14));
    m_descriptionLabel->setTextColor(grey(51));
    contentView().addSubview(m_descriptionLabel);

    m_nowPriceButton = textButton(ui::Font::boldSystemFontOfSize(16), ZAVOSearchCategoryView::accentColor(), ui::Color::whiteColor());
    contentView().addSubview(m_nowPriceButton);
    m_oldPriceButton = textButton(ZAVOFont::w3(12), grey(153), ui::Color::whiteColor());
    contentView().addSubview(m_oldPriceButton);
    // Added after the former price, so that it is drawn over it.
    m_deleteLineView = ui::View::make(ui::Rect {});
    m_deleteLineView->setBackgroundColor(grey(170));
    contentView().addSubview(m_deleteLineView);
    m_coinsButton = textButton(ZAVOFont::w3(10), ui::Color::whiteColor(), ZAVOSearchCategoryView::accentColor());
    contentView().addSubview(m_coinsButton);

    m_infoLabel = ui::View::make<ui::Label>(ui::Rect {});
    m_infoLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_infoLabel->setBackgroundColor(ui::Color::whiteColor());
    m_infoLabel->setFont(ZAVOFont::w3(12));
    m_infoLabel->setTextColor(grey(153));
    contentView().addSubview(m_infoLabel);

    m_flagLabel = ui::View::make<ui::Label>(ui::Rect {});
    m_flagLabel->setText("￥");
    m_flagLabel->setFont(ZAVOFont::w3(10));
    m_flagLabel->setTextColor(ZAVOSearchCategoryView::accentColor());
    m_flagLabel->setBackgroundColor(ui::Color::whiteColor());
    m_flagLabel->sizeToFit();
    contentView().addSubview(m_flagLabel);
}

// Works on the text alone and parses no number. For "12.5" the point is at 2 and 4 - 2 - 1 leaves
// one decimal, so a "0" is added; "12.345" has three and stays. An empty text has no point and
// becomes ".00".
std::string ZAVOSearchResultCell::formatPrice(const std::string& price)
{
    auto point = price.find('.');
    if (point == std::string::npos)
        return price + ".00";
    if (price.find('.', point + 1) != std::string::npos)
        return price; // more than two parts
    return price.size() - point - 1 < 2 ? price + "0" : price;
}

std::string ZAVOSearchResultCell::coinsText(int32_t coins)
{
    // A negative rebate is none as well.
    return coins > 0 ? "返" + std::to_string(coins) + "禾币" : "无返利";
}

std::string ZAVOSearchResultCell::infoText(int32_t monthlySales, const std::string& location, const std::string& sellerNick)
{
    // The sales count is there even without place and seller; an empty part drops out together
    // with its spaces.
    std::string text = std::to_string(std::max(monthlySales, 0)) + "人付款";
    if (!location.empty())
        text += "    " + location;
    if (!sellerNick.empty())
        text += "    " + sellerNick;
    return text;
}

// Also runs without an item: the texts then fall back to empty or zero values, so a reused cell
// keeps nothing of the item before. The steps depend on each other, as the title's room needs the
// price's height and the sales line needs the title's bottom.
void ZAVOSearchResultCell::refresh()
{
    const double screen = ui::Screen::main().bounds().width();
    const auto& item = m_cateItem;
    m_tmallImgView->setHidden(!item || item->itemType() != 2);

    auto pics = item ? item->picsArray() : std::vector<std::string>();
    std::string url = pics.empty() ? std::string() : pics.front();
    // shared_from_this() needs a cell owned by a shared pointer, so refresh() cannot be called
    // from the constructor or on a cell made on the stack.
    std::weak_ptr<ui::TableViewCell> weakCell = std::static_pointer_cast<ui::TableViewCell>(shared_from_this());
    // Held weakly, so a slow load keeps neither the cell nor the item alive. Without an item the
    // check below is false.
    std::weak_ptr<CateItem> shownItem = item;
    // A picture applies only while this cell still shows that item.
    ZAVOHomePicture::load(m_wareImgView, url, kPlaceholderImageName, false, [weakCell, shownItem] {
        auto cell = std::static_pointer_cast<ZAVOSearchResultCell>(weakCell.lock());
        auto wanted = shownItem.lock();
        return cell && wanted && cell->cateItem() == wanted;
    }, false);

    const double left = m_wareImgView->right() + 10;
    // The price row stands on the coins at the picture's foot; the title
    // (and the sales line under it) keep above it, however the title wraps.
    m_coinsButton->setTitle(coinsText(item ? item->coins() : 0));
    m_nowPriceButton->setTitle(formatPrice(item ? item->umpPrice() : std::string()));
    m_nowPriceButton->sizeToFit();
    // The picture ends at 110, so a price 20 high starts at 110 - 16 - 3 - 20 = 71. The title then
    // has 71 - 3 - 15 - 8 - 10 = 35: it ends by 45, the sales line runs from 53 to 68 at most, and
    // 3 are left above the price.
    double priceTop = m_wareImgView->bottom() - 16 - 3 - m_nowPriceButton->height();
    double titleRoom = priceTop - kSalesLineGap - kSalesLineHeight - 8 - m_wareImgView->top();
    m_descriptionLabel->setText(item ? item->title() : std::string());
    // 375 gives a title 217.5 wide, 320 gives 169.6. The title gets at least one line, even if the
    // room computed is less, and at most 50.
    ui::Size room { screen > 320 ? screen * 0.58 : screen * 0.53, std::clamp(titleRoom, m_descriptionLabel->font().lineHeight(), 50.0) };
    ui::Size fits = m_descriptionLabel->sizeThatFits(room);
    m_descriptionLabel->setFrame({ left, m_wareImgView->top(), std::min(fits.width, room.width), std::min(fits.height, room.height) });

    m_infoLabel->setText(item ? infoText(item->monthlySales(), item->location(), item->sellerNick()) : std::string());
    // 120 to the left of the text and 20 to the right: 235 on a screen 375 wide.
    ui::Size infoRoom { screen - 140, kSalesLineHeight };
    ui::Size infoFits = m_infoLabel->sizeThatFits(infoRoom);
    m_infoLabel->setFrame({ left, m_descriptionLabel->bottom() + 8, std::min(infoFits.width, infoRoom.width),
        std::min(infoFits.height, infoRoom.height) });

    // Measured after the title was set above, so the badge follows the new text, with 12 added for
    // its sides.
    double coinsWidth = m_coinsButton->titleLabel()->sizeThatFits({ 0, 0 }).width + 12;
    m_coinsButton->setFrame({ left, m_wareImgView->bottom() - 16, coinsWidth, 16 });

    m_flagLabel->setLeft(left);
    m_flagLabel->setTop(m_descriptionLabel->bottom() + 15);
    // The row is placed from left to right: the price needs the flag's right edge, and the former
    // price needs the width and height of this one.
    m_nowPriceButton->setLeft(m_flagLabel->right());
    m_nowPriceButton->setBottom(m_coinsButton->top() - 3);
    // The smaller currency sign ends 2 above the foot of the price, so it has to wait until the
    // price has its place.
    m_flagLabel->setBottom(m_nowPriceButton->bottom() - 2);

    m_oldPriceButton->setTitle(formatPrice(item ? item->price() : std::string()));
    m_oldPriceButton->sizeToFit();
    m_oldPriceButton->setLeft(m_nowPriceButton->right() + 5);
    m_oldPriceButton->setCenterY(m_nowPriceButton->centerY());
    // Reaches 3 past the text on both sides, a little above the middle. A price at 180, 30 wide,
    // gets a line from 177, 36 wide.
    m_deleteLineView->setFrame({ m_oldPriceButton->left() - 3, m_oldPriceButton->top() + m_oldPriceButton->height() * 0.47,
        m_oldPriceButton->width() + 6, 0.5 });
}
