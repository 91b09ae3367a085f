#include "frame/widgets/ZAVORowText.h"

#include "platform/foundation/Utf16.h"
#include "service/support/ZAVOMediaTags.h"

std::string ZAVORowText::capped(std::string_view text, size_t maxUnits)
{
    // No more bytes than the limit cannot hold more units; otherwise the
    // prefix walk stops at the limit, however long the text.
    if (text.size() <= maxUnits)
        return std::string(text);
    return platform::utf16Prefix(text, maxUnits);
}

std::string ZAVORowText::shown(std::string_view text, size_t maxUnits)
{
    std::string out = capped(text, maxUnits);
    if (out.size() < text.size())
        out += kCutMark;
    return out;
}

std::string ZAVORowText::untagged(std::string_view text)
{
    if (text.find('{') == std::string_view::npos)
        return std::string(text);
    return ZAVOMediaTags::removed(platform::validUtf8(std::string(text)));
}
