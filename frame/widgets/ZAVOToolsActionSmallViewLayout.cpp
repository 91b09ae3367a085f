/*
 * Builds the tiles once, in the constructor, and afterwards only moves them: a setter stores its
 * value and runs the same placement pass over the kept tiles. The pass reads the tiles' sizes
 * without changing them and needs no parent view.
 */
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"

#include "platform/ui/core/Screen.h"

ZAVOToolsActionSmallViewLayout::ZAVOToolsActionSmallViewLayout(const std::vector<Info>& infos, double lineHeight)
    : m_lineWith(ui::Screen::main().bounds().width())
    , m_lineHeight(lineHeight)
{
    for (const auto& info : infos) {
        auto tile = ui::View::make<ZAVOToolsActionSmallView>(info.title, info.imageName, info.ctitle);
        if (info.viewTapBlock)
            tile->setViewTapBlock(info.viewTapBlock);
        m_views.push_back(std::move(tile));
    }
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::setStartY(double v)
{
    m_startY = v;
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::setLineSpace(double v)
{
    m_lineSpace = v;
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::setLineCount(unsigned v)
{
    m_lineCount = v;
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::setLineWith(double v)
{
    m_lineWith = v;
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::setLineHeight(double v)
{
    m_lineHeight = v;
    layOutToolActionSmallViews();
}

void ZAVOToolsActionSmallViewLayout::layOutToolActionSmallViews()
{
    // A column count below one would divide by zero; such a grid has one column.
    size_t columns = m_lineCount > 0 ? m_lineCount : 1;
    if (m_views.empty())
        return;
    double columnWidth = m_lineWith / static_cast<double>(columns);
    // The first tile's height alone centres the first row: a band of 90 and a tile of 50 give a
    // top of 20. While the band is not 0, startY has no effect.
    double firstTop = m_lineHeight != 0 ? (m_lineHeight - m_views.front()->height()) / 2 : m_startY;
    for (size_t i = 0; i < m_views.size(); ++i) {
        auto& tile = m_views[i];
        auto row = static_cast<double>(i / columns);
        auto column = static_cast<double>(i % columns);
        // The step uses this tile's own height, so a row lines up only when its tiles are equally
        // high.
        tile->setTop(firstTop + row * (tile->height() + m_lineSpace));
        // With 320 across 4 columns, a tile 48 wide in column 1 gets 80 + (80 - 48) / 2 = 96.
        tile->setLeft(column * columnWidth + (columnWidth - tile->width()) / 2);
    }
}
