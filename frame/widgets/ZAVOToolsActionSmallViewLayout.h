#pragma once
// ZAVOToolsActionSmallViewLayout: makes one tile per info, in order, and
// places them in a grid of `lineCount` equal columns across `lineWith`,
// each tile centred in its column. The first row is centred in a band of
// `lineHeight` when that is not 0, else it starts at `startY`; rows lie
// (tile height + `lineSpace`) apart. Every geometry setter places the tiles
// again. The owner adds the tiles to its view.
#include "frame/widgets/ZAVOToolsActionSmallView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOToolsActionSmallViewLayout {
public:
    // One tile: the four keys of the info dictionary ("title", "imageName",
    // "ctitle", "viewTapBlock").
    struct Info {
        std::optional<std::string> title;
        std::optional<std::string> imageName;
        std::optional<std::string> ctitle;
        std::function<void()> viewTapBlock;
    };

    ZAVOToolsActionSmallViewLayout(const std::vector<Info>& infos, double lineHeight);

    const std::vector<std::shared_ptr<ZAVOToolsActionSmallView>>& toolsActionSmallViewsArry() const { return m_views; }

    double startY() const { return m_startY; }
    void setStartY(double v);
    double lineSpace() const { return m_lineSpace; }
    void setLineSpace(double v);
    unsigned lineCount() const { return m_lineCount; }
    void setLineCount(unsigned v);
    double lineWith() const { return m_lineWith; }
    void setLineWith(double v);
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double v);

    void layOutToolActionSmallViews();

private:
    std::vector<std::shared_ptr<ZAVOToolsActionSmallView>> m_views;
    double m_startY = 0;
    double m_lineSpace = 15;
    unsigned m_lineCount = 4;
    double m_lineWith;
    double m_lineHeight = 0;
};
