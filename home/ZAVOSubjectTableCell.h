#pragma once
// ZAVOSubjectTableCell: a subject in the home feed: its cover (placeholder
// "图片默认" until it loads) with the shading and the title at its bottom
// and the green tag "专辑", 205 high. The model is the Subject.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOSubjectTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "homewondersubjectcell";
    static constexpr double kHeight = 205;

    explicit ZAVOSubjectTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::ImageView>& shandowImgView() const { return m_shandowImgView; }
    const std::shared_ptr<ui::Button>& tagButton() const { return m_tagButton; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }

    std::string className() const override { return "ZAVOSubjectTableCell"; }

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::ImageView> m_shandowImgView;
    std::shared_ptr<ui::Button> m_tagButton;
    std::shared_ptr<ui::Label> m_titleLabel;
};
