/*
 * Holds its text as a plain string instead of reading a model. The feed table calls setContent and
 * then refresh on a dequeued cell; until that refresh a reused cell still shows its former row's
 * text.
 */
#pragma once
// ZAVOHomeTableCell: a feed row of a followed user's news, one line of the
// row's text on a white card, 70 high.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOHomeTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "homefollowmecell";
    static constexpr double kHeight = 70;

    explicit ZAVOHomeTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    // The model is not read, so null will do; the feed table passes null.
    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::string& content() const { return m_content; }
    void setContent(std::string content) { m_content = std::move(content); }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return m_contentLabel; }

    std::string className() const override { return "ZAVOHomeTableCell"; }

private:
    // The full text as it was set; capping happens in refresh and changes the label alone.
    std::string m_content;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::Label> m_contentLabel;
};
