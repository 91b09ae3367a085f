#pragma once
// ui::HtmlTagRewriter: a start tag written again with the attributes the
// layout engine would misread made safe, as HTML's parsing rules read them:
// - colspan (1 to 1000) and rowspan (1 to 65534) of a cell, clamped as
//   HTML clamps them: the engine makes a column for each spanned one, and
//   one cell of colspan="2147483647" took gigabytes. A value that is no
//   number, or 0, is 1.
// - the colours of a style attribute (WebColorDeclarations), and bgcolor
//   (any element) and <font color> read by HTML's rules for such old
//   attributes (WebColor::parseLegacy), written as "#rrggbb"; one that
//   means no colour is dropped, where the engine would draw black.
// A rewritten attribute is written name="value"; a later attribute of the
// same name (which the parser ignores) goes. Everything else stays as the
// page wrote it; a tag with nothing to rewrite comes back unchanged.
#include <string>
#include <string_view>

namespace ui {

class HtmlTagRewriter {
public:
    static constexpr long kMaxColspan = 1000;
    static constexpr long kMaxRowspan = 65534;

    // `name`: the tag's name in lower case; `tag`: the whole start tag.
    static std::string rewrite(std::string_view name, std::string_view tag);
};

} // namespace ui
