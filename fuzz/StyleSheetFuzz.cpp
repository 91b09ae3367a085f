// Style sheets: a page whose <style> sheets, style attributes and nesting
// are built from CSS's own pieces, bounded as the web view bounds a page,
// built and laid out at a phone's width in a web-content process within
// its limits, and drawn. An input that begins with
// "<" is the page itself (the seeds are hostile pages found before); any
// other is read as pieces: each byte picks one (a selector part with every
// combinator, :not(), attribute selectors with strings and escapes,
// comments, @media and nested blocks, braces and quotes where they do not
// belong, elements with classes and style attributes), a byte from 0xF0 up
// repeats the piece after it (16 to 4096 times, for deep nesting and long
// selectors), and a 0x00 byte ends the sheet and begins the body (each at
// most 1 MiB).
//
// scripts/fuzz runs it with a time limit of ten seconds (a second of the
// native build, slowed by the sanitizers and a shared machine) and a
// largest allocation of 256 MB per input, so a page the bounds let through
// slowly or greedily is a finding, not only one that crashes.
//
// Holds: the bounded page's style sheets read as the engine reads them
// (comments cut wherever "/*" stands, a rule from the first "{" to the
// first "}") have no selector longer than the bound and no block whose end
// comes before its start; the layout has a finite, non-negative size.
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzWebPageDrawing.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/WebPage.h"


#include <iterator>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

namespace {

constexpr std::string_view kSheetPieces[] { "div", "p", "span", "li", "a", "*", "td", "ul", ".a", ".never",
    "#x", "[t]", "[t=\"}\"]", "[t='{']", "[t=\"a;b\"]", "[t^=x i]", "[t|=en]", "[t~=\"/*\"]", ".a\\}", ".b\\{", "\\",
    ":not(", ":not(.never)", ")", ":first-child", ":last-child", ":only-child", ":nth-child(2n+1)", ":nth-last-child(3)",
    ":nth-of-type(2)", ":first-of-type", ":hover", ":link", "::before", " ", " > ", " + ", " ~ ", ", ", "{", "}", ";",
    "{ color: red }", "{ content: \"}\" }", "{ margin: 1px; padding: 2px }", "{ display: none }", "{ float: left }",
    "{ width: 50% }", "{ font-size: 20px }", "{ display: table-cell }", "{ position: absolute }", "{ a { b: c } }",
    "color: blue", "/*", "*/", "/* } { */", "\"", "'", "\"}\"", "'{'", "\n", "\f", "@media screen {",
    "@media (min-width: 100px) {", "@media print {", "@MEDIA all {", "@font-face { src: url(x) }", "@import \"x;\";",
    "@import url(a.css);", "@page { margin: 1cm }", "@keyframes k { from { top: 0 } to { top: 1px } }", "@supports (x) {",
    "@", "url(\"}\")", "!important", "-webkit-", "\\7d ", "\\\"", "\xe5\xae\x9d", "\xef\xbf\xbf", "div div div div",
    ".never div div div div div", ".never ~ p", "p + p + p", "li:nth-child(odd)", "body", "html", "table", "tr",
    "img", "[style]", ":not(:not(", "))", "\t", "0%", "a:hover", "::after" };

constexpr std::string_view kBodyPieces[] { "<div>", "</div>", "<div class=a>", "<div class=never>",
    "<p>", "</p>", "<span>", "</span>", "<ul>", "<li>", "</ul>", "<ol start=3>", "<table><tr><td>", "</td></tr></table>",
    "<td>", "<tr>", "<a href=x>", "</a>", "<img src=p.png>", "<br>", "字", "word ", " ", "\n",
    "<div style=\"color:red;width:10px\">", "<p style='margin:1px;content:\"}\"'>", "<span style=\"}{;\">",
    "<b style=\"display:table-cell\">", "<i style=\"float:left;position:absolute\">", "<input value=x>", "<select><option>o</select>",
    "<style>", "</style>", "<style>p{color:red}</style>", "<div id=x t=\"}\">", "<em>", "</em>", "<h1>", "<section>",
    "<li><section>" };

// Past the web view's page size limit, more of a sheet or body is cut anyway.
constexpr size_t kMaxPart = 1 << 20;

std::string pieces(std::string_view input, size_t& at, bool sheet)
{
    std::string out;
    while (at < input.size()) {
        auto byte = static_cast<unsigned char>(input[at++]);
        if (byte == 0)
            break;
        size_t times = 1;
        if (byte >= 0xF0 && at < input.size()) {
            times = size_t(16) << (byte & 0x08 ? 4 : 0) << ((byte & 0x07) % 5);
            times = std::min<size_t>(times, 4096);
            byte = static_cast<unsigned char>(input[at++]);
        }
        std::string_view piece = sheet ? kSheetPieces[byte % std::size(kSheetPieces)] : kBodyPieces[byte % std::size(kBodyPieces)];
        for (size_t i = 0; i < times && out.size() < kMaxPart; ++i)
            out += piece;
    }
    return out;
}

// Reads each <style> of the bounded page as the engine does and checks
// that no selector passes the bound.
void checkSheets(const std::string& html)
{
    for (size_t open = html.find("<style"); open != std::string::npos; open = html.find("<style", open + 1)) {
        // Inside another tag ("</p<style>" is one end tag to the parser)
        // it starts no sheet: its text is the page's.
        const size_t tagOpen = open == 0 ? std::string::npos : html.rfind('<', open - 1);
        const size_t tagClose = html.rfind('>', open);
        const bool opensTag = tagOpen != std::string::npos
            && (html[tagOpen + 1] == '/' || std::isalpha(static_cast<unsigned char>(html[tagOpen + 1])));
        if (opensTag && (tagClose == std::string::npos || tagClose < tagOpen))
            continue;
        size_t start = html.find('>', open);
        size_t end = html.find("</style", start == std::string::npos ? open : start);
        if (start == std::string::npos || end == std::string::npos)
            return;
        std::string text = html.substr(start + 1, end - start - 1);
        for (size_t c = text.find("/*"); c != std::string::npos; c = text.find("/*", c)) {
            size_t close = text.find("*/", c + 2);
            text.erase(c, close == std::string::npos ? std::string::npos : close - c + 2);
        }
        // The engine's reading, levels of @media flattened: whatever stands
        // before a "{" since the last brace and the white space after it is
        // a selector (or a prelude).
        size_t last = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '{' || text[i] == '}') {
                size_t start = std::min(text.find_first_not_of(" \n\r\t", last), i);
                if (text[i] == '{') {
                    FUZZ_CHECK(i - start <= 1024);
                }
                last = i + 1;
            }
        }
        // A rule's end never comes before its start: every "}" closes a "{".
        long depth = 0;
        for (char ch : text) {
            depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
            FUZZ_CHECK(depth >= 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input = fuzzsupport::bytes(data, size);
    std::string html;
    if (!input.empty() && input[0] == '<') {
        html = std::string(input);
    } else {
        size_t at = 0;
        std::string sheet = pieces(input, at, true);
        std::string body = pieces(input, at, false);
        html = "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
    }
    auto limited = ui::HtmlLimiter::limit(html);
    checkSheets(limited.html);
    fuzzsupport::layOutAndDraw(limited.html, "http://page.example/");
    return 0;
}
