#pragma once
// ZAVODayCountAlert: the alert that asks for a number of days (a period or
// cycle length): a title, the allowed range as the message, one number-pad
// field that starts with the stored value, "确定" and "取消". The field
// takes ASCII digits only, at most two (the desktop keyboard types
// anything); a return always passes. "确定" reads the text as decimal (an
// empty text as 0): within the bounds it hands the text and the number to
// `accepted`, otherwise the refusal alert (its title the range error, one
// "确定") is presented and nothing changes.
//
// The life-stage setting views and the personal data form ask for the same
// two lengths this way. The alert owns its field's delegate; the caller
// presents the alert and is asked to present the refusal.
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/text/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZAVODayCountAlert {
public:
    // A number field takes at most this many characters.
    static constexpr size_t kNumberLength = 2;

    using Present = std::function<void(const std::shared_ptr<ui::AlertController>& alert)>;
    struct Entry {
        std::string title;
        std::string message;
        std::string value;
        int64_t minimum = 0;
        int64_t maximum = 0;
        std::string rangeError;
        std::function<void(const std::string& text, int64_t number)> accepted;
    };

    ZAVODayCountAlert() = delete;

    // The two lengths the life-stage forms ask for, starting at `value`.
    static Entry mensesDaysEntry(int64_t value);
    static Entry mensesPeriodDaysEntry(int64_t value);

    static std::shared_ptr<ui::AlertController> make(Entry entry, Present presentRefusal);
    // Whether the field may take `replacement` over `range` of `current`.
    static bool acceptsChange(const std::string& current, ui::Range range, const std::string& replacement);
    // The number a text reads as: decimal digits, none as 0; -1 for
    // anything else (always outside the bounds).
    static int64_t numberOf(const std::string& text);
};
