#pragma once
// ZAVOItemView: one tile of the selection sheet, 80 points wide and 135
// high: the row's picture (round for people, square with small corners for
// boards), its title and second line centred below, and a check mark on
// the picture's lower right while the tile is selected.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/ZAVOItemInfo.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOItemView : public ZAVOBaseView {
public:
    static constexpr double kWidth = 80;
    static constexpr double kHeight = 135;

    explicit ZAVOItemView(ZAVOItemInfo::Ptr itemInfo);

    void setSelected();
    void cancelSelect();
    bool isSelected() const { return m_isSelected; }

    const ZAVOItemInfo::Ptr& itemInfo() const { return m_itemInfo; }
    const std::shared_ptr<ui::ImageView>& itemImgView() const { return m_itemImgView; }
    const std::shared_ptr<ui::Label>& bigTitleLabel() const { return m_bigTitleLabel; }
    const std::shared_ptr<ui::Label>& smallTitleLabel() const { return m_smallTitleLabel; }
    // Made on first use.
    const std::shared_ptr<ui::ImageView>& selectImgView();
    // The loading view shown while the picture loads (none for a ready one).
    const std::shared_ptr<ZAVOLoadingView>& loadingView() const { return m_loadingView; }

    std::string className() const override { return "ZAVOItemView"; }

private:
    void loadPicture();

    ZAVOItemInfo::Ptr m_itemInfo;
    bool m_isSelected = false;
    std::shared_ptr<ui::ImageView> m_itemImgView;
    std::shared_ptr<ui::Label> m_bigTitleLabel;
    std::shared_ptr<ui::Label> m_smallTitleLabel;
    std::shared_ptr<ui::ImageView> m_selectImgView;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
};
