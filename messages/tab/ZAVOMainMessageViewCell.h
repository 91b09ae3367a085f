#pragma once
// ZAVOMainMessageViewCell: one row of the messages tab, 50 high: the kind's
// icon, its title, the count of new items in a badge (hidden at 0) and the
// arrow. Setting infoDic redraws the row.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOCountBadge;

class ZAVOMainMessageViewCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "mainMessageCell";
    static constexpr double kHeight = 50;

    // "cellImgName", "title" and "count" (the count as decimal text).
    struct InfoDic {
        std::string cellImgName;
        std::string title;
        std::string count;
    };

    explicit ZAVOMainMessageViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOMainMessageViewCell() override;

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

    const InfoDic& infoDic() const { return m_infoDic; }
    void setInfoDic(InfoDic info);
    void refresh() override;

    const std::shared_ptr<ui::ImageView>& cellImgView() const { return m_cellImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ZAVOCountBadge>& countBadge() const { return m_countBadge; }
    const std::shared_ptr<ui::ImageView>& gotoImgView() const { return m_gotoImgView; }
    const std::shared_ptr<ui::View>& lineView() const { return m_lineView; }

    std::string className() const override { return "ZAVOMainMessageViewCell"; }

private:
    InfoDic m_infoDic;
    std::shared_ptr<ui::ImageView> m_cellImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ZAVOCountBadge> m_countBadge;
    std::shared_ptr<ui::ImageView> m_gotoImgView;
    std::shared_ptr<ui::View> m_lineView;
};
