#pragma once
// ZAVOHomeAdvCell: an outside link in the home feed: the link's picture
// with the tag "推广" (ZAVOSingleAdvView), the shading and the title over
// it, 205 high. The model is the Feed row.
#include "frame/base/ZAVOBaseTableCell.h"
#include "home/ZAVOSingleAdvView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOHomeAdvCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "homeOuturlCell";
    static constexpr double kHeight = 205;

    explicit ZAVOHomeAdvCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ZAVOSingleAdvView>& advView() const { return m_advView; }
    const std::shared_ptr<ui::ImageView>& shandowImgView() const { return m_shandowImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }

    std::string className() const override { return "ZAVOHomeAdvCell"; }

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ZAVOSingleAdvView> m_advView;
    std::shared_ptr<ui::ImageView> m_shandowImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
};
