#pragma once
// ZAVOKnowledgeCell ("knowledgeCell" of the favourites): one collected
// article as a compact row, 130 high: its picture on the left, the title,
// the summary in two lines and the time in the app's list form ("M-d
// HH:mm" this year, "yy-M-d HH:mm" another; the service writes
// "yyyy-MM-dd HH:mm:ss").
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Article;

class ZAVOKnowledgeCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "knowledgeCell";
    static constexpr double kHeight = 130;

    explicit ZAVOKnowledgeCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }

    std::shared_ptr<Article> article() const;
    void setArticle(const std::shared_ptr<Article>& article);
    void refresh() override;
    // The time shown for the service's `updateTime` text.
    static std::string timeText(const std::string& updateTime);

    const std::shared_ptr<ui::ImageView>& imageIcon() const { return m_imageIcon; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return m_detailLabel; }

    std::string className() const override { return "ZAVOKnowledgeCell"; }

private:
    std::shared_ptr<ui::ImageView> m_imageIcon;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::Label> m_detailLabel;
};
