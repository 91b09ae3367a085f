#include "platform/ui/web/content/HtmlLimiter.h"

#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/web/content/WebDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ui {
namespace {

// The deepest nesting of a page whose every element is closed explicitly
// (void elements aside): what a parser builds from it.
size_t depthOfClosedPage(const std::string& html)
{
    size_t depth = 0, deepest = 0;
    for (size_t i = html.find('<'); i != std::string::npos; i = html.find('<', i + 1)) {
        if (html.compare(i, 2, "</") == 0)
            depth = depth ? depth - 1 : 0;
        else if (html.compare(i, 4, "<img") != 0 && html.compare(i, 3, "<br") != 0)
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

// Text outside tags, in order.
std::string textOf(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

TEST(HtmlLimiterTest, OrdinaryPagesPassUnchanged)
{
    const std::vector<std::string> pages {
        "<html><head><title>标题</title><style>p > a { color: red }</style></head><body><p>文字</p></body></html>",
        // Implied ends: hundreds of items and paragraphs never closed.
        "<ul>" + repeatedText("<li>一项", 600) + "</ul>",
        repeatedText("<p>一段", 600),
        "<dl>" + repeatedText("<dt>词<dd>释义", 400) + "</dl>",
        "<table>" + repeatedText("<tr><td>格<td>格", 400) + "</table>",
        "<select>" + repeatedText("<option>选项", 400) + "</select>",
        repeatedText("<h2>标题<h3>小标题", 300),
        // Raw text holds no elements, whatever it looks like.
        "<script>" + repeatedText("<div>", 1000) + "</script><p>后</p>",
        "<div title=\"a>b\" data-x='<span>'>属性里的尖括号</div>",
        "<!-- " + repeatedText("<div>", 1000) + " --><p>注释之后</p>",
        "a < b and c<3, <!doctype html> <?xml?> </nope> end",
    };
    for (const auto& page : pages) {
        auto limited = HtmlLimiter::limit(page);
        EXPECT_EQ(limited.html, page) << page.substr(0, 60);
        EXPECT_EQ(limited.flattened, 0u) << page.substr(0, 60);
        EXPECT_FALSE(limited.cut);
    }
}

// The engine parses a selector in time and memory that grow with the
// square of its length: a rule of one selector of thousands of parts is
// left out with its block, however it is spelled (parts split by comments,
// by braces in strings or after a backslash, inside @media). The engine
// reads a brace or "/*" wherever it stands, so a rule holding one where CSS
// reads none would be read longer than it is: it is left out too. The
// rules around, and a long sheet of ordinary rules, pass as written.
TEST(HtmlLimiterTest, AStyleSheetKeepsItsRulesButOneOfAHugeSelector)
{
    const std::string before = "body { margin: 0 }";
    const std::string after = " p > a { color: red } @media screen { div { padding: 1px } }";
    const std::string ordinary = repeatedText(" .row > .cell span { color: #333 }", 200);
    const std::string run = repeatedText("a ", 440); // 880 bytes of parts
    auto joined = [&](const std::string& joint) {
        std::string selector = run;
        for (int i = 1; i < 60; ++i)
            selector += joint + run;
        return selector;
    };
    struct Case {
        const char* what;
        std::string sheet;
        std::string kept;
    } cases[] {
        { "a long sheet of ordinary rules", before + ordinary + after, before + ordinary + after },
        { "a selector of thousands of parts", before + repeatedText("span > ", 3000) + "b { color: red }" + after,
            before + after },
        { "its parts split by comments holding braces",
            before + repeatedText("span > span /*}*/ > ", 400) + "b { x: y }" + after, before + after },
        { "a nested block under a huge selector", before + repeatedText("<span>", 1000) + "{ a { b: c } }" + after,
            before + after },
        { "its parts joined by a brace in double quotes", before + joined(" [t=\"}\"] ") + "{ color: red }" + after,
            before + after },
        { "in single quotes", before + joined(" [t='}'] ") + "{ color: red }" + after, before + after },
        { "after a backslash", before + joined(" .a\\} ") + "{ color: red }" + after, before + after },
        { "inside @media", before + " @media screen { " + joined(" [t=\"}\"] ") + "{ x: y } p { a: b } }" + after,
            before + " @media screen {  p { a: b } }" + after },
        { "a short rule holding a brace in a string", before + " a[t=\"}\"] { x: y }" + after, before + " " + after },
        { "a comment mark in a string", before + " a[t=\"/*\"] { x: y }" + after, before + " " + after },
        { "declarations holding a block", before + " a { b { c: d } }" + after, before + " " + after },
        { "a semicolon in an at-rule's string", before + " @import \"x;y\";" + after, before + " " + after },
        { "a brace closing nothing", before + " } " + after, before + "  " + after },
        { "@media nested past the bound", before + repeatedText(" @media all {", 9) + " p { a: b }" + repeatedText(" }", 9) + after,
            before + " " + after },
        { "@media nested within it", before + repeatedText(" @media all {", 3) + " p { a: b }" + repeatedText(" }", 3) + after,
            before + repeatedText(" @media all {", 3) + " p { a: b }" + repeatedText(" }", 3) + after },
        { "a form feed before an at-rule", before + "\f@media print { p { a: b } }" + after,
            before + " @media print { p { a: b } }" + after },
        { "a block left open at the end", before + after + " a { b: c", before + after + " " },
    };
    for (const auto& c : cases) {
        auto limited = HtmlLimiter::limit("<style>" + c.sheet + "</style><p>文字</p>");
        EXPECT_EQ(limited.html, "<style>" + c.kept + "</style><p>文字</p>") << c.what;
    }
}

TEST(HtmlLimiterTest, DeepElementsAreFlattenedAtTheLimitWithTheirTextKept)
{
    struct Case {
        const char* name;
        std::string html;
    };
    const std::vector<Case> cases {
        { "nested divs", repeatedText("<div>字", 5000) + repeatedText("</div>", 5000) },
        { "nested spans never closed", repeatedText("<span>", 20000) + "text" },
        { "mixed, with pictures deep inside", repeatedText("<div><span><b>", 400) + "<img src=\"a.png\">深" + repeatedText("</b></span></div>", 400) },
        { "nested lists", repeatedText("<ul><li>项", 2000) + repeatedText("</li></ul>", 2000) },
        // Outside svg a "/>" closes nothing: once the svg has ended these nest.
        { "self-closed spans after an svg", "<svg></svg>" + repeatedText("<span/>字", 20000) },
    };
    for (const auto& c : cases) {
        auto limited = HtmlLimiter::limit(c.html);
        EXPECT_GT(limited.flattened, 0u) << c.name;
        EXPECT_LE(depthOfClosedPage(limited.html), HtmlLimiter::kMaxDepth) << c.name;
        EXPECT_EQ(textOf(limited.html), textOf(c.html)) << c.name;
    }
    // Closed again after the deep part: what follows keeps its place.
    auto limited = HtmlLimiter::limit(repeatedText("<div>", 300) + "深" + repeatedText("</div>", 300) + "<p><b>后面</b></p>", 1 << 20, 256);
    EXPECT_EQ(limited.flattened, 44u);
    EXPECT_NE(limited.html.find("</div><p><b>后面</b></p>"), std::string::npos);
}

// How many tables are open at once at the deepest point of a page.
size_t tableNesting(const std::string& html)
{
    size_t open = 0, deepest = 0;
    for (size_t i = html.find("table"); i != std::string::npos; i = html.find("table", i + 1)) {
        if (i >= 2 && html.compare(i - 2, 2, "</") == 0)
            open = open ? open - 1 : 0;
        else if (i >= 1 && html[i - 1] == '<')
            deepest = std::max(deepest, ++open);
    }
    return deepest;
}

TEST(HtmlLimiterTest, TablesNestOnlyToTheirLimitWithTheDeeperCellsTextKept)
{
    const size_t limit = HtmlLimiter::kMaxTableDepth;
    struct Case {
        const char* name;
        std::string html;
        size_t flattened;
    };
    const std::vector<Case> cases {
        { "one word per level", repeatedText("<table><tr><td>格", 20) + "底" + repeatedText("</td></tr></table>", 20), 3 * (20 - limit) },
        { "never closed", repeatedText("<table><tbody><tr><th>头<td>格", 40) + "底", 5 * (40 - limit) },
        { "a caption and columns", repeatedText("<table><caption>题</caption><colgroup><col></colgroup><tr><td>", 12) + "底",
            6 * (12 - limit) },
    };
    for (const auto& c : cases) {
        auto limited = HtmlLimiter::limit(c.html);
        EXPECT_EQ(tableNesting(limited.html), limit) << c.name;
        EXPECT_EQ(limited.flattened, c.flattened) << c.name;
        EXPECT_EQ(textOf(limited.html), textOf(c.html)) << c.name;
    }
    // Tables side by side, and as deep as the limit, are no nesting to cut.
    for (const auto& page : { repeatedText("<table><tr><td>格</td></tr></table>", 200),
             repeatedText("<table><tr><td>格", limit) + repeatedText("</td></tr></table>", limit) }) {
        auto limited = HtmlLimiter::limit(page);
        EXPECT_EQ(limited.html, page);
        EXPECT_EQ(limited.flattened, 0u);
    }
    // What follows the deep tables keeps its own table.
    auto after = HtmlLimiter::limit(repeatedText("<table><tr><td>", 8) + "深" + repeatedText("</td></tr></table>", 8) + "<table><tr><td>后</td></tr></table>");
    EXPECT_NE(after.html.find("</table><table><tr><td>后</td></tr></table>"), std::string::npos);
    // Laid out in well under a second: twenty nested tables used to hold
    // the engine for minutes.
    WebDocument page(HtmlLimiter::limit(cases.front().html).html, "http://page.example/");
    EXPECT_GT(page.layout(320, 480), 10);
}

TEST(HtmlLimiterTest, APageOverTheSizeLimitKeepsWhatFitsCutBetweenTagsAndCharacters)
{
    const std::string paragraph = "<p class=\"x\">孕期饮食要注意营养均衡</p>\n";
    const std::string html = repeatedText(paragraph, 3 * HtmlLimiter::kMaxBytes / paragraph.size());
    for (size_t limit : { HtmlLimiter::kMaxBytes, size_t(1000), size_t(1001), size_t(1002), size_t(1003), size_t(1010) }) {
        auto limited = HtmlLimiter::limit(html, limit, HtmlLimiter::kMaxDepth, SIZE_MAX, SIZE_MAX);
        EXPECT_TRUE(limited.cut);
        ASSERT_LE(limited.html.size(), limit);
        EXPECT_GT(limited.html.size(), limit - paragraph.size());
        EXPECT_EQ(html.compare(0, limited.html.size(), limited.html), 0);
        // Never inside a tag, never inside a character.
        EXPECT_GE(limited.html.rfind('>'), limited.html.rfind('<') == std::string::npos ? 0 : limited.html.rfind('<'));
        unsigned char next = static_cast<unsigned char>(html[limited.html.size()]);
        EXPECT_NE(next & 0xC0, 0x80) << limit;
    }
}

TEST(HtmlLimiterTest, AFlatPageEndsAtTheElementLimitWithWhatComesBeforeKept)
{
    struct Case {
        const char* name;
        std::string html;
        size_t elements; // in the whole page
    };
    const std::vector<Case> cases {
        { "paragraphs", repeatedText("<p>一段</p>", 30000), 30000 },
        { "pictures", repeatedText("<img src=\"a.png\">", 30000), 30000 },
        { "styles", repeatedText("<style>p{}</style>", 30000), 30000 },
        { "paragraphs never closed", repeatedText("<p>一段", 30000), 30000 },
        { "rows with cells", "<table>" + repeatedText("<tr><td>格<td>格", 10000) + "</table>", 30001 },
    };
    for (const auto& c : cases) {
        auto limited = HtmlLimiter::limit(c.html);
        EXPECT_TRUE(limited.tooManyElements) << c.name;
        size_t starts = 0;
        for (size_t i = limited.html.find('<'); i != std::string::npos; i = limited.html.find('<', i + 1))
            starts += limited.html.compare(i, 2, "</") != 0;
        EXPECT_EQ(starts, HtmlLimiter::kMaxElements) << c.name;
        EXPECT_EQ(c.html.compare(0, limited.html.size(), limited.html), 0) << c.name;
    }
    // Deep nesting that is flattened does not count, so its text stays.
    auto deep = HtmlLimiter::limit(repeatedText("<span>", 30000) + "底");
    EXPECT_FALSE(deep.tooManyElements);
    EXPECT_EQ(textOf(deep.html), "底");
    // At the limit exactly, nothing is lost.
    auto full = HtmlLimiter::limit(repeatedText("<br>", HtmlLimiter::kMaxElements) + "尾");
    EXPECT_FALSE(full.tooManyElements);
    EXPECT_EQ(textOf(full.html), "尾");
}

TEST(HtmlLimiterTest, AFlattenedPageIsLaidOutWithItsText)
{
    auto limited = HtmlLimiter::limit(repeatedText("<div><span>", 10000) + "最深处的文字");
    WebDocument page(limited.html, "http://page.example/");
    EXPECT_GT(page.layout(320, 480), 10);
}


// The engine makes a column for every column a cell spans: one cell of
// colspan="2147483647" took gigabytes, fifty rows of a million columns
// held the loop for most of a minute. Spans are clamped as HTML clamps
// them, and such pages are laid out with their text.
TEST(HtmlLimiterTest, CellSpansAreClampedAsHtmlClampsThem)
{
    const std::string huge = "<table><tr><td colspan=\"2147483647\">x</td></tr></table>";
    const std::string fifty = "<table>" + repeatedText("<tr><td colspan=\"1000000\">x</td></tr>", 50) + "</table>";
    const std::string tall = "<table><tr><td rowspan=\"2147483647\">x</td><td>y</td></tr><tr><td>z</td></tr></table>";
    for (const auto& [html, kept] : std::vector<std::pair<std::string, std::string>> {
             { huge, "colspan=\"1000\"" }, { fifty, "colspan=\"1000\"" }, { tall, "rowspan=\"65534\"" } }) {
        SCOPED_TRACE(html.substr(0, 60));
        auto limited = HtmlLimiter::limit(html);
        EXPECT_NE(limited.html.find(kept), std::string::npos);
        EXPECT_EQ(limited.html.find("0000\""), std::string::npos);
        WebDocument page(limited.html, "http://page.example/");
        EXPECT_GT(page.layout(320, 480), 10);
    }
}

// Colours in sheets, style attributes and old colour attributes reach the
// engine in the forms it reads (WebColorDeclarations, HtmlTagRewriter).
TEST(HtmlLimiterTest, ColoursReachTheEngineAsItReadsThem)
{
    auto limited = HtmlLimiter::limit("<style>@media screen { body { background: hsl(0 0% 100%) } } p { color: #c00a }"
                                      "</style><p style=\"color: var(--c); margin: 0\">文</p><table bgcolor=\"ffffff\">"
                                      "<tr><td>格</td></tr></table><font color=\"rebeccapurple\">字</font>");
    EXPECT_EQ(limited.html,
        "<style>@media screen { body { background: #ffffff } } p { color: rgba(204,0,0,0.6676) }</style>"
        "<p style=\"; margin: 0\">文</p><table bgcolor=\"#ffffff\"><tr><td>格</td></tr></table>"
        "<font color=\"#663399\">字</font>");
}


// A table's border draws every cell's edge, 1px and grey, as browsers
// draw it (a nested table's cells keep their own table's), and its
// cellpadding pads them: read from the page's answer as it is drawn.
TEST(HtmlLimiterTest, ATablesBorderIsDrawnRoundEachCellAndItsPaddingPadsThem)
{
    struct Drawn {
        size_t greyEdges = 0; // 1px grey fills: the table's sides and its cells'
        double firstWordX = -1; // where the first cell's text begins
    };
    auto drawn = [](const std::string& html) {
        WebDocument page(HtmlLimiter::limit(html).html, "http://page.example/");
        page.layout(320, 480);
        Drawn out;
        const WebPageLayout answer = page.record(false);
        for (const auto& item : answer.display.items()) {
            const Color c = item.color();
            bool grey = std::abs(c.r - 0x80 / 255.0) < 0.01 && c.r == c.g && c.g == c.b;
            if (item.kind == WebDisplayList::Kind::Fill && grey
                && std::min(item.box.width(), item.box.height()) == 1)
                ++out.greyEdges;
            if (item.kind == WebDisplayList::Kind::Text && out.firstWordX < 0)
                out.firstWordX = item.box.x();
        }
        return out;
    };
    const std::string cells = "<tr><td>甲</td><td>乙</td></tr>";
    struct Case {
        const char* name;
        std::string html;
        size_t greyEdges;
    };
    const std::vector<Case> cases {
        { "a border: the table's four sides and each cell's", "<table border=\"1\">" + cells + "</table>", 4 + 8 },
        { "a border in a body", "<table border=\"1\"><tbody>" + cells + "</tbody></table>", 4 + 8 },
        { "no border", "<table>" + cells + "</table>", 0 },
        { "a border of 0", "<table border=\"0\">" + cells + "</table>", 0 },
        { "a cell of its own style", "<table border=\"1\"><tr><td style=\"border: none\">甲</td><td>乙</td></tr></table>", 4 + 4 },
        { "a table without a border inside one", "<table border=\"1\"><tr><td><table>" + cells + "</table></td></tr></table>", 4 + 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawn(c.html).greyEdges, c.greyEdges) << c.name;
    const double unpadded = drawn("<table cellpadding=\"0\">" + cells + "</table>").firstWordX;
    const double padded = drawn("<table cellpadding=\"10\">" + cells + "</table>").firstWordX;
    EXPECT_DOUBLE_EQ(padded - unpadded, 10);
}

// The engine wraps a table part in the parts it lacks by reaching up to
// its parent, and the root has none: a page that makes its root a table
// cell or row, by any selector, with !important or in the root's own
// style (any <html> tag's, which the parser merges), is laid out with its
// text, the root a block.
TEST(HtmlLimiterTest, ARootStyledAsATablePartIsLaidOutAsABlock)
{
    const std::vector<std::string> pages {
        "<html><head><style>html { display: table-cell }</style></head><body>根是格子</body></html>",
        "<style>:root { display: table-row }</style><p>根是一行</p>",
        "<style>* { display: table-cell }</style><p>每个都是格子</p>",
        "<style>html { display: table-row !important }</style><p>重要的一行</p>",
        "<html style=\"display: table-cell !important\"><body>自己的样式</body></html>",
        "<HTML lang=zh Style='display:table-row'><body>大写的标签</body></HTML>",
        "<p>后来的标签</p><html style=\"display: table-cell !important\"><p>并入根</p>",
    };
    for (const auto& html : pages) {
        SCOPED_TRACE(html);
        auto limited = HtmlLimiter::limit(html);
        EXPECT_EQ(limited.html.find("style=\""), std::string::npos);
        EXPECT_EQ(limited.html.find("Style="), std::string::npos);
        WebDocument page(limited.html, "http://page.example/");
        EXPECT_GT(page.layout(320, 480), 10);
    }
}

// Text costs the engine an element per word, so a page's text ends at its
// bound as the page ends at its element limit: cut between characters,
// whatever holds it (a paragraph, a style sheet, a textarea).
TEST(HtmlLimiterTest, APageEndsAtItsTextBoundCutBetweenCharacters)
{
    constexpr size_t kBound = 5000;
    struct Case {
        const char* name;
        std::string html;
    };
    const std::vector<Case> cases {
        { "one long word", "<p>" + std::string(20000, 'a') + "</p><p>后</p>" },
        { "Chinese with spaces", "<p>" + repeatedText("字 ", 20000) + "</p>" },
        { "short paragraphs", repeatedText("<p>一段话</p>", 5000) },
        { "a style sheet", "<style>" + repeatedText("p{}", 5000) + "</style><p>正文</p>" },
        { "a textarea", "<form><textarea>" + repeatedText("长", 20000) + "</textarea></form>" },
    };
    auto characters = [](const std::string& text) {
        return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    for (const auto& c : cases) {
        auto limited = HtmlLimiter::limit(c.html, HtmlLimiter::kMaxBytes, HtmlLimiter::kMaxDepth, HtmlLimiter::kMaxElements, kBound);
        EXPECT_TRUE(limited.tooMuchText) << c.name;
        EXPECT_FALSE(limited.tooManyElements) << c.name;
        EXPECT_EQ(characters(textOf(limited.html)), kBound) << c.name;
        EXPECT_EQ(c.html.compare(0, limited.html.size(), limited.html), 0) << c.name;
        EXPECT_NE(static_cast<unsigned char>(c.html[limited.html.size()]) & 0xC0, 0x80) << c.name << ": inside a character";
    }
    // Within the bound nothing changes; the default lets a long article through.
    const std::string article = repeatedText("<p>" + repeatedText("孕期饮食要注意营养均衡。", 40) + "</p>", 100);
    auto whole = HtmlLimiter::limit(article);
    EXPECT_FALSE(whole.tooMuchText);
    EXPECT_EQ(whole.html, article);
}

// A control's value (an input's text, a button's caption) is text of the
// page: the page ends before the control whose value would pass the
// bound. Only the value attribute counts, however it is written.
TEST(HtmlLimiterTest, ControlValuesCountAsTextOfThePage)
{
    constexpr size_t kBound = 100;
    const std::string v90(90, 'v'), v200(200, 'v');
    struct Case {
        const char* name;
        std::string html;
        bool ended;
    };
    const std::vector<Case> cases {
        { "a value past the bound", "<p>前</p><form><input type=\"submit\" value=\"" + v200 + "\"></form>", true },
        { "text and a value together", "<p>" + std::string(20, 't') + "</p><input value='" + v90 + "'>", true },
        { "a button's value", "<button value=\"" + v200 + "\">按</button>", true },
        { "a value in capitals, unquoted", "<input VALUE=" + v200 + " name=a>", true },
        { "a value alone, no name", "<input value = \"" + v200 + "\">", true },
        { "within the bound, text after", "<p>" + std::string(9, 't') + "</p><input value=" + v90 + "><p>x</p>", false },
        { "other attributes", "<input data-value=\"" + v200 + "\" title='" + v200 + "' placeholder=" + v200 + " value=\"a>b\">",
            false },
        { "no value at all", "<input name=\"" + v200 + "\" checked><button>按</button>", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto limited = HtmlLimiter::limit(c.html, HtmlLimiter::kMaxBytes, HtmlLimiter::kMaxDepth, HtmlLimiter::kMaxElements, kBound);
        EXPECT_EQ(limited.tooMuchText, c.ended);
        if (c.ended) {
            EXPECT_EQ(limited.html.find(v90), std::string::npos) << limited.html;
            EXPECT_EQ(c.html.compare(0, limited.html.size(), limited.html), 0);
        } else {
            EXPECT_EQ(limited.html, c.html);
        }
    }
}

// Every form control costs the page a widget: the page ends before the
// control past kMaxControls, whatever its kind.
TEST(HtmlLimiterTest, APageEndsAtItsControlLimit)
{
    const std::vector<std::pair<const char*, std::string>> cases {
        { "inputs", "<form>" + repeatedText("<input name=\"a\">", 600) + "</form>" },
        { "mixed", "<form>" + repeatedText("<select><option>一</select><textarea>二</textarea><button>三</button>", 200) + "</form>" },
    };
    for (const auto& [name, html] : cases) {
        auto limited = HtmlLimiter::limit(html);
        EXPECT_TRUE(limited.tooManyElements) << name;
        WebDocument page(limited.html, "http://page.example/");
        EXPECT_EQ(page.controls().size(), HtmlLimiter::kMaxControls) << name;
    }
    auto full = HtmlLimiter::limit(repeatedText("<input>", HtmlLimiter::kMaxControls) + "尾");
    EXPECT_FALSE(full.tooManyElements);
    EXPECT_EQ(textOf(full.html), "尾");
}

} // namespace
} // namespace ui
