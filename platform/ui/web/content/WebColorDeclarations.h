#pragma once
// ui::WebColorDeclarations: the colours of a list of CSS declarations (a
// rule's block, a style attribute) rewritten into the forms the layout
// engine reads (WebColor), so that a page written today keeps its colours.
//
// A declaration whose colour cannot be read (a misspelt name, "#c0", a
// var() or a colour function the engine lacks) is left out, as CSS leaves
// out an invalid declaration: the value before it (or the inherited one)
// holds, where the engine would draw it black. A value that is a CSS-wide
// keyword alone (inherit, initial, unset, revert) is written as what it
// means where the engine reads that, and left out where it does not.
// A colour the engine already reads rightly ("#333", "red") is left as
// written.
//
// The shorthands the engine reads token by token (background, border and
// its sides) take any word they do not know for a colour and draw it
// black: "center/cover", "none", a gradient. So their values are written
// with only what the engine reads rightly: images as url() (a gradient is
// dropped, as the engine cannot draw one), repeat, attachment, boxes and
// positions for a background, styles and widths (thin, medium and thick as
// lengths) for a border, and the colour; a word CSS does not know there
// makes the declaration invalid and leaves it out. Of a background with
// several layers the last (the one that may hold its colour) stays.
//
// Other declarations go through unchanged, and so does every separator:
// the engine splits declarations at ";" outside quotes, and so does this.
#include <string>
#include <string_view>

namespace ui {

class WebColorDeclarations {
public:
    static std::string rewrite(std::string_view declarations);
};

} // namespace ui
