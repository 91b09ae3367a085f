#pragma once
// ZAVOGoldMissionCell: one gold mission: its picture, title, the line under
// it, a status at the right and an arrow, on a white band 70 high (rows are
// 70.5, so a half-point line of the page shows between them). The mission
// is a dictionary; a key it lacks hides its view.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <map>
#include <memory>
#include <string>

class ZAVOGoldMissionCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "goldMissionCell";
    // Keys of a mission.
    static constexpr const char* kTypeImg = "typeImg";
    static constexpr const char* kTitleStr = "titleStr";
    static constexpr const char* kCtitleStr = "ctitleStr";
    static constexpr const char* kInfoStr = "infoStr";
    using InfoDic = std::map<std::string, std::string>;

    ZAVOGoldMissionCell();

    const InfoDic& infoDic() const { return m_infoDic; }
    void setInfoDic(InfoDic info) { m_infoDic = std::move(info); }
    void refresh() override;

    const std::shared_ptr<ui::View>& backlayer() const { return m_backlayer; }
    const std::shared_ptr<ui::ImageView>& typeImgView() const { return m_typeImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& ctitleLabel() const { return m_ctitleLabel; }
    const std::shared_ptr<ui::Label>& infoLabel() const { return m_infoLabel; }
    const std::shared_ptr<ui::ImageView>& rightImgView() const { return m_rightImgView; }

    std::string className() const override { return "ZAVOGoldMissionCell"; }

protected:
    void layoutSubviews() override;

private:
    void autoLayoutSubViews();

    InfoDic m_infoDic;
    std::shared_ptr<ui::View> m_backlayer;
    std::shared_ptr<ui::ImageView> m_typeImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_ctitleLabel;
    std::shared_ptr<ui::Label> m_infoLabel;
    std::shared_ptr<ui::ImageView> m_rightImgView;
};
