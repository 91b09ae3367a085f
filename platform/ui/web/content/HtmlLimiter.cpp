#include "platform/ui/web/content/HtmlLimiter.h"

#include "platform/ui/web/content/HtmlStartTag.h"
#include "platform/ui/web/content/HtmlTagRewriter.h"
#include "platform/ui/web/content/WebColorDeclarations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace ui {

namespace {

// An open element that a parser would hold on its stack.
struct Open {
    std::string name;
    bool kept;
};

template<size_t N>
bool isOneOf(const std::string& name, const std::array<std::string_view, N>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::array<std::string_view, 14> kVoid { "area", "base", "br", "col", "embed", "hr", "img", "input", "keygen",
    "link", "meta", "param", "source", "wbr" };
// Elements whose content is text up to their own end tag; they hold no
// elements, so they never deepen the tree beyond themselves.
constexpr std::array<std::string_view, 10> kRawText { "script", "style", "textarea", "title", "xmp", "iframe",
    "noembed", "noframes", "noscript", "plaintext" };
// A start tag of these closes an open <p>.
constexpr std::array<std::string_view, 36> kClosesP { "address", "article", "aside", "blockquote", "center", "details",
    "dialog", "dir", "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu",
    "nav", "ol", "p", "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form", "hr",
    "xmp", "table" };
// Elements that end the search for an element to close implicitly.
constexpr std::array<std::string_view, 10> kScopeEdge { "applet", "caption", "html", "table", "td", "th", "marquee",
    "object", "template", "button" };
constexpr std::array<std::string_view, 22> kListEdge { "ul", "ol", "menu", "dir", "dl", "table", "td", "th", "div",
    "body", "html", "section", "article", "aside", "nav", "header", "footer", "main", "blockquote", "form",
    "fieldset", "template" };
constexpr std::array<std::string_view, 3> kTableEdge { "html", "table", "template" };
// The parts of a table that only mean something inside one.
constexpr std::array<std::string_view, 9> kTableParts { "caption", "colgroup", "col", "thead", "tbody", "tfoot", "tr",
    "td", "th" };
// The elements that become form controls.
constexpr std::array<std::string_view, 4> kControls { "input", "textarea", "select", "button" };
constexpr std::array<std::string_view, 6> kHeadings { "h1", "h2", "h3", "h4", "h5", "h6" };

// A search for an implied end looks this far down at most: it only ever
// finds what lies near the top, and a hostile page could make every search
// walk a deep stack.
constexpr size_t kSearchDepth = 512;

// The engine parses a selector by splitting off its last part and parsing
// what stands before it again, copying the rest each time: memory and time
// grow with the square of its length, so a style sheet of one selector of a
// few thousand parts (57 KB) takes gigabytes. A rule whose selector text
// (what stands before its "{") is longer than this is left out with its
// block; an ordinary selector is a few dozen characters.
constexpr size_t kMaxSelectorBytes = 1024;
// Blocks in blocks (@media in @media): the engine reads each level again,
// copying it, by recursion. A real sheet nests two or three.
constexpr size_t kMaxBlockDepth = 8;

// A style sheet read as CSS reads it, written back so that the engine,
// which reads it more simply, sees the same rules. The engine removes
// comments wherever "/*" stands (in a string too) and takes a rule to run
// from the first "{" to the first "}" after it, whatever quotes or
// backslashes stand around them; a brace in a string or after a backslash
// would make it read a selector or a block far longer than the sheet shows
// (a rule's end inside a string, and the engine's selector runs on to the
// next rule's "{"). So comments go first (each a space, never joining what
// stood around it), and a rule or at-rule is left out with its block when
// its selector passes kMaxSelectorBytes, when it holds a brace, a "/*" or
// (in an at-rule's prelude) a ";" that is not the sheet's own structure,
// when a rule's declarations hold a block, or when blocks nest deeper than
// kMaxBlockDepth. What stays has every brace where CSS reads one. A block
// left open at the end of the sheet is left out, as the engine leaves it.
// The colours of a rule's declarations are written as the engine reads
// them (WebColorDeclarations).
class SheetReader {
public:
    explicit SheetReader(std::string_view sheet)
    {
        m_css.reserve(sheet.size());
        m_structural.reserve(sheet.size());
        char quote = 0;
        for (size_t i = 0; i < sheet.size();) {
            char c = sheet[i];
            if (quote) {
                push(c, false);
                ++i;
                if (c == '\\' && i < sheet.size())
                    push(sheet[i++], false);
                else if (c == quote || c == '\n')
                    quote = 0;
                continue;
            }
            if (sheet.compare(i, 2, "/*") == 0) {
                size_t end = sheet.find("*/", i + 2);
                i = end == std::string_view::npos ? sheet.size() : end + 2;
                push(' ', false);
                continue;
            }
            if (c == '\\') {
                push(c, false);
                ++i;
                if (i < sheet.size())
                    push(sheet[i++], false);
                continue;
            }
            if (c == '"' || c == '\'')
                quote = c;
            push(c, c == '{' || c == '}' || c == ';');
            ++i;
        }
    }

    std::string read()
    {
        std::string out;
        out.reserve(m_css.size());
        size_t p = 0;
        while (p < m_css.size()) {
            p = list(p, 0, out);
            if (p < m_css.size())
                ++p; // a "}" closing nothing: the engine would take it for a rule's end
        }
        return out;
    }

private:
    void push(char c, bool structural)
    {
        m_css.push_back(c);
        m_structural.push_back(structural);
    }

    bool is(size_t p, char c) const { return p < m_css.size() && m_structural[p] && m_css[p] == c; }

    // Whitespace as the engine skips it between rules (CSS's form feed too,
    // which the engine does not skip: it is left out before a rule).
    static bool space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; }

    // A brace, a ";" or a "/*" in [from, to) that the engine would take
    // for structure while CSS does not.
    bool misread(size_t from, size_t to, bool semicolons) const
    {
        for (size_t i = from; i < to; ++i) {
            char c = m_css[i];
            if (!m_structural[i] && (c == '{' || c == '}' || (semicolons && c == ';')))
                return true;
            if (c == '/' && i + 1 < to && m_css[i + 1] == '*')
                return true;
        }
        return false;
    }

    // The first structural character of `stops` at or after `p`.
    size_t findStructural(size_t p, std::string_view stops) const
    {
        while (p < m_css.size() && !(m_structural[p] && stops.find(m_css[p]) != std::string_view::npos))
            ++p;
        return p;
    }

    // One past the "}" that closes the block opening at `open`, or the
    // end of the sheet when none does (`closed` false). `nested`: a block
    // sits inside it; `longest`: the longest text between two braces
    // (SIZE_MAX when blocks nest deeper than kMaxBlockDepth).
    size_t blockEnd(size_t open, bool& closed, bool& nested, size_t& longest) const
    {
        size_t depth = 0, last = open;
        closed = nested = false;
        longest = 0;
        for (size_t p = open; p < m_css.size(); ++p) {
            if (!m_structural[p] || m_css[p] == ';')
                continue;
            longest = std::max(longest, p - last);
            last = p;
            if (m_css[p] == '{') {
                nested = nested || depth > 0;
                if (++depth > kMaxBlockDepth)
                    longest = SIZE_MAX; // too deep counts as too long
            } else if (--depth == 0) {
                closed = true;
                return p + 1;
            }
        }
        return m_css.size();
    }

    // Reads rules from `p` up to the "}" that closes their block (or the
    // end), writing those kept to `out`; answers where that "}" stands.
    size_t list(size_t p, size_t depth, std::string& out)
    {
        while (true) {
            size_t ws = p;
            while (p < m_css.size() && space(m_css[p]))
                ++p;
            // A form feed, which the engine does not skip, goes as a space.
            for (size_t i = ws; i < p; ++i)
                out += m_css[i] == '\f' ? ' ' : m_css[i];
            if (p >= m_css.size() || is(p, '}'))
                return p;
            p = m_css[p] == '@' ? atRule(p, depth, out) : rule(p, out);
        }
    }

    size_t rule(size_t start, std::string& out)
    {
        size_t open = findStructural(start, "{}");
        if (!is(open, '{'))
            return open; // a selector with no block styles nothing
        bool closed = false, nested = false;
        size_t longest = 0;
        size_t end = blockEnd(open, closed, nested, longest);
        if (closed && !nested && open - start <= kMaxSelectorBytes && !misread(start, end, false)) {
            out.append(m_css, start, open + 1 - start);
            out += WebColorDeclarations::rewrite(std::string_view(m_css).substr(open + 1, end - 1 - (open + 1)));
            out += '}';
        }
        return end;
    }

    size_t atRule(size_t start, size_t depth, std::string& out)
    {
        size_t stop = findStructural(start, "{};");
        bool fits = stop - start <= kMaxSelectorBytes && !misread(start, stop, true);
        if (is(stop, ';')) {
            if (fits)
                out.append(m_css, start, stop + 1 - start);
            return stop + 1;
        }
        if (!is(stop, '{'))
            return stop; // cut short by the end of its block or of the sheet
        bool closed = false, nested = false;
        size_t longest = 0;
        size_t end = blockEnd(stop, closed, nested, longest);
        if (!closed || !fits || depth + 1 >= kMaxBlockDepth || longest == SIZE_MAX)
            return end;
        std::string name(m_css, start, std::min<size_t>(stop - start, 7));
        for (auto& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (name.substr(0, 6) == "@media") {
            // Rules in rules: each is read as the sheet's own.
            std::string inner;
            if (list(stop + 1, depth + 1, inner) != end - 1)
                return end;
            out.append(m_css, start, stop + 1 - start);
            out += inner;
            out += '}';
            return end;
        }
        // Other at-rules (fonts, pages, animations) the engine skips, or
        // reads as it would a sheet: kept as written when nothing between
        // two of their braces could make a selector passing the bound.
        if (longest <= kMaxSelectorBytes && !misread(stop, end, false))
            out.append(m_css, start, end - start);
        return end;
    }

    std::string m_css;
    std::vector<bool> m_structural;
};

std::string boundSelectors(std::string_view sheet)
{
    return SheetReader(sheet).read();
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_'; }

std::string lowerName(std::string_view html, size_t& pos)
{
    std::string name;
    while (pos < html.size() && isNameChar(html[pos]))
        name += char(std::tolower(static_cast<unsigned char>(html[pos++])));
    return name;
}

// The end of a tag whose name ends at `pos`: one past its '>', skipping
// quoted attribute values; html.size() when it never ends.
size_t tagEnd(std::string_view html, size_t pos, bool& selfClosing)
{
    selfClosing = false;
    bool afterEquals = false;
    while (pos < html.size()) {
        char c = html[pos];
        if (c == '>') {
            selfClosing = pos > 0 && html[pos - 1] == '/';
            return pos + 1;
        }
        if (afterEquals && (c == '"' || c == '\'')) {
            size_t close = html.find(c, pos + 1);
            if (close == std::string_view::npos)
                return html.size();
            pos = close + 1;
            afterEquals = false;
            continue;
        }
        if (c == '=')
            afterEquals = true;
        else if (!std::isspace(static_cast<unsigned char>(c)))
            afterEquals = false;
        ++pos;
    }
    return html.size();
}

// Where a case-insensitive "</name" begins at or after `from`.
size_t findEndTag(std::string_view html, size_t from, const std::string& name)
{
    for (size_t at = html.find("</", from); at != std::string_view::npos; at = html.find("</", at + 2)) {
        size_t p = at + 2;
        if (lowerName(html, p) == name)
            return at;
    }
    return html.size();
}

size_t characterCount(std::string_view text)
{
    return size_t(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The longest prefix within `maxBytes` that ends on a character and not
// inside a tag.
size_t cutPoint(std::string_view html, size_t maxBytes)
{
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80)
        --cut;
    size_t lt = html.rfind('<', cut - (cut > 0 ? 1 : 0));
    if (lt != std::string_view::npos && html.find('>', lt) >= cut)
        cut = lt;
    return cut;
}

class Limiter {
public:
    Limiter(std::string_view html, size_t maxDepth, size_t maxElements, size_t maxText)
        : m_html(html)
        , m_maxDepth(maxDepth)
        , m_maxElements(maxElements)
        , m_maxText(maxText)
    {
        m_out.reserve(html.size());
    }

    std::string run(size_t& flattened, bool& tooManyElements, bool& tooMuchText)
    {
        size_t pos = 0;
        while (pos < m_html.size() && !m_full) {
            size_t lt = m_html.find('<', pos);
            if (lt == std::string_view::npos)
                lt = m_html.size();
            if (!appendText(m_html.substr(pos, lt - pos)))
                break;
            pos = lt;
            if (pos >= m_html.size())
                break;
            pos = markup(pos);
        }
        flattened = m_flattened;
        tooManyElements = m_full && !m_textFull;
        tooMuchText = m_textFull;
        return std::move(m_out);
    }

private:
    // Handles the markup at `pos` (a '<'); answers where the text goes on.
    size_t markup(size_t pos)
    {
        std::string_view rest = m_html.substr(pos);
        if (rest.substr(0, 4) == "<!--")
            return copyThrough(pos, m_html.find("-->", pos + 4), 3);
        if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?'))
            return copyThrough(pos, m_html.find('>', pos), 1);
        bool end = rest.size() > 1 && rest[1] == '/';
        size_t p = pos + (end ? 2 : 1);
        if (p >= m_html.size() || !std::isalpha(static_cast<unsigned char>(m_html[p]))) {
            m_out += '<';
            return pos + 1;
        }
        std::string name = lowerName(m_html, p);
        bool selfClosing = false;
        size_t after = tagEnd(m_html, p, selfClosing);
        std::string_view tag = m_html.substr(pos, after - pos);
        if (end)
            endTag(name, tag);
        else
            after = startTag(name, tag, selfClosing, after);
        return after;
    }

    // Appends text of the page, as much of it as the text bound leaves;
    // false once the bound is reached, where the page ends.
    bool appendText(std::string_view text)
    {
        size_t characters = 0, cut = text.size();
        for (size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                continue;
            if (m_text + characters == m_maxText) {
                cut = i;
                break;
            }
            ++characters;
        }
        m_text += characters;
        m_out.append(text.substr(0, cut));
        if (cut < text.size())
            m_full = m_textFull = true;
        return !m_full;
    }

    size_t copyThrough(size_t pos, size_t found, size_t length)
    {
        size_t after = found == std::string_view::npos ? m_html.size() : found + length;
        m_out.append(m_html.substr(pos, after - pos));
        return after;
    }

    size_t startTag(const std::string& name, std::string_view tag, bool selfClosing, size_t after)
    {
        // The root keeps no attributes (every <html> tag's are merged into
        // it): a style of its own would outweigh the rule that keeps the
        // root out of table layout, which the engine cannot survive.
        if (name == "html")
            tag = "<html>";
        // Spans clamped and colours made readable, as written from here on.
        const std::string rewritten = HtmlTagRewriter::rewrite(name, tag);
        tag = rewritten;
        if (isOneOf(name, kRawText)) {
            // Kept whole with its text: it holds no elements.
            if (!admit())
                return m_html.size();
            if (name == "textarea" && !admitControl())
                return m_html.size();
            m_out.append(tag);
            if (name == "plaintext") {
                appendText(m_html.substr(after));
                return m_html.size();
            }
            size_t close = findEndTag(m_html, after, name);
            std::string_view text = m_html.substr(after, close - after);
            std::string styles;
            if (name == "style") {
                styles = boundSelectors(text);
                text = styles;
            }
            if (!appendText(text))
                return m_html.size();
            if (close < m_html.size()) {
                size_t p = close + 2;
                lowerName(m_html, p);
                bool ignored = false;
                size_t closeEnd = tagEnd(m_html, p, ignored);
                m_out.append(m_html.substr(close, closeEnd - close));
                return closeEnd;
            }
            return close;
        }
        if ((name == "html" || name == "body" || name == "head") && m_count[name] > 0) {
            m_out.append(tag); // merged into the one there is
            return after;
        }
        impliedEnds(name);
        bool foreign = m_count["svg"] > 0 || m_count["math"] > 0;
        bool kept = m_stack.size() < m_maxDepth && !flattensTable(name);
        if (kept && !admit())
            return m_html.size();
        if (isOneOf(name, kControls) && !admitControl())
            return m_html.size();
        if ((name == "input" || name == "button") && kept && !admitValue(tag))
            return m_html.size();
        if (isOneOf(name, kVoid) || (selfClosing && foreign)) {
            if (kept)
                m_out.append(tag);
            else
                ++m_flattened;
            return after;
        }
        if (kept)
            m_out.append(tag);
        else
            ++m_flattened;
        m_stack.push_back({ name, kept });
        ++m_count[name];
        if (kept && name == "table")
            ++m_keptTables;
        return after;
    }

    // A table inside kMaxTableDepth kept tables is flattened, and so are
    // the rows and cells of a flattened table: their text stays in the
    // cell around them.
    bool flattensTable(const std::string& name)
    {
        if (name == "table")
            return m_keptTables >= HtmlLimiter::kMaxTableDepth;
        if (!isOneOf(name, kTableParts) || m_count["table"] == 0)
            return false;
        size_t looked = 0;
        for (size_t i = m_stack.size(); i-- > 0 && looked < kSearchDepth; ++looked)
            if (m_stack[i].name == "table")
                return !m_stack[i].kept;
        return false;
    }

    void endTag(const std::string& name, std::string_view tag)
    {
        if (name == "body" || name == "html" || m_count[name] == 0) {
            // Nothing of that name is open: the parser ignores it (or,
            // for body and html, closes nothing).
            if (m_stack.size() < m_maxDepth || name == "body" || name == "html")
                m_out.append(tag);
            return;
        }
        while (!m_stack.empty()) {
            Open top = m_stack.back();
            pop();
            if (top.name == name) {
                if (top.kept)
                    m_out.append(tag);
                return;
            }
        }
    }

    // Counts an element the page keeps; false once the page is full, where
    // it ends (the parser closes what is open). Flattened elements cost the
    // engine nothing and are not counted.
    bool admit()
    {
        if (m_elements == m_maxElements) {
            m_full = true;
            return false;
        }
        ++m_elements;
        return true;
    }

    // Counts the characters of a control's value (what an input shows, a
    // button's caption, what a form sends) as text of the page: false, and
    // the page ends before the control, when they would pass the bound.
    // Counted as the page writes them, each character reference whole, so
    // never fewer than the value holds.
    bool admitValue(std::string_view tag)
    {
        auto value = HtmlStartTag::value(tag, "value");
        size_t characters = value ? characterCount(*value) : 0;
        if (characters > m_maxText - m_text) {
            m_full = m_textFull = true;
            return false;
        }
        m_text += characters;
        return true;
    }

    // Counts a form control; false once the page holds kMaxControls.
    bool admitControl()
    {
        if (m_controls == HtmlLimiter::kMaxControls) {
            m_full = true;
            return false;
        }
        ++m_controls;
        return true;
    }

    // Closes what a start tag of `name` closes without an end tag.
    void impliedEnds(const std::string& name)
    {
        if (name == "li")
            closeNearest({ "li" }, kListEdge);
        else if (name == "dd" || name == "dt")
            closeNearest({ "dd", "dt" }, kListEdge);
        else if (name == "td" || name == "th")
            closeNearest({ "td", "th" }, kTableEdge);
        else if (name == "tr")
            closeNearest({ "tr" }, kTableEdge);
        else if (name == "tbody" || name == "thead" || name == "tfoot")
            closeNearest({ "tbody", "thead", "tfoot" }, kTableEdge);
        else if (name == "option" || name == "optgroup") {
            if (!m_stack.empty() && m_stack.back().name == "option")
                pop();
            if (name == "optgroup" && !m_stack.empty() && m_stack.back().name == "optgroup")
                pop();
        } else if (name == "a" || name == "nobr") {
            closeNearest({ name }, kScopeEdge);
        }
        if (isOneOf(name, kClosesP) || name == "li" || name == "dd" || name == "dt")
            closeNearest({ "p" }, kScopeEdge);
        if (isOneOf(name, kHeadings) && !m_stack.empty() && isOneOf(m_stack.back().name, kHeadings))
            pop();
    }

    template<size_t N>
    void closeNearest(std::initializer_list<std::string_view> names, const std::array<std::string_view, N>& edge)
    {
        bool any = false;
        for (auto n : names)
            any = any || m_count[std::string(n)] > 0;
        if (!any)
            return;
        size_t looked = 0;
        for (size_t i = m_stack.size(); i-- > 0 && looked < kSearchDepth; ++looked) {
            const std::string& open = m_stack[i].name;
            if (std::find(names.begin(), names.end(), open) != names.end()) {
                while (m_stack.size() > i)
                    pop();
                return;
            }
            if (isOneOf(open, edge))
                return;
        }
    }

    void pop()
    {
        if (m_stack.back().kept && m_stack.back().name == "table")
            --m_keptTables;
        --m_count[m_stack.back().name];
        m_stack.pop_back();
    }

    std::string_view m_html;
    size_t m_maxDepth;
    size_t m_maxElements;
    size_t m_maxText;
    size_t m_elements = 0;
    size_t m_controls = 0;
    size_t m_text = 0;
    bool m_full = false;
    bool m_textFull = false;
    std::string m_out;
    std::vector<Open> m_stack;
    std::map<std::string, size_t> m_count;
    size_t m_flattened = 0;
    size_t m_keptTables = 0;
};

} // namespace

HtmlLimiter::Result HtmlLimiter::limit(std::string_view html, size_t maxBytes, size_t maxDepth, size_t maxElements,
    size_t maxText)
{
    Result result;
    if (html.size() > maxBytes) {
        html = html.substr(0, cutPoint(html, maxBytes));
        result.cut = true;
    }
    result.html = Limiter(html, maxDepth, maxElements, maxText).run(result.flattened, result.tooManyElements, result.tooMuchText);
    return result;
}

} // namespace ui
