#pragma once
// ZAVOTipsGroupCell ("knowledgeCatalogCell"): one tip group of the
// knowledge catalogue: its name as a small grey heading and, below it, a
// button per keyword in four columns. A tap on a keyword hands that keyword
// (the dictionary of the reply) to tipsGroupBlock.
//
// The row is 25 points plus 45 for each line of keywords; a group without
// keywords is 25 high.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "platform/foundation/Json.h"
#include "platform/ui/text/Label.h"

#include <functional>
#include <memory>
#include <vector>

class ZAVOTipsGroupCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "knowledgeCatalogCell";
    static constexpr int kColumns = 4;
    static constexpr double kButtonHeight = 35;
    static constexpr double kLineHeight = 45;

    explicit ZAVOTipsGroupCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    // cellHeightForTipsGroup:
    static int64_t cellHeightForTipsGroup(const platform::Json& group);
    // Where keyword `index` stands inside the keyword area, for a screen
    // `screenWidth` points wide.
    static ui::Rect keywordFrame(size_t index, double screenWidth);

    const platform::Json& tipGroup() const { return m_tipGroup; }
    void setTipGroup(platform::Json group) { m_tipGroup = std::move(group); }
    void setTipsGroupBlock(std::function<void(const platform::Json& keyword)> block) { m_tipsGroupBlock = std::move(block); }

    // Shows the group's name and keyword buttons.
    void refresh() override;

    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::vector<std::shared_ptr<ZAVOSmallButton>>& keywordButtons() const { return m_buttons; }

    std::string className() const override { return "ZAVOTipsGroupCell"; }

private:
    std::function<void(const platform::Json& keyword)> m_tipsGroupBlock;
    platform::Json m_tipGroup;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::View> m_bottomLine;
    std::vector<std::shared_ptr<ZAVOSmallButton>> m_buttons;
};
