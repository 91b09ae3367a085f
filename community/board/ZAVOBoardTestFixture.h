#pragma once
// Base of the board page's tests: the community fixture with the list
// paths, a list's rows as titles and days in the device's calendar.
#include "community/ZAVOCommunityTestFixture.h"
#include "community/board/ZAVOBoardTopicListTableView.h"
#include "platform/foundation/Calendar.h"

#include <string>
#include <vector>

class ZAVOBoardTestFixture : public ZAVOCommunityTestFixture {
protected:
    static constexpr const char* kByReplyPath = "/rest/topic/list.json";
    static constexpr const char* kNewestPath = "/rest/topic/list2.json";
    static constexpr const char* kEssencePath = "/rest/topic/list3.json";
    static constexpr const char* kHisPath = "/rest/topic/list/his.json";

    // The rows' titles, top to bottom.
    static std::vector<std::string> rowsOf(ZAVOBoardTopicListTableView& list)
    {
        std::vector<std::string> titles;
        for (int64_t i = 0; i < list.tableview()->numberOfRowsInSection(0); ++i)
            if (auto topic = std::dynamic_pointer_cast<Topic>(list.objectAtIndexPath({ 0, i })))
                titles.push_back(topic->title());
        return titles;
    }
    // A moment in the device's calendar and zone.
    static platform::Date localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        platform::DateComponents c;
        c.year = year, c.month = month, c.day = day, c.hour = hour, c.minute = minute, c.second = second;
        return platform::Calendar::current().dateFromComponents(c);
    }
    // The clock at 9:30 on that day.
    void setToday(int year, int month, int day)
    {
        clock->set(localTime(year, month, day, 9, 30).timeIntervalSince1970());
    }
};
