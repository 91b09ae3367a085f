#pragma once
// ui::HtmlStartTag: the attributes of a start tag ("<td colspan=2 ...>") as
// an HTML parser reads them: names in any case, values quoted with " or '
// or unquoted, a name alone with no value. Values are as the page writes
// them (quotes taken off, character references not decoded). Each
// attribute keeps where it stands in the tag, so that it can be written
// again.
#include <optional>
#include <string_view>
#include <vector>

namespace ui {

class HtmlStartTag {
public:
    struct Attribute {
        std::string_view name;  // as written
        std::string_view value; // "" when it has none
        size_t begin = 0;       // where its name begins in the tag
        size_t end = 0;         // one past its value (and closing quote)
    };

    static std::vector<Attribute> attributes(std::string_view tag);
    // The first attribute of `name` (lower case), as a parser keeps it.
    static std::optional<std::string_view> value(std::string_view tag, std::string_view name);
    static bool named(const Attribute& attribute, std::string_view name);
};

} // namespace ui
