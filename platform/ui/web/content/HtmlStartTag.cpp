/*
 * Splits a start tag's text into its attributes in one pass from left to right, and looks one up
 * by name. value() runs attributes() afresh at each call and returns the first entry that named()
 * accepts. The names and values found are views into the caller's tag, and the offsets count from
 * its start, so that text must outlive the results.
 */
#include "platform/ui/web/content/HtmlStartTag.h"

#include <algorithm>
#include <cctype>

namespace ui {

// Named, not anonymous: the unity build puts this file beside others.
namespace htmlstarttag {

// isspace is undefined for a negative char, which a byte of UTF-8 text can be, hence the cast.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isTagNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_';
}

} // namespace htmlstarttag

std::vector<HtmlStartTag::Attribute> HtmlStartTag::attributes(std::string_view tag)
{
    std::vector<Attribute> out;
    size_t p = 1;
    while (p < tag.size() && htmlstarttag::isTagNameChar(tag[p]))
        ++p; // the tag's own name
    auto skip = [&] {
        while (p < tag.size() && (htmlstarttag::isSpace(tag[p]) || tag[p] == '/'))
            ++p;
    };
    for (skip(); p < tag.size() && tag[p] != '>'; skip()) {
        Attribute attribute;
        attribute.begin = p;
        while (p < tag.size() && tag[p] != '=' && tag[p] != '>' && tag[p] != '/' && !htmlstarttag::isSpace(tag[p]))
            ++p;
        attribute.name = tag.substr(attribute.begin, p - attribute.begin);
        // Only "=" can stand here; stepping over it keeps the loop moving, and the empty name is
        // not listed.
        if (p == attribute.begin)
            ++p; // a stray character
        size_t afterName = p;
        while (p < tag.size() && htmlstarttag::isSpace(tag[p]))
            ++p;
        if (p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && htmlstarttag::isSpace(tag[p]))
                ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                // A quote that is never closed takes the rest of the tag as its value.
                size_t close = tag.find(tag[p], p + 1);
                close = close == std::string_view::npos ? tag.size() : close;
                attribute.value = tag.substr(p + 1, close - p - 1);
                p = std::min(close + 1, tag.size());
            } else {
                size_t start = p;
                while (p < tag.size() && tag[p] != '>' && !htmlstarttag::isSpace(tag[p]))
                    ++p;
                attribute.value = tag.substr(start, p - start);
            }
            attribute.end = p;
        } else {
            // Going back to the name's end leaves the white space after it outside the attribute.
            attribute.end = afterName;
            p = afterName;
        }
        if (!attribute.name.empty())
            out.push_back(attribute);
    }
    return out;
}

bool HtmlStartTag::named(const Attribute& attribute, std::string_view name)
{
    // Only the attribute's side is lowered, so `name` must be in lower case already; the size test
    // keeps std::equal within it.
    return attribute.name.size() == name.size()
        && std::equal(attribute.name.begin(), attribute.name.end(), name.begin(),
            [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

std::optional<std::string_view> HtmlStartTag::value(std::string_view tag, std::string_view name)
{
    for (const auto& attribute : attributes(tag))
        if (named(attribute, name))
            return attribute.value;
    return std::nullopt;
}

} // namespace ui
