#pragma once
// ui::DatePicker: the platform's date picker in date mode, three wheels of
// a ui::PickerView as the platform's Chinese picker labels them: the year
// ("2026年"), the month ("3月") and the day ("10日"). The wheels are
// turned by vertical drags; when a turn changes the date the picker sends
// ValueChanged. Setting the date, the bounds or the zone in code sends
// nothing.
//
// A minimum and a maximum date bound the choice: the year wheel offers the
// years between them, and a date outside (set in code or turned to on the
// wheels) moves to the bound, as the platform's picker springs back. The
// day wheel offers the days of the chosen month; a day that the new month
// lacks becomes its last day. The date keeps the time of day it was set
// with. Days are those of the picker's time zone (the device's zone unless
// one is set).
//
// Differences from the platform: date mode only; days outside the bounds
// are not drawn greyed (the choice moves back instead); without bounds the
// years run from 1 to 9999.
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/PickerView.h"

#include <memory>
#include <optional>

namespace ui {

enum class DatePickerMode { Date };

class DatePicker : public Control {
public:
    static constexpr double kHeight = PickerView::kHeight;
    static constexpr int kYearComponent = 0;
    static constexpr int kMonthComponent = 1;
    static constexpr int kDayComponent = 2;
    static constexpr int kFirstYear = 1;
    static constexpr int kLastYear = 9999;

    explicit DatePicker(Rect frame = {});
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode) { m_mode = mode; }

    // The chosen date (now until one is set), always within the bounds.
    platform::Date date() const { return m_date; }
    void setDate(platform::Date date, bool animated = false);
    const std::optional<platform::Date>& minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<platform::Date> date);
    const std::optional<platform::Date>& maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<platform::Date> date);
    // The zone whose days the wheels show; none: the device's zone.
    platform::TimeZone timeZone() const;
    void setTimeZone(std::optional<platform::TimeZone> zone);

    // The wheels (the shell and tests turn them through the window).
    const std::shared_ptr<PickerView>& pickerView() const { return m_picker; }

    std::string className() const override { return "DatePicker"; }

protected:
    void layoutSubviews() override;

private:
    class Wheels;
    friend class Wheels;

    int firstYear() const;
    int lastYear() const;
    int daysInMonth(int year, int month) const;
    platform::Date clamped(platform::Date date) const;
    // Shows m_date on the wheels.
    void showDate();
    // A wheel was turned to a row.
    void wheelTurned();

    DatePickerMode m_mode = DatePickerMode::Date;
    platform::Date m_date;
    std::optional<platform::Date> m_minimumDate;
    std::optional<platform::Date> m_maximumDate;
    std::optional<platform::TimeZone> m_timeZone;
    std::shared_ptr<PickerView> m_picker;
    std::shared_ptr<Wheels> m_wheels;
};

} // namespace ui
