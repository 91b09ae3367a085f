#pragma once
// What a user reads on a view, for screen tests: every label text shown in
// the view and below it, in tree order. Hidden views and all below them are
// left out, as are empty labels. And which character a line of text draws
// at its right end, to see the order its words are read in.
#include "platform/ui/core/View.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextLayout.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

inline std::vector<std::string> shownTexts(const View& view)
{
    std::vector<std::string> out;
    std::function<void(const View&)> walk = [&](const View& v) {
        if (v.isHidden())
            return;
        if (auto* label = dynamic_cast<const Label*>(&v); label && !label->text().empty())
            out.push_back(label->text());
        for (const auto& child : v.subviews())
            walk(*child);
    };
    walk(view);
    return out;
}

// The character of `text` whose glyph is drawn rightmost on the line at
// height `y` of its layout (the whole character, from its first byte);
// "" when the line draws nothing.
inline std::string rightEndCharacter(const TextLayout& layout, const std::string& text, double y)
{
    const double width = TextLayout::isBound(layout.bound().width) ? std::max(layout.bound().width, layout.size().width) : layout.size().width;
    for (double x = width + 1; x >= 0; x -= 0.5)
        if (std::optional<size_t> at = layout.byteIndexAtPoint({ x, y }); at && *at < text.size()) {
            const auto lead = static_cast<unsigned char>(text[*at]);
            const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            return text.substr(*at, length);
        }
    return {};
}

// The character a one-line label draws at its right end.
inline std::string rightEndCharacter(const Label& label)
{
    TextLayout layout(label.text(), label.textStyle(), label.bounds().size);
    return rightEndCharacter(layout, label.text(), layout.size().height / 2);
}

} // namespace ui
