#pragma once
// ZAVOFormatDateView: a calendar leaf showing a day of the month over its
// month ("05" over "03月"), used for today's date on the home and knowledge
// pages. Its parts are made on first read.
#include "frame/base/ZAVOBaseView.h"
#include "platform/foundation/Date.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOFormatDateView : public ZAVOBaseView {
public:
    // Adds the calendar leaf and takes its size (the origin stays).
    explicit ZAVOFormatDateView(ui::Rect frame);

    const std::shared_ptr<ui::ImageView>& calendarImageView();
    const std::shared_ptr<ui::Label>& dayLabel();
    const std::shared_ptr<ui::Label>& monthLabel();

    // Day and month of `date` in the device's time zone, two digits each.
    void setViewShowDate(platform::Date date);

    std::string className() const override { return "ZAVOFormatDateView"; }

private:
    std::shared_ptr<ui::ImageView> m_calendarImageView;
    std::shared_ptr<ui::Label> m_dayLabel;
    std::shared_ptr<ui::Label> m_monthLabel;
};
