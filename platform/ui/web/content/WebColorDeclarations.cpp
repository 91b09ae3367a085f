#include "platform/ui/web/content/WebColorDeclarations.h"

#include "platform/ui/web/content/CssText.h"
#include "platform/ui/web/content/WebColor.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace ui {

// Named, not anonymous: the unity build puts this file beside others.
namespace webdeclarations {

// How a property takes colours.
enum class Kind {
    None,       // takes none: left as written
    Single,     // one colour
    Many,       // colours only (border-color's four sides)
    Border,     // a border shorthand: width, style, colour
    Background, // the background shorthand
    Other,      // colours among other values (shadows, text-decoration)
};

struct Property {
    std::string_view name;
    Kind kind;
};

constexpr Property kProperties[] {
    { "-webkit-box-shadow", Kind::Other },
    { "-webkit-tap-highlight-color", Kind::Single },
    { "-webkit-text-fill-color", Kind::Single },
    { "-webkit-text-stroke", Kind::Other },
    { "-webkit-text-stroke-color", Kind::Single },
    { "accent-color", Kind::Single },
    { "background", Kind::Background },
    { "background-color", Kind::Single },
    { "border", Kind::Border },
    { "border-block", Kind::Border },
    { "border-block-color", Kind::Many },
    { "border-block-end", Kind::Border },
    { "border-block-end-color", Kind::Single },
    { "border-block-start", Kind::Border },
    { "border-block-start-color", Kind::Single },
    { "border-bottom", Kind::Border },
    { "border-bottom-color", Kind::Single },
    { "border-color", Kind::Many },
    { "border-inline", Kind::Border },
    { "border-inline-color", Kind::Many },
    { "border-inline-end", Kind::Border },
    { "border-inline-end-color", Kind::Single },
    { "border-inline-start", Kind::Border },
    { "border-inline-start-color", Kind::Single },
    { "border-left", Kind::Border },
    { "border-left-color", Kind::Single },
    { "border-right", Kind::Border },
    { "border-right-color", Kind::Single },
    { "border-top", Kind::Border },
    { "border-top-color", Kind::Single },
    { "box-shadow", Kind::Other },
    { "caret-color", Kind::Single },
    { "color", Kind::Single },
    { "column-rule", Kind::Border },
    { "column-rule-color", Kind::Single },
    { "fill", Kind::Single },
    { "flood-color", Kind::Single },
    { "lighting-color", Kind::Single },
    { "outline", Kind::Border },
    { "outline-color", Kind::Single },
    { "scrollbar-color", Kind::Many },
    { "stop-color", Kind::Single },
    { "stroke", Kind::Single },
    { "text-decoration", Kind::Other },
    { "text-decoration-color", Kind::Single },
    { "text-emphasis", Kind::Other },
    { "text-emphasis-color", Kind::Single },
    { "text-shadow", Kind::Other },
    { "-moz-box-shadow", Kind::Other },
    { "-webkit-text-emphasis", Kind::Other },
    { "-webkit-text-emphasis-color", Kind::Single },
};

Kind kindOf(const std::string& name)
{
    for (const auto& property : kProperties)
        if (property.name == name)
            return property.kind;
    return Kind::None;
}

template<size_t N>
bool isOneOf(const std::string& word, const std::string_view (&words)[N])
{
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

constexpr std::string_view kWideKeywords[] { "inherit", "initial", "unset", "revert", "revert-layer" };
constexpr std::string_view kBorderStyles[] { "none", "hidden", "dotted", "dashed", "solid", "double",
    "groove", "ridge", "inset", "outset", "auto" };
// What the engine reads of a background, besides images, lengths and colours.
constexpr std::string_view kBackgroundWords[] { "repeat", "repeat-x", "repeat-y", "no-repeat", "scroll",
    "fixed", "border-box", "padding-box", "content-box", "left", "right", "top", "bottom", "center" };
// What CSS allows in a background and the engine would take for a colour.
constexpr std::string_view kBackgroundUnread[] { "none", "auto", "cover", "contain", "space", "round",
    "local", "text" };
constexpr std::string_view kColorFunctions[] { "rgb", "rgba", "hsl", "hsla", "hwb", "lab", "lch",
    "oklab", "oklch", "color", "color-mix", "light-dark", "device-cmyk" };
// Functions whose value is unknown until the page runs: never readable here.
constexpr std::string_view kUnknownFunctions[] { "var", "env", "attr" };

struct Token {
    enum Type { Space, Comma, Slash, Text } type;
    std::string_view text;
};

// A value split into words, functions (with their arguments), strings and
// the separators between them: a token runs to white space, a comma or a
// slash outside quotes and parentheses, so "hsl(0 0% 0%)x" is one (and no
// colour).
std::vector<Token> tokens(std::string_view value)
{
    std::vector<Token> out;
    size_t p = 0;
    while (p < value.size()) {
        size_t start = p;
        char c = value[p];
        if (CssText::isSpace(c)) {
            while (p < value.size() && CssText::isSpace(value[p]))
                ++p;
            out.push_back({ Token::Space, value.substr(start, p - start) });
            continue;
        }
        if (c == ',' || c == '/') {
            out.push_back({ c == ',' ? Token::Comma : Token::Slash, value.substr(p++, 1) });
            continue;
        }
        int depth = 0;
        char quote = 0;
        while (p < value.size()) {
            char d = value[p];
            if (quote) {
                if (d == '\\')
                    ++p;
                else if (d == quote)
                    quote = 0;
            } else if (d == '"' || d == '\'') {
                quote = d;
            } else if (d == '(') {
                ++depth;
            } else if (d == ')') {
                depth = std::max(0, depth - 1);
            } else if (depth == 0 && (CssText::isSpace(d) || d == ',' || d == '/')) {
                break;
            }
            ++p;
        }
        p = std::min(std::max(p, start + 1), value.size());
        out.push_back({ Token::Text, value.substr(start, p - start) });
    }
    return out;
}

// What a word or function of a value is, as a colour.
struct Reading {
    enum Type {
        Color,        // a colour: `color`
        CurrentColor, // the keyword
        Unreadable,   // written as a colour but not one this reads
        Unknown,      // var(), env(), attr(): nothing to read before the page runs
        Function,     // another function
        Word,         // anything else
    } type;
    std::optional<WebColor> color;
    std::string lowered; // the word in lower case; a function's name
    std::string written; // for a colour, what the engine is to read
};

Reading readToken(std::string_view text);

Reading read(std::string_view text)
{
    Reading r = readToken(text);
    if (r.type == Reading::Color)
        r.written = WebColor::engineReadsAsWritten(text) ? std::string(text) : r.color->engineText();
    return r;
}

Reading readToken(std::string_view text)
{
    if (text.empty())
        return { Reading::Word, std::nullopt, "", "" };
    if (text[0] == '#') {
        auto color = WebColor::parse(text);
        return { color ? Reading::Color : Reading::Unreadable, color, "", "" };
    }
    size_t open = text.find('(');
    if (open != std::string_view::npos) {
        std::string name = CssText::lower(text.substr(0, open));
        if (isOneOf(name, kColorFunctions)) {
            auto color = WebColor::parse(text);
            return { color ? Reading::Color : Reading::Unreadable, color, name, "" };
        }
        return { isOneOf(name, kUnknownFunctions) ? Reading::Unknown : Reading::Function, std::nullopt, name, "" };
    }
    std::string word = CssText::lower(text);
    if (word == "currentcolor")
        return { Reading::CurrentColor, std::nullopt, word, "" };
    auto color = WebColor::parse(word);
    return { color ? Reading::Color : Reading::Word, color, word, "" };
}

bool isLength(std::string_view text)
{
    char c = text.empty() ? 0 : text[0];
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

std::vector<std::string_view> words(const std::vector<Token>& all)
{
    std::vector<std::string_view> out;
    for (const auto& t : all)
        if (t.type != Token::Space)
            out.push_back(t.text);
    return out;
}

// A value that is a CSS-wide keyword alone, written as the engine reads it
// for a property of `kind`; nothing to leave the declaration out.
std::optional<std::string> wideKeyword(const std::string& name, Kind kind, const std::string& keyword)
{
    if (keyword == "inherit")
        return keyword;
    if (name == "color") // inherited: unset and revert inherit; initial is the text colour
        return keyword == "initial" ? std::string("#000000") : std::string("inherit");
    if (name == "background-color")
        return WebColor(0, 0, 0, 0).engineText();
    if (kind == Kind::Background)
        return std::string("none");
    if (kind == Kind::Other)
        return keyword;
    return std::nullopt; // a border's and the like's initial colour is currentcolor
}

std::optional<std::string> single(const std::string& name, const std::vector<std::string_view>& all)
{
    if (all.size() != 1)
        return std::nullopt;
    Reading r = read(all[0]);
    if (r.type == Reading::Color)
        return r.written;
    if (r.type == Reading::CurrentColor && name == "color")
        return std::string("inherit");
    return std::nullopt;
}

std::optional<std::string> many(const std::vector<std::string_view>& all)
{
    if (all.empty() || all.size() > 4)
        return std::nullopt;
    std::vector<std::string> out;
    for (auto word : all) {
        Reading r = read(word);
        if (r.type != Reading::Color)
            return std::nullopt;
        out.push_back(r.written);
    }
    return joined(out);
}

std::optional<std::string> border(const std::vector<std::string_view>& all)
{
    std::vector<std::string> out;
    for (auto word : all) {
        Reading r = read(word);
        if (r.type == Reading::Color)
            out.push_back(r.written);
        else if (r.type == Reading::CurrentColor)
            continue; // what an omitted colour means
        else if (r.type == Reading::Word && isOneOf(r.lowered, kBorderStyles))
            out.push_back(r.lowered);
        else if (r.lowered == "thin" || r.lowered == "medium" || r.lowered == "thick")
            out.push_back(r.lowered == "thin" ? "1px" : r.lowered == "medium" ? "3px" : "5px");
        else if (r.type == Reading::Word && isLength(word))
            out.push_back(std::string(word));
        else
            return std::nullopt;
    }
    return out.empty() ? std::string("none") : joined(out);
}

std::optional<std::string> background(const std::vector<Token>& all)
{
    // The last layer only: the engine draws one.
    size_t from = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].type == Token::Comma)
            from = i + 1;
    std::vector<std::string> out;
    bool afterSlash = false;
    for (size_t i = from; i < all.size(); ++i) {
        const Token& t = all[i];
        if (t.type == Token::Space)
            continue;
        if (t.type == Token::Slash) {
            afterSlash = true; // a size follows, which the engine does not read
            continue;
        }
        Reading r = read(t.text);
        if (afterSlash && (isLength(t.text) || r.lowered == "auto" || r.lowered == "cover" || r.lowered == "contain"
                || r.type == Reading::Function))
            continue;
        afterSlash = false;
        if (r.type == Reading::Color)
            out.push_back(r.written);
        else if (r.type == Reading::Unreadable || r.type == Reading::Unknown)
            return std::nullopt;
        else if (r.type == Reading::Function && r.lowered == "url")
            out.push_back("url" + std::string(t.text.substr(3))); // the engine knows it in lower case only
        else if (r.type == Reading::Function || r.type == Reading::CurrentColor)
            continue; // a gradient or other picture, a calc() position: not drawn
        else if (isOneOf(r.lowered, kBackgroundWords))
            out.push_back(r.lowered);
        else if (isLength(t.text))
            out.push_back(std::string(t.text));
        else if (!isOneOf(r.lowered, kBackgroundUnread))
            return std::nullopt;
    }
    return out.empty() ? std::string("none") : joined(out);
}

// Colours among other values: each one rewritten in its place.
std::optional<std::string> other(const std::vector<Token>& all)
{
    std::string out;
    for (const auto& t : all) {
        if (t.type != Token::Text) {
            out += t.text;
            continue;
        }
        Reading r = read(t.text);
        if (r.type == Reading::Unreadable || r.type == Reading::Unknown)
            return std::nullopt;
        out += r.type == Reading::Color ? r.written : std::string(t.text);
    }
    return out;
}

std::optional<std::string> value(const std::string& name, Kind kind, std::string_view text)
{
    auto all = tokens(text);
    auto list = words(all);
    // No value is an invalid declaration, whatever the property.
    if (list.empty())
        return std::nullopt;
    if (list.size() == 1 && isOneOf(CssText::lower(list[0]), kWideKeywords))
        return wideKeyword(name, kind, CssText::lower(list[0]));
    for (const auto& t : all)
        if (t.type == Token::Text && read(t.text).type == Reading::Unknown)
            return std::nullopt;
    switch (kind) {
    case Kind::Single:
        return single(name, list);
    case Kind::Many:
        return many(list);
    case Kind::Border:
        return border(list);
    case Kind::Background:
        return background(all);
    case Kind::Other:
        return other(all);
    case Kind::None:
        break;
    }
    return std::string(text);
}

std::string declaration(std::string_view text)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::string(text);
    std::string name = CssText::lower(CssText::trim(text.substr(0, colon)));
    Kind kind = kindOf(name);
    if (kind == Kind::None)
        return std::string(text);
    std::string_view rest = text.substr(colon + 1);
    size_t bang = CssText::findOutside(rest, '!', true);
    std::string_view important = bang == std::string_view::npos ? std::string_view() : CssText::trim(rest.substr(bang));
    std::string_view written = CssText::trim(rest.substr(0, bang));
    auto rewritten = value(name, kind, written);
    if (!rewritten || rewritten->empty())
        return ""; // left out, as CSS leaves out an invalid declaration
    if (*rewritten == written)
        return std::string(text);
    // The white space around the value stays as written.
    std::string_view before = rest.substr(0, rest.find_first_not_of(" \t\n\r\f"));
    std::string_view after = rest.substr(rest.size() - (rest.size() - CssText::trim(rest).size() - before.size()));
    std::string out(text.substr(0, colon + 1));
    out += before.empty() ? " " : before;
    out += *rewritten;
    if (!important.empty())
        out += ' ' + std::string(important);
    out += after;
    return out;
}

} // namespace webdeclarations

std::string WebColorDeclarations::rewrite(std::string_view declarations)
{
    std::string out;
    out.reserve(declarations.size());
    for (size_t start = 0;;) {
        size_t end = CssText::findOutside(declarations, ';', false, start);
        out += webdeclarations::declaration(declarations.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return out;
        out += ';';
        start = end + 1;
    }
}

} // namespace ui
