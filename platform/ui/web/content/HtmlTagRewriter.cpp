#include "platform/ui/web/content/HtmlTagRewriter.h"

#include "platform/ui/web/content/CssText.h"
#include "platform/ui/web/content/HtmlStartTag.h"
#include "platform/ui/web/content/WebColor.h"
#include "platform/ui/web/content/WebColorDeclarations.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ui {

// Named, not anonymous: the unity build puts this file beside others.
namespace htmltagrewriter {

// HTML's rules for parsing a non-negative integer: white space, an
// optional "+", digits (what follows them ignored); nothing when there
// are none, or for a negative number other than zero.
std::optional<long> nonNegativeInteger(std::string_view text)
{
    size_t p = 0;
    while (p < text.size() && CssText::isSpace(text[p]))
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p >= text.size() || text[p] < '0' || text[p] > '9')
        return std::nullopt;
    long value = 0;
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
        value = std::min(value * 10 + (text[p] - '0'), 1L << 40); // far past any clamp, never overflowing
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

std::string span(std::string_view value, bool column)
{
    auto parsed = nonNegativeInteger(value);
    // A rowspan of 0 (to the end of its section in HTML) is 1 here too: the
    // layout engine reads it inconsistently, laying the same page out with
    // boxes of negative height from one run to the next.
    long limit = column ? HtmlTagRewriter::kMaxColspan : HtmlTagRewriter::kMaxRowspan;
    long n = !parsed || *parsed == 0 ? 1 : std::min(*parsed, limit);
    return std::to_string(n);
}

std::string escapedQuotes(std::string_view value)
{
    std::string out;
    for (char c : value)
        out += c == '"' ? std::string("&quot;") : std::string(1, c);
    return out;
}

// The new value of an attribute this rewrites (nothing: the attribute
// goes), or, for one it leaves alone, the attribute's own.
std::optional<std::string> rewritten(const std::string& name, std::string_view value)
{
    if (name == "style")
        return WebColorDeclarations::rewrite(value);
    if (name == "bgcolor" || name == "color") {
        auto color = WebColor::parseLegacy(value);
        if (!color)
            return std::nullopt;
        return color->engineText();
    }
    if (name == "colspan" || name == "rowspan")
        return span(value, name == "colspan");
    return std::string(value);
}

bool rewrites(std::string_view element, const std::string& name)
{
    if (name == "style" || name == "bgcolor")
        return true;
    if (name == "color")
        return element == "font" || element == "basefont";
    if (name == "colspan" || name == "rowspan")
        return element == "td" || element == "th";
    return false;
}

} // namespace htmltagrewriter

std::string HtmlTagRewriter::rewrite(std::string_view name, std::string_view tag)
{
    using namespace htmltagrewriter;
    std::string out;
    size_t copied = 0;
    // The names rewritten so far, each once: five at most.
    std::vector<std::string> seen;
    for (const auto& attribute : HtmlStartTag::attributes(tag)) {
        std::string attributeName = CssText::lower(attribute.name);
        if (!rewrites(name, attributeName))
            continue;
        bool again = std::find(seen.begin(), seen.end(), attributeName) != seen.end();
        auto value = again ? std::nullopt : rewritten(attributeName, attribute.value);
        if (!again)
            seen.push_back(attributeName);
        if (value && *value == attribute.value)
            continue; // as written
        out.append(tag.substr(copied, attribute.begin - copied));
        if (value)
            out += attributeName + "=\"" + escapedQuotes(*value) + "\"";
        copied = attribute.end;
    }
    if (copied == 0)
        return std::string(tag);
    out.append(tag.substr(copied));
    return out;
}

} // namespace ui
