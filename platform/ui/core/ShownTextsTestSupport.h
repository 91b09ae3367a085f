#pragma once
// What a user reads on a view, for screen tests: every label text shown in
// the view and below it, in tree order. Hidden views and all below them are
// left out, as are empty labels.
#include "platform/ui/core/View.h"
#include "platform/ui/text/Label.h"

#include <functional>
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

} // namespace ui
