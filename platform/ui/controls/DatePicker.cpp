/*
 * Ties one date to three wheels. Setters clamp m_date and showDate() copies it to the wheels; in
 * the other direction a turned wheel calls wheelTurned(), which reads the rows, builds and clamps
 * a date, shows it again and sends ValueChanged if it differs. Year rows are offsets from
 * firstYear() and the day rows depend on the other two wheels, so rows must be reloaded before a
 * selection that relies on them. Every conversion between dates and days goes through timeZone().
 */
#include "platform/ui/controls/DatePicker.h"

#include "platform/foundation/Calendar.h"

#include <algorithm>

namespace ui {

// The wheels' data source and delegate. The picker view holds both weakly
// and the date picker is being built when it hands them over, so they are
// an object of their own that the date picker owns.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Wheels(DatePicker& owner)
        : m_owner(owner)
    {
    }
    int numberOfComponentsInPickerView(PickerView&) override { return 3; }
    int numberOfRowsInComponent(PickerView&, int component) override
    {
        switch (component) {
        case kYearComponent:
            // Both ends are included: 2020 to 2026 gives 7 rows. lastYear() is never below
            // firstYear(), so there is at least one.
            return m_owner.lastYear() - m_owner.firstYear() + 1;
        case kMonthComponent:
            return 12;
        default:
            // The count follows the year and month wheels as they stand, so it goes stale when
            // either moves, until the day wheel is reloaded.
            return m_owner.daysInMonth(year(), month());
        }
    }
    std::string titleForRow(PickerView&, int row, int component) override
    {
        switch (component) {
        case kYearComponent:
            return std::to_string(m_owner.firstYear() + row) + "年";
        case kMonthComponent:
            return std::to_string(row + 1) + "月";
        default:
            return std::to_string(row + 1) + "日";
        }
    }
    void didSelectRow(PickerView&, int, int) override { m_owner.wheelTurned(); }

    // What the year and month wheels show.
    int year() const { return m_owner.firstYear() + std::max(0, m_owner.m_picker->selectedRowInComponent(kYearComponent)); }
    // A negative row counts as the first one, so the month stays at 1 or above.
    int month() const { return 1 + std::max(0, m_owner.m_picker->selectedRowInComponent(kMonthComponent)); }

private:
    DatePicker& m_owner;
};

namespace {

platform::DateComponents dayOf(int year, int month, int day)
{
    platform::DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    return c;
}

} // namespace

DatePicker::DatePicker(Rect frame)
    : Control(frame)
    , m_date(platform::Date::now())
    , m_picker(View::make<PickerView>(Rect { 0, 0, frame.width(), frame.height() }))
    , m_wheels(std::make_shared<Wheels>(*this))
{
    // The callbacks read m_owner.m_picker, so the picker has to exist before the wheels object is
    // attached to it.
    m_picker->setDataSource(m_wheels);
    m_picker->setDelegate(m_wheels);
    addSubview(m_picker);
    showDate();
}

DatePicker::~DatePicker()
{
    // A caller may still hold the picker from pickerView(). Detaching it keeps it from calling a
    // Wheels object whose owner is gone.
    m_picker->setDataSource({});
    m_picker->setDelegate({});
}

platform::TimeZone DatePicker::timeZone() const { return m_timeZone.value_or(platform::TimeZone::defaultZone()); }

void DatePicker::setTimeZone(std::optional<platform::TimeZone> zone)
{
    // The instant in m_date is unchanged but may fall on another day: 23:30 on 31 December 2025 in
    // UTC is 1 January 2026 in UTC+8. The years of the bounds can shift in the same way, hence the
    // full reload.
    m_timeZone = std::move(zone);
    m_picker->reloadAllComponents();
    showDate();
}

int DatePicker::firstYear() const
{
    if (!m_minimumDate)
        return kFirstYear;
    return std::clamp(*platform::Calendar(timeZone()).components(*m_minimumDate, platform::Calendar::Year).year,
        kFirstYear, kLastYear);
}

