#pragma once
// Checks that a row keeps its parts in place: each part named lies within
// the row, and no two of them overlap. A part that is hidden, fully
// transparent or empty (no width or no height) is left out. Frames are
// compared in the row's coordinates, so parts in different subviews meet
// as they are drawn. Used with the long names below in every script the
// app shows.
#include "platform/ui/core/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Names wider than any name slot of a row, in the scripts users write
// them in.
inline const std::vector<std::string>& longNames()
{
    static const std::vector<std::string> names {
        "孕味十足的快乐小妈咪爱宝宝",
        "Alexandrina Montgomery-Wellington",
        "คุณแม่มือใหม่ที่รักลูกมากที่สุดในโลก",
        "أم عبد الرحمن الحبيبة الجميلة جدا",
        "👩🏽‍🍼👶🏻🍼🌸👨‍👩‍👧‍👦🎀🧸🌈⭐💕👩🏽‍🍼👶🏻",
    };
    return names;
}

struct RowPart {
    std::string name;
    const ui::View* view = nullptr;
};

// `view`'s frame in `row`'s coordinates.
inline ui::Rect frameIn(const ui::View& view, const ui::View& row)
{
    ui::Rect frame = view.frame();
    for (const ui::View* up = view.superview(); up && up != &row; up = up->superview()) {
        frame.origin.x += up->frame().origin.x - up->bounds().origin.x;
        frame.origin.y += up->frame().origin.y - up->bounds().origin.y;
    }
    return frame;
}

inline bool shows(const ui::View& view)
{
    for (const ui::View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() <= 0.02)
            return false;
    return view.width() > 0 && view.height() > 0;
}

// Fails, naming the parts, where one leaves `area` (in the row's
// coordinates) or two overlap. A slack of a tenth of a point is allowed
// for unrounded text sizes.
inline void expectPartsInPlace(const ui::View& row, const std::vector<RowPart>& parts, ui::Rect area)
{
    constexpr double slack = 0.1;
    std::vector<std::pair<std::string, ui::Rect>> shown;
    for (const auto& part : parts) {
        if (!part.view || !shows(*part.view))
            continue;
        ui::Rect f = frameIn(*part.view, row);
        EXPECT_GE(f.minX(), area.minX() - slack) << part.name << " leaves the row at the left";
        EXPECT_GE(f.minY(), area.minY() - slack) << part.name << " leaves the row at the top";
        EXPECT_LE(f.maxX(), area.maxX() + slack) << part.name << " leaves the row at the right";
        EXPECT_LE(f.maxY(), area.maxY() + slack) << part.name << " leaves the row at the bottom";
        shown.emplace_back(part.name, f);
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const ui::Rect& a = shown[i].second;
            const ui::Rect& b = shown[j].second;
            const double across = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
            const double down = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
            EXPECT_FALSE(across > slack && down > slack) << shown[i].first << " overlaps " << shown[j].first;
        }
}

// Within the row's own bounds.
inline void expectPartsInPlace(const ui::View& row, const std::vector<RowPart>& parts)
{
    expectPartsInPlace(row, parts, { 0, 0, row.width(), row.height() });
}

// Within a card drawn behind the parts.
inline void expectPartsOnCard(const ui::View& row, const ui::View& card, const std::vector<RowPart>& parts)
{
    expectPartsInPlace(row, parts, frameIn(card, row));
}

} // namespace testsupport
