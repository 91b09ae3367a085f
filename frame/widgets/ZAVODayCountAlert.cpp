/*
 * Builds the day-count alert and holds the rules its field and its confirm action work by. An edit
 * goes from the field's delegate to acceptsChange, which limits what can be typed but does not
 * look at the range. The range is checked on confirm, when numberOf turns the text into a number
 * that is compared with the entry's bounds. The two entry makers leave `accepted` empty, so a
 * caller that wants the number sets it before passing the entry to make.
 */
#include "frame/widgets/ZAVODayCountAlert.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace {

// True for an empty string too, so a deletion, whose replacement is empty, passes acceptsChange.
bool isAsciiDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class FieldLimit : public ui::TextFieldDelegate {
public:
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override
    {
        return ZAVODayCountAlert::acceptsChange(field.text(), range, replacement);
    }
};

} // namespace

bool ZAVODayCountAlert::acceptsChange(const std::string& current, ui::Range range, const std::string& replacement)
{
    if (replacement == "\n")
        return true;
    if (!isAsciiDigits(replacement))
        return false;
    // With "14" in the field, typing "5" at the end gives 2 - 0 + 1 = 3 and is refused; over one
    // selected digit it gives 2 - 1 + 1 = 2 and passes.
    size_t length = platform::utf16Length(current);
    // The lengths are unsigned: without this clamp a range longer than the text would wrap the
    // subtraction below.
    size_t replaced = std::min(range.length, length);
    return length - replaced + platform::utf16Length(replacement) <= kNumberLength;
}

int64_t ZAVODayCountAlert::numberOf(const std::string& text)
{
    if (text.empty())
        return 0;
    // Nine digits at most keep std::stoll from throwing for a number out of range.
    if (!isAsciiDigits(text) || text.size() > 9)
        return -1;
    return std::stoll(text);
}

ZAVODayCountAlert::Entry ZAVODayCountAlert::mensesDaysEntry(int64_t value)
{
    return { "请输入您的月经经期天数", "2~14天", std::to_string(value), 2, 14, "输入天数必须在2~14天范围内", {} };
}

ZAVODayCountAlert::Entry ZAVODayCountAlert::mensesPeriodDaysEntry(int64_t value)
{
    return { "请输入您的月经周期天数", "15~45天", std::to_string(value), 15, 45, "输入天数必须在15~45天范围内", {} };
}

std::shared_ptr<ui::AlertController> ZAVODayCountAlert::make(Entry entry, Present presentRefusal)
{
    auto alert = ui::AlertController::alertControllerWithTitle(entry.title, entry.message, ui::AlertControllerStyle::Alert);
    // The field holds its delegate weakly; the alert's action keeps it.
    auto limit = std::make_shared<FieldLimit>();
    // The value is copied here because `entry` is moved into the confirm action further down.
    alert->addTextFieldWithConfigurationHandler([limit, value = entry.value](ui::TextField& field) {
        field.setKeyboardType(ui::KeyboardType::NumberPad);
        field.setText(value);
        field.setDelegate(std::weak_ptr<ui::TextFieldDelegate>(limit));
    });
    // The alert holds the action, so a strong capture of the alert would be a cycle that keeps
    // both alive.
    std::weak_ptr<ui::AlertController> weakAlert = alert;
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default,
        [limit, weakAlert, entry = std::move(entry), presentRefusal = std::move(presentRefusal)](ui::AlertAction&) {
            auto shown = weakAlert.lock();
            if (!shown || shown->textFields().empty())
                return;
            std::string text = shown->textFields().front()->text();
            int64_t number = numberOf(text);
            // An empty text reads as 0, which is under the minimum of 2 or 15 and so ends in the
            // refusal.
            if (number < entry.minimum || number > entry.maximum) {
                auto refusal = ui::AlertController::alertControllerWithTitle(entry.rangeError, std::nullopt,
                    ui::AlertControllerStyle::Alert);
                refusal->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
                if (presentRefusal)
                    presentRefusal(refusal);
                return;
            }
            if (entry.accepted)
                entry.accepted(text, number);
        }));
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    return alert;
}
