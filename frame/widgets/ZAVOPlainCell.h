#pragma once
// ZAVOPlainCell: a plain table cell on light grey with a bottom separator
// line, a vertical guide line and a hidden triangle marker its owner moves
// and shows.
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"

#include <functional>
#include <memory>

class ZAVOPlainCell : public ui::TableViewCell {
public:
    explicit ZAVOPlainCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

    const std::shared_ptr<ui::ImageView>& triangleView() const { return m_triangleView; }
    const std::shared_ptr<ui::View>& grayBottomLine() const { return m_grayBottomLine; }
    const std::shared_ptr<ui::View>& grayVerticalLine() const { return m_grayVerticalLine; }
    // Kept for the owner; the cell never calls it.
    const std::function<void()>& webUrlBlock() const { return m_webUrlBlock; }
    void setWebUrlBlock(std::function<void()> block) { m_webUrlBlock = std::move(block); }

    std::string className() const override { return "ZAVOPlainCell"; }

private:
    void commonInit();

    std::shared_ptr<ui::ImageView> m_triangleView;
    std::shared_ptr<ui::View> m_grayBottomLine;
    std::shared_ptr<ui::View> m_grayVerticalLine;
    std::function<void()> m_webUrlBlock;
};
