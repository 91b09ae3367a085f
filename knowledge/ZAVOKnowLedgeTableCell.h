#pragma once
// ZAVOKnowLedgeTableCell ("knowledgeCell"): one article of the knowledge
// list as a large card, 242 high: the title with "N人阅读" at its right, the
// article's picture and two lines of its summary.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOKnowLedgeTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "knowledgeCell";
    static constexpr double kHeight = 242;

    explicit ZAVOKnowLedgeTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }
    // "%i人阅读"
    static std::string readerText(int64_t count);

    void refresh() override;

    const std::shared_ptr<ui::ImageView>& bgImageView() const { return m_bgImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& readerLabel() const { return m_readerLabel; }
    const std::shared_ptr<ui::ImageView>& photoImageView() const { return m_photoImageView; }
    const std::shared_ptr<ui::Label>& articleLabel() const { return m_articleLabel; }

    std::string className() const override { return "ZAVOKnowLedgeTableCell"; }

private:
    std::shared_ptr<ui::ImageView> m_bgImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_readerLabel;
    std::shared_ptr<ui::ImageView> m_photoImageView;
    std::shared_ptr<ui::Label> m_articleLabel;
};
