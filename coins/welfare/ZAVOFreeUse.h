#pragma once
// ZAVOFreeUse: one of the welfare header's two picture tiles (the free
// trials, kind 0, and the new-user gift, kind 1): a title in the kind's
// colour, a line under it and a picture, centred as one block in the tile.
// A tap runs the tile's viewTapBlock, which the header sets.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>
#include <string>

class ZAVOFreeUse : public ZAVOBaseView {
public:
    static constexpr uint32_t kFreeTrial = 0;
    static constexpr uint32_t kNewUserGift = 1;

    ZAVOFreeUse(std::string title, std::string descript, std::string imgName, uint32_t welFarviewType);

    uint32_t welFarviewType() const { return m_welFarviewType; }
    const std::string& title() const { return m_title; }
    const std::string& descript() const { return m_descript; }
    const std::string& imgName() const { return m_imgName; }
    const std::shared_ptr<ui::View>& containerView() const { return m_containerView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& descriptLabel() const { return m_descriptLabel; }
    const std::shared_ptr<ui::ImageView>& centerImgView() const { return m_centerImgView; }

    std::string className() const override { return "ZAVOFreeUse"; }

protected:
    void layoutSubviews() override;

private:
    void autoLayoutSubViews();

    uint32_t m_welFarviewType;
    std::string m_title;
    std::string m_descript;
    std::string m_imgName;
    std::shared_ptr<ui::View> m_containerView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_descriptLabel;
    std::shared_ptr<ui::ImageView> m_centerImgView;
};
