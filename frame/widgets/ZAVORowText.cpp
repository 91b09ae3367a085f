#include "frame/widgets/ZAVORowText.h"

#include "platform/foundation/Utf16.h"

std::string ZAVORowText::capped(std::string_view text)
{
    // Cheap test first: no more bytes than the limit cannot hold more units.
    if (text.size() <= kMaxUnits || platform::utf16Length(text) <= kMaxUnits)
        return std::string(text);
    return platform::utf16Prefix(text, kMaxUnits);
}

std::string ZAVORowText::shown(std::string_view text)
{
    if (text.size() <= kMaxUnits || platform::utf16Length(text) <= kMaxUnits)
        return std::string(text);
    return platform::utf16Prefix(text, kMaxUnits) + kCutMark;
}
