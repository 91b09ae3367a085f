/*
 * Draws a date as two centred labels on a calendar picture. The picture view is the parent of both
 * labels, so making it makes them too, and the view itself takes the picture's size.
 * setViewShowDate() can be called again for another date: it rewrites the texts, then measures and
 * places the labels anew.
 */
#include "frame/widgets/ZAVOFormatDateView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/foundation/Calendar.h"

#include <cstdio>

ZAVOFormatDateView::ZAVOFormatDateView(ui::Rect frame) : ZAVOBaseView(frame)
{
    // calendarImageView() creates the picture view, so this must come before the two lines that
    // use m_calendarImageView directly.
    addSubview(calendarImageView());
    setWidth(m_calendarImageView->width());
    setHeight(m_calendarImageView->height());
}

const std::shared_ptr<ui::ImageView>& ZAVOFormatDateView::calendarImageView()
{
    if (!m_calendarImageView) {
        auto image = ui::Image::imageNamed("calenderBackImg");
        m_calendarImageView = ui::View::make<ui::ImageView>(image);
        // A picture that cannot be loaded gives a leaf of zero size instead of a null access.
        m_calendarImageView->setSize(image ? image->size() : ui::Size {});
        m_calendarImageView->addSubview(dayLabel());
        m_calendarImageView->addSubview(monthLabel());
    }
    return m_calendarImageView;
}

const std::shared_ptr<ui::Label>& ZAVOFormatDateView::dayLabel()
{
    if (!m_dayLabel) {
        m_dayLabel = ui::View::make<ui::Label>();
        m_dayLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
        m_dayLabel->setTextColor(ui::Color::whiteColor());
        m_dayLabel->setTextAlignment(ui::TextAlignment::Center);
    }
    return m_dayLabel;
}

const std::shared_ptr<ui::Label>& ZAVOFormatDateView::monthLabel()
{
    if (!m_monthLabel) {
        m_monthLabel = ui::View::make<ui::Label>();
        m_monthLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 10));
        m_monthLabel->setTextColor(ui::Color::whiteColor());
        m_monthLabel->setTextAlignment(ui::TextAlignment::Center);
    }
    return m_monthLabel;
}

void ZAVOFormatDateView::setViewShowDate(platform::Date date)
{
    auto parts = platform::Calendar::current().components(date, platform::Calendar::Month | platform::Calendar::Day);
    unsigned long d = static_cast<unsigned long>(parts.day.value_or(1));
    unsigned long m = static_cast<unsigned long>(parts.month.value_or(1));
    char day[32], month[40];
    // Pads by hand below 10: 5 becomes "05", 12 stays "12".
    std::snprintf(day, sizeof day, d < 10 ? "0%lu" : "%lu", d);
    std::snprintf(month, sizeof month, m < 10 ? "0%lu月" : "%lu月", m);
    auto& dayLabel = this->dayLabel();
    auto& monthLabel = this->monthLabel();
    dayLabel->setText(day);
    monthLabel->setText(month);
    // Sizes come before positions, because centring needs the new widths: on a leaf 40 wide, a
    // label 18 wide starts at 11. The month hangs from the day's bottom, so the day is placed
    // first.
    dayLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*dayLabel, { 0, 0 }));
    monthLabel->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*monthLabel, { 0, 0 }));
    double leafWidth = calendarImageView()->width();
    dayLabel->setTop(3);
    dayLabel->setLeft((leafWidth - dayLabel->width()) / 2);
    monthLabel->setTop(dayLabel->bottom());
    monthLabel->setLeft((leafWidth - monthLabel->width()) / 2);
}
