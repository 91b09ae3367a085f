#pragma once
// ZAVOCateItemOrderCell: a row of the rebate-order lists: a white card
// under a grey strip with the goods' picture, title, current and former
// price (struck through), the coins paid back, and either the progress
// towards the rebate (orders awaiting it: 165 points) or, for an order not
// paid on Taobao yet, "去付款" (135 points, as every other kind).
//
// Prices are the service's texts made to show two decimals ("12.5" ->
// "12.50", "12" -> "12.00"); the progress is held within 0 to 100.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Order;

class ZAVOCateItemOrderCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "CateItemOrderCell";
    static constexpr double kProgressHeight = 165;
    static constexpr double kPlainHeight = 135;

    ZAVOCateItemOrderCell();

    static double heightForWare(const std::shared_ptr<Order>& order);
    static double heightForModel(const platform::store::ObjectPtr& model);
    // A price text as the row shows it.
    static std::string normalisedPrice(const std::string& price);
    // The progress bar's fill in points (the frame is 100 wide): the
    // percentage held within 0 to 100.
    static int32_t progressFill(int64_t percent);

    std::shared_ptr<Order> order() const;
    void setOrder(std::shared_ptr<Order> order);
    void refresh() override;

    const std::shared_ptr<ui::ImageView>& wareImgView() const { return m_wareImgView; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<ui::Label>& flagLabel() const { return m_flagLabel; }
    const std::shared_ptr<ui::Button>& nowPriceButton() const { return m_nowPriceButton; }
    const std::shared_ptr<ui::Button>& oldPriceButton() const { return m_oldPriceButton; }
    const std::shared_ptr<ui::View>& deleteLineView() const { return m_deleteLineView; }
    const std::shared_ptr<ui::Button>& coinsButton() const { return m_coinsButton; }
    const std::shared_ptr<ui::View>& frameView() const { return m_frameView; }
    const std::shared_ptr<ui::View>& percentFrameView() const { return m_percentFrameView; }
    const std::shared_ptr<ui::Label>& progressLabel() const { return m_progressLabel; }
    const std::shared_ptr<ui::Label>& perNumberLabel() const { return m_perNumberLabel; }
    const std::shared_ptr<ui::Button>& goToPayUIButton() const { return m_goToPayUIButton; }

    std::string className() const override { return "ZAVOCateItemOrderCell"; }

private:
    void setProgressHidden(bool hidden);

    std::shared_ptr<ui::View> m_frameLineView;
    std::shared_ptr<ui::View> m_bgview;
    std::shared_ptr<ui::ImageView> m_wareImgView;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::View> m_separateLineView;
    std::shared_ptr<ui::Label> m_flagLabel;
    std::shared_ptr<ui::Button> m_nowPriceButton;
    std::shared_ptr<ui::Button> m_oldPriceButton;
    std::shared_ptr<ui::View> m_deleteLineView;
    std::shared_ptr<ui::Button> m_coinsButton;
    std::shared_ptr<ui::View> m_horLineView;
    std::shared_ptr<ui::View> m_frameView;
    std::shared_ptr<ui::View> m_percentFrameView;
    std::shared_ptr<ui::Label> m_progressLabel;
    std::shared_ptr<ui::Label> m_perNumberLabel;
    std::shared_ptr<ui::Button> m_goToPayUIButton;
};
