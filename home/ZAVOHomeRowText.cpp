/*
 * Passes row texts through the shared cap and turns counts into digits, raising negatives to zero.
 */
#include "home/ZAVOHomeRowText.h"

#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Utf16.h"

std::string ZAVOHomeRowText::capped(std::string_view text) { return ZAVORowText::capped(text); }

std::string ZAVOHomeRowText::prepared(std::string_view text)
{
    // Trimming first keeps leading white space from using up the cap.
    return capped(platform::trimmingWhitespaceAndNewlines(text));
}

std::string ZAVOHomeRowText::count(int64_t value) { return std::to_string(value < 0 ? 0 : value); }
