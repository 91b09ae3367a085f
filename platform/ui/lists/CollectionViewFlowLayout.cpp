/*
 * Turns the item counts of the sections into fixed frames, then answers lookups from them.
 * prepare() works on two neutral axes, along the scroll direction and across it, so one pass of
 * arithmetic serves both directions; it stores cell, header and footer frames and the content
 * size. The const lookups read those stored results, so a changed property, delegate answer or
 * view size shows up after the next prepare(). An empty frame stands for a header or footer that
 * the section does not have.
 */
#include "platform/ui/lists/CollectionViewFlowLayout.h"

#include "platform/ui/lists/CollectionView.h"

#include <algorithm>

namespace ui {

// Starts from nothing on each call. Counts must not be negative, because they are cast to an
// unsigned size below.
void CollectionViewFlowLayout::prepare(CollectionView& cv, const std::vector<int64_t>& counts)
{
    auto dl = cv.delegate();
    bool vertical = scrollDirection == CollectionViewScrollDirection::Vertical;
    Size bounds = cv.bounds().size;
    EdgeInsets ci = cv.contentInset();
    // The extent across the lines (width when scrolling vertically).
    double across = vertical ? bounds.width - ci.left - ci.right : bounds.height - ci.top - ci.bottom;
    // The three arrays get the same length here, which lets the lookups check a section against
    // m_items alone.
    m_items.assign(counts.size(), {});
    m_headers.assign(counts.size(), {});
    m_footers.assign(counts.size(), {});
    double along = 0; // position along the scroll direction

    // (along, across) -> rect in content coordinates.
    auto rectOf = [&](double a, double c, double alongSize, double acrossSize) {
        // When scrolling vertically the along axis is y, otherwise it is x. A horizontal page at
        // along 960, across 0, with extents 320 and 480 becomes Rect(960, 0, 320, 480).
        return vertical ? Rect(c, a, acrossSize, alongSize) : Rect(a, c, alongSize, acrossSize);
    };
    for (size_t s = 0; s < counts.size(); ++s) {
        int64_t section = int64_t(s);
        // An empty optional from the delegate falls back to the layout's own property, as does
        // having no delegate.
        EdgeInsets inset = dl ? dl->insetForSectionAtIndex(cv, section).value_or(sectionInset) : sectionInset;
        double lineSpacing = dl ? dl->minimumLineSpacingForSectionAtIndex(cv, section).value_or(minimumLineSpacing) : minimumLineSpacing;
        double itemSpacing = dl ? dl->minimumInteritemSpacingForSectionAtIndex(cv, section).value_or(minimumInteritemSpacing)
                                : minimumInteritemSpacing;
        Size header = dl ? dl->referenceSizeForHeaderInSection(cv, section).value_or(headerReferenceSize) : headerReferenceSize;
        Size footer = dl ? dl->referenceSizeForFooterInSection(cv, section).value_or(footerReferenceSize) : footerReferenceSize;

        // Just the extent along the scroll counts: the header is stretched over the full width
        // across, outside the section inset.
        double headerExtent = vertical ? header.height : header.width;
        if (headerExtent > 0)
            m_headers[s] = rectOf(along, 0, headerExtent, across);
        along += headerExtent;
        double insetBefore = vertical ? inset.top : inset.left;
        double insetAfter = vertical ? inset.bottom : inset.right;
        double crossStart = vertical ? inset.left : inset.top;
        double crossEnd = vertical ? inset.right : inset.bottom;
        double available = std::max(0.0, across - crossStart - crossEnd);
        // Added whether or not the section has items, so an empty section still takes up its
        // header, insets and footer.
        along += insetBefore;

        std::vector<Size> sizes(static_cast<size_t>(counts[s]));
        for (int64_t i = 0; i < counts[s]; ++i)
            sizes[size_t(i)] = dl ? dl->sizeForItemAtIndexPath(cv, { section, i }).value_or(itemSize) : itemSize;
        auto alongOf = [&](Size sz) { return vertical ? sz.height : sz.width; };
        auto acrossOf = [&](Size sz) { return vertical ? sz.width : sz.height; };

        m_items[s].resize(sizes.size());
        size_t i = 0;
        bool firstLine = true;
        while (i < sizes.size()) {
            // Gather one line.
            size_t start = i;
            // The first item is taken without a fit test, so one wider than the line still gets a
            // line and the loop moves on.
            double used = acrossOf(sizes[i]);
            ++i;
            // With 300 points available, 90-point items and a spacing of 10, the line grows 90,
            // 190, 290 and refuses a fourth at 390. The tiny tolerance keeps an exact fit from
            // being lost to floating-point rounding.
            while (i < sizes.size() && used + itemSpacing + acrossOf(sizes[i]) <= available + 1e-9) {
                used += itemSpacing + acrossOf(sizes[i]);
                ++i;
            }
            size_t n = i - start;
            bool lastLine = i == sizes.size();
            if (!firstLine)
                along += lineSpacing;
            firstLine = false;
            double lineExtent = 0;
            for (size_t k = start; k < i; ++k)
                lineExtent = std::max(lineExtent, alongOf(sizes[k]));
            double spacing = itemSpacing;
            double c = crossStart;
            // Tested before the full-line case, so a lone item is centred in whichever line it
            // stands. The clamp keeps an item wider than the line at the start inset.
            if (n == 1 && centersLoneItem) {
                c = crossStart + std::max(0.0, (available - acrossOf(sizes[start])) / 2);
            } else if (!lastLine) {
                // What the items leave free is shared among the gaps between them: (300 - 270) / 2
                // = 15 for three 90-point items.
                double sum = 0;
                for (size_t k = start; k < i; ++k)
                    sum += acrossOf(sizes[k]);
                spacing = (available - sum) / double(n - 1);
            }
            for (size_t k = start; k < i; ++k) {
                Size sz = sizes[k];
                // Items shorter than the line's largest are centred along the scroll direction.
                double offset = (lineExtent - alongOf(sz)) / 2;
                m_items[s][k] = rectOf(along + offset, c, alongOf(sz), acrossOf(sz));
                c += acrossOf(sz) + spacing;
            }
            along += lineExtent;
        }
        along += insetAfter;
        double footerExtent = vertical ? footer.height : footer.width;
        if (footerExtent > 0)
            m_footers[s] = rectOf(along, 0, footerExtent, across);
        along += footerExtent;
    }
    // The size across is the room itself, not the widest line, so an oversized item does not widen
    // the content.
    m_contentSize = vertical ? Size { across, along } : Size { along, across };
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::elementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> out;
    // Leaves out absent headers and footers as well as zero-sized items.
    auto hit = [&](const Rect& r) { return r.size.width > 0 && r.size.height > 0 && r.intersects(rect); };
    // Walks every section, so the cost grows with the total item count; results come in section
    // order, header, cells, footer.
    for (size_t s = 0; s < m_items.size(); ++s) {
        if (hit(m_headers[s]))
            out.push_back({ CollectionViewLayoutAttributes::Kind::Header, { int64_t(s), 0 }, m_headers[s] });
        for (size_t i = 0; i < m_items[s].size(); ++i)
            if (hit(m_items[s][i]))
                out.push_back({ CollectionViewLayoutAttributes::Kind::Cell, { int64_t(s), int64_t(i) }, m_items[s][i] });
        if (hit(m_footers[s]))
            out.push_back({ CollectionViewLayoutAttributes::Kind::Footer, { int64_t(s), 0 }, m_footers[s] });
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::attributesForItem(const IndexPath& ip) const
{
    // The section has to pass before its row list is indexed, so the order of these tests matters.
    if (ip.section < 0 || size_t(ip.section) >= m_items.size() || ip.row < 0 || size_t(ip.row) >= m_items[size_t(ip.section)].size())
        return std::nullopt;
    return CollectionViewLayoutAttributes { CollectionViewLayoutAttributes::Kind::Cell, ip, m_items[size_t(ip.section)][size_t(ip.row)] };
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::attributesForSupplementary(
    CollectionViewLayoutAttributes::Kind kind, int64_t section) const
{
    if (section < 0 || size_t(section) >= m_items.size())
        return std::nullopt;
    const Rect& r = kind == CollectionViewLayoutAttributes::Kind::Header ? m_headers[size_t(section)] : m_footers[size_t(section)];
    if (r.isEmpty())
        return std::nullopt;
    return CollectionViewLayoutAttributes { kind, { section, 0 }, r };
}

} // namespace ui