int DatePicker::lastYear() const
{
    if (!m_maximumDate)
        return kLastYear;
    // The lower limit is firstYear(), so a maximum before the minimum leaves a single year: 2026
    // and 2020 give only 2026.
    return std::clamp(*platform::Calendar(timeZone()).components(*m_maximumDate, platform::Calendar::Year).year,
        firstYear(), kLastYear);
}

int DatePicker::daysInMonth(int year, int month) const
{
    // Day 0 of the next month is this month's last day.
    auto last = platform::Calendar(timeZone()).dateFromComponents(dayOf(year, month + 1, 0));
    // For February 2024 this is day 0 of March, 29 February, giving 29. December asks for month
    // 13, which the calendar carries into the next year, giving 31.
    return platform::Calendar(timeZone()).components(last, platform::Calendar::Day).day.value_or(31);
}

platform::Date DatePicker::clamped(platform::Date date) const
{
    // The minimum is applied last, so it wins if the bounds cross.
    if (m_maximumDate && date > *m_maximumDate)
        date = *m_maximumDate;
    if (m_minimumDate && date < *m_minimumDate)
        date = *m_minimumDate;
    return date;
}

void DatePicker::setDate(platform::Date date, bool)
{
    m_date = clamped(date);
    showDate();
}

void DatePicker::setMinimumDate(std::optional<platform::Date> date)
{
    m_minimumDate = date;
    // A new minimum shifts what each row means: 2026 is row 2025 without a bound and row 6 with a
    // minimum in 2020. setDate() then clamps the current date and selects the new row.
    m_picker->reloadComponent(kYearComponent);
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<platform::Date> date)
{
    m_maximumDate = date;
    // The first year stays the same here; only the number of rows changes.
    m_picker->reloadComponent(kYearComponent);
    setDate(m_date);
}

void DatePicker::showDate()
{
    auto day = platform::Calendar(timeZone()).components(m_date, platform::Calendar::DateUnits);
    m_picker->selectRow(day.year.value_or(firstYear()) - firstYear(), kYearComponent, false);
    m_picker->selectRow(day.month.value_or(1) - 1, kMonthComponent, false);
    // The day wheel holds the days of the month just selected.
    m_picker->reloadComponent(kDayComponent);
    m_picker->selectRow(day.day.value_or(1) - 1, kDayComponent, false);
}

void DatePicker::wheelTurned()
{
    platform::Calendar calendar(timeZone());
    int year = m_wheels->year(), month = m_wheels->month();
    // The day wheel may still show a day the new month lacks. Going from 31 January to February
    // 2026 gives min(31, 28) = 28; without the limit the date would run on into March.
    int day = std::min(1 + std::max(0, m_picker->selectedRowInComponent(kDayComponent)), daysInMonth(year, month));
    // The chosen day at the time of day the date had.
    auto time = calendar.components(m_date, platform::Calendar::Hour | platform::Calendar::Minute | platform::Calendar::Second);
    auto chosen = dayOf(year, month, day);
    chosen.hour = time.hour;
    chosen.minute = time.minute;
    chosen.second = time.second;
    // Kept to compare after clamping: with the date already at the maximum, turning past it comes
    // back to the same date and sends nothing.
    platform::Date before = m_date;
    m_date = clamped(calendar.dateFromComponents(chosen));
    // Needed even when the date did not change, to move the wheels back from a choice that was
    // clamped.
    showDate();
    if (m_date != before) {
        // An action may release the date picker, so it is held until the send returns. This
        // requires that a shared_ptr owns it.
        auto keep = shared_from_this();
        sendActionsForControlEvents(ControlEvent::ValueChanged);
    }
}

void DatePicker::layoutSubviews()
{
    Control::layoutSubviews();
    m_picker->setFrame(bounds());
}

} // namespace ui
