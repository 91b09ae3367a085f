#pragma once
// ui::CollectionViewFlowLayout: the platform's flow layout. Items flow in
// lines (rows when scrolling vertically, columns when horizontally) with at
// least the minimum spacings, each section framed by its insets and an
// optional header and footer. Per-section and per-item values may come from
// the collection view's delegate.
//
// Line filling: a full line spreads its items evenly across the line; the
// last line of a section keeps the minimum spacing from the start; a line
// with a single item centres it, unless centersLoneItem is off (then it
// stands at the start, under the first column of a grid).
#include "platform/ui/core/Geometry.h"
#include "platform/ui/lists/IndexPath.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

enum class CollectionViewScrollDirection { Vertical, Horizontal };

struct CollectionViewLayoutAttributes {
    enum class Kind { Cell, Header, Footer };
    Kind kind = Kind::Cell;
    IndexPath indexPath;
    Rect frame;
};

class CollectionViewFlowLayout {
public:
    Size itemSize { 50, 50 };
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;
    bool centersLoneItem = true;

    // Computes every element's frame for the collection view's data.
    void prepare(CollectionView& collectionView, const std::vector<int64_t>& itemCounts);
    Size contentSize() const { return m_contentSize; }
    std::vector<CollectionViewLayoutAttributes> elementsInRect(const Rect& rect) const;
    std::optional<CollectionViewLayoutAttributes> attributesForItem(const IndexPath& indexPath) const;
    std::optional<CollectionViewLayoutAttributes> attributesForSupplementary(CollectionViewLayoutAttributes::Kind kind,
        int64_t section) const;
    const std::vector<std::vector<Rect>>& itemFrames() const { return m_items; }

private:
    std::vector<std::vector<Rect>> m_items;
    std::vector<Rect> m_headers;
    std::vector<Rect> m_footers;
    Size m_contentSize;
};

} // namespace ui
