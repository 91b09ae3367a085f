#include "frame/widgets/ZAVORowText.h"

#include "platform/foundation/Utf16.h"

std::string ZAVORowText::capped(std::string_view text)
{
    // No more bytes than the limit cannot hold more units; otherwise the
    // prefix walk stops at the limit, however long the text.
    if (text.size() <= kMaxUnits)
        return std::string(text);
    return platform::utf16Prefix(text, kMaxUnits);
}

std::string ZAVORowText::shown(std::string_view text)
{
    std::string out = capped(text);
    if (out.size() < text.size())
        out += kCutMark;
    return out;
}
