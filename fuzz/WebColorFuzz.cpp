// Colours of web pages: any bytes read as a colour (as CSS writes one, and
// as an old colour attribute), as a list of declarations whose colours are
// written into the layout engine's forms, as the attributes of a table cell
// and of an element with a style, and as a page whose sheet and style
// attribute hold them, bounded as the web view bounds a page, laid out and
// drawn.
//
// scripts/fuzz runs it with a time limit of ten seconds and a largest
// allocation of 256 MB per input, as the style sheet program.
//
// Holds: a colour read is written in a form the engine reads as the same
// colour, and read back the same; declarations once rewritten are left as
// they are by a second rewriting, and every colour longhand left in them is
// "inherit" or a colour the engine reads as this does; a cell's spans are
// written within HTML's clamps; the layout has a finite, non-negative size.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWebPageDrawing.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/content/HtmlStartTag.h"
#include "platform/ui/web/content/HtmlTagRewriter.h"
#include "platform/ui/web/content/WebColor.h"
#include "platform/ui/web/content/WebColorDeclarations.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

namespace {

// The engine reads `text` as `color`.
bool engineReads(const std::string& text, const ui::WebColor& color)
{
    auto read = litehtml::web_color::from_string(text.c_str(), nullptr);
    return read.red == color.red() && read.green == color.green() && read.blue == color.blue()
        && read.alpha == color.alpha();
}

void checkColor(std::string_view text)
{
    for (auto color : { ui::WebColor::parse(text), ui::WebColor::parseLegacy(text) }) {
        if (!color)
            continue;
        std::string written = color->engineText();
        FUZZ_CHECK(engineReads(written, *color));
        auto again = ui::WebColor::parse(written);
        FUZZ_CHECK(again && *again == *color);
    }
}

std::string trimmed(std::string_view text)
{
    size_t first = text.find_first_not_of(" \t\n\r\f");
    if (first == std::string_view::npos)
        return "";
    size_t last = text.find_last_not_of(" \t\n\r\f");
    return std::string(text.substr(first, last - first + 1));
}

// Every color, background-color and border side colour of `declarations`
// is one the engine reads as written.
void checkLonghands(std::string_view declarations)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i <= declarations.size(); ++i) {
        char c = i < declarations.size() ? declarations[i] : ';';
        if (quote) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';' || i == declarations.size()) {
            parts.push_back(declarations.substr(start, i - start));
            start = i + 1;
        }
    }
    for (auto part : parts) {
        size_t colon = part.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string name = trimmed(part.substr(0, colon));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (name != "color" && name != "background-color" && name != "border-top-color" && name != "border-left-color")
            continue;
        std::string value = trimmed(part.substr(colon + 1));
        if (size_t bang = value.find('!'); bang != std::string::npos)
            value = trimmed(value.substr(0, bang));
        if (value == "inherit")
            continue;
        auto color = ui::WebColor::parse(value);
        FUZZ_CHECK(color && engineReads(value, *color));
    }
}

void checkSpans(std::string_view attributes)
{
    std::string tag = ui::HtmlTagRewriter::rewrite("td", "<td " + std::string(attributes) + ">");
    auto colspan = ui::HtmlStartTag::value(tag, "colspan");
    auto rowspan = ui::HtmlStartTag::value(tag, "rowspan");
    for (auto [span, low, high] : { std::tuple { colspan, 1L, ui::HtmlTagRewriter::kMaxColspan },
             std::tuple { rowspan, 0L, ui::HtmlTagRewriter::kMaxRowspan } }) {
        if (!span)
            continue;
        FUZZ_CHECK(!span->empty() && span->size() <= 5
            && std::all_of(span->begin(), span->end(), [](char c) { return c >= '0' && c <= '9'; }));
        long n = std::stol(std::string(*span));
        FUZZ_CHECK(n >= low && n <= high);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = fuzzsupport::bytes(data, size);
    checkColor(input);

    std::string once = ui::WebColorDeclarations::rewrite(input);
    FUZZ_CHECK(ui::WebColorDeclarations::rewrite(once) == once);
    checkLonghands(once);

    checkSpans(input);

    std::string attribute;
    for (char c : input)
        attribute += c == '"' ? std::string("&quot;") : c == '<' || c == '>' ? std::string(" ") : std::string(1, c);
    std::string sheet;
    for (char c : input)
        sheet += c == '{' || c == '}' || c == '<' ? ' ' : c;
    std::string html = "<html><head><style>p { " + sheet + " }</style></head><body bgcolor=\"" + attribute
        + "\"><p style=\"" + attribute + "\">文字 <font color=\"" + attribute + "\">字</font></p><table><tr><td "
        + attribute + ">格</td></tr></table></body></html>";
    auto limited = ui::HtmlLimiter::limit(html);
    fuzzsupport::layOutAndDraw(limited.html, "http://page.example/");
    return 0;
}
