#pragma once
// ui::HtmlLimiter: bounds a page before the layout engine sees it. The
// engine parses, styles and lays out recursively and in time that grows
// with the square of the nesting, so a small hostile page (thousands of
// nested elements) would overflow the stack or hold the main loop for
// minutes. Here a page keeps at most kMaxBytes of HTML (cut at a character
// and before a tag left open) and element nesting at most kMaxDepth deep:
// a deeper element is flattened into its ancestor at the limit (its start
// and end tags go, its text and its children's text stay). A flat page
// costs the engine time with every element too (a 2 MiB page of short
// paragraphs would hold the main loop for tens of seconds), so the page
// also ends before its (kMaxElements + 1)th element: what comes before is
// shown, as for a page over the size limit.
//
// Text costs the engine too: every word (every character of Chinese
// text) becomes an element of its own, so a page of short tags holding
// megabytes of text would escape the element limit. The page also ends
// once it has held maxText characters of text (outside its tags; the text
// of style sheets and scripts counts too, which the engine splits alike),
// cut between characters. The value of an input or a button is text too
// (shown in a field, measured and laid out as a caption): it counts as
// written, and the page ends before a control whose value would pass the
// bound. Form controls cost a widget each, so a page ends before its
// (kMaxControls + 1)th control.
//
// Tables nested in tables cost the engine time that multiplies with every
// level (each table lays its cells out several times to size its columns:
// sixteen nested tables of one word each held the loop for over ten
// seconds, twenty for minutes), so at most kMaxTableDepth tables nest; a
// deeper table is flattened like a too-deep element, its rows and cells
// with it.
//
// The root keeps no attributes of its own (every <html> tag's are merged
// into it by the parser): its style would outweigh the rule the web view
// adds after the page's sheets, which keeps the root out of table layout
// (the engine cannot wrap a root table cell or row in the parts it lacks).
//
// Every start tag kept is written through HtmlTagRewriter (cell spans
// clamped as HTML clamps them, colours of style and old colour attributes
// in the engine's forms), and every rule of a style sheet has its colours
// so written (WebColorDeclarations): the engine draws a colour it cannot
// read black.
//
// Nesting is counted as an HTML parser builds the tree, with the common
// implied ends (a new <li> closes the open one, a block closes an open
// <p>, table parts close each other), so an ordinary page is passed on
// unchanged. One pass, linear in the page.
#include "platform/ui/web/message/WebContentRequest.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

class HtmlLimiter {
public:
    static constexpr size_t kMaxBytes = 2 * 1024 * 1024;
    static constexpr size_t kMaxDepth = 256;
    // About half a second of the engine's work on a slow phone; an article
    // page has a few thousand.
    static constexpr size_t kMaxElements = 10000;
    // Layout pages of old nest four or five tables; the sixth level costs
    // several times the fifth.
    static constexpr size_t kMaxTableDepth = 5;
    // A long form has a few dozen controls.
    static constexpr size_t kMaxControls = 500;
    // Characters of text: a long article has tens of thousands; the app
    // hands the process the bound it is configured with (WebContentRequest).
    static constexpr size_t kDefaultMaxText = WebContentRequest::kDefaultMaxText;

    struct Result {
        std::string html;
        bool cut = false;      // the page was longer than maxBytes
        size_t flattened = 0;  // elements whose tags were dropped
        bool tooManyElements = false; // ended at maxElements, or at kMaxControls
        bool tooMuchText = false;     // ended at maxText
    };

    static Result limit(std::string_view html, size_t maxBytes = kMaxBytes, size_t maxDepth = kMaxDepth,
        size_t maxElements = kMaxElements, size_t maxText = kDefaultMaxText);
};

} // namespace ui
