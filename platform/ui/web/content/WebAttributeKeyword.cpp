/*
 * Copies a C string byte by byte, leaving out what std::isspace takes for white space and lowering
 * the rest.
 */
#include "platform/ui/web/content/WebAttributeKeyword.h"

#include <cctype>

namespace ui {

std::string webAttributeKeyword(const char* value)
{
    std::string out;
    for (const char* c = value ? value : ""; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c)))
            out += char(std::tolower(static_cast<unsigned char>(*c)));
    return out;
}

} // namespace ui
