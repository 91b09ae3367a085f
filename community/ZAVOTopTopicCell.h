#pragma once
// ZAVOTopTopicCell: a pinned post in the post search results, 35 high
// whatever its title: the title on one line (cut at W − 75) and the pin
// mark after it.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOTopTopicCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "topTopicCell";

    explicit ZAVOTopTopicCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOTopTopicCell() override;

    static double heightForModel(const platform::store::ObjectPtr&) { return 35; }
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::ImageView>& topFlagImgView() const { return m_topFlagImgView; }

    std::string className() const override { return "ZAVOTopTopicCell"; }

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ImageView> m_topFlagImgView;
};
