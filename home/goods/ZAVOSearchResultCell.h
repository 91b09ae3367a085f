#pragma once
// ZAVOSearchResultCell: one good of the goods search: its picture, title,
// buyers with place and seller, the price beside the crossed former price,
// the coins its purchase pays back and the Tmall mark. Every row is 120
// points high; the views are placed from the item in refresh().
//
// Main loop only.
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class CateItem;

class ZAVOSearchResultCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchResultCell";
    static constexpr const char* kPlaceholderImageName = "图片默认";
    static constexpr const char* kTmallImageName = "天猫标志";
    static constexpr double kHeight = 120;

    explicit ZAVOSearchResultCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForCateItem(const std::shared_ptr<CateItem>&) { return kHeight; }
    // A price text as shown: "12" -> "12.00", "12.5" -> "12.50"; a text
    // with one point and two or more decimals, or with several points,
    // stays as it is.
    static std::string formatPrice(const std::string& price);
    // "返%d禾币" for coins above 0, else "无返利".
    static std::string coinsText(int32_t coins);
    // "%d人付款" (negative counts as 0), then the place and the seller when
    // there are any, four spaces before each.
    static std::string infoText(int32_t monthlySales, const std::string& location, const std::string& sellerNick);

    const std::shared_ptr<CateItem>& cateItem() const { return m_cateItem; }
    void setCateItem(std::shared_ptr<CateItem> item) { m_cateItem = std::move(item); }
    void refresh();

    const std::shared_ptr<ui::ImageView>& wareImgView() const { return m_wareImgView; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<ui::Button>& coinsButton() const { return m_coinsButton; }
    const std::shared_ptr<ui::Label>& flagLabel() const { return m_flagLabel; }
    const std::shared_ptr<ui::Button>& nowPriceButton() const { return m_nowPriceButton; }
    const std::shared_ptr<ui::Button>& oldPriceButton() const { return m_oldPriceButton; }
    const std::shared_ptr<ui::View>& deleteLineView() const { return m_deleteLineView; }
    const std::shared_ptr<ui::ImageView>& tmallImgView() const { return m_tmallImgView; }

    std::string className() const override { return "ZAVOSearchResultCell"; }

private:
    std::shared_ptr<CateItem> m_cateItem;
    std::shared_ptr<ui::ImageView> m_wareImgView;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::Label> m_infoLabel;
    std::shared_ptr<ui::Button> m_coinsButton;
    std::shared_ptr<ui::Label> m_flagLabel;
    std::shared_ptr<ui::Button> m_nowPriceButton;
    std::shared_ptr<ui::Button> m_oldPriceButton;
    std::shared_ptr<ui::View> m_deleteLineView;
    std::shared_ptr<ui::ImageView> m_tmallImgView;
    std::shared_ptr<ui::View> m_bottomLine;
};
