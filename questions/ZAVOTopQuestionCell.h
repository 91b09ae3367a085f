#pragma once
// ZAVOTopQuestionCell: the compact one-line row of a question pinned by the
// service, at the head of the Q&A page's lists: a white card with the
// text and the "置顶" flag after it. Always 35 points high.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOTopQuestionCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "topQuestionCell";
    static constexpr double kHeight = 35;

    explicit ZAVOTopQuestionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::ImageView>& topFlagImgView() const { return m_topFlagImgView; }

    std::string className() const override { return "ZAVOTopQuestionCell"; }

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::Label> m_contentLabel;
    std::shared_ptr<ui::ImageView> m_topFlagImgView;
};
