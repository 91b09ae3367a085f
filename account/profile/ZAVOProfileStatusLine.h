#pragma once
// ZAVOProfileStatusLine: the line under a profile's name, "place·gender
// stage" ("%@·%@%@"). The place is the second part of the account's city
// ("省-市-区"), the only part when there is one, "未知" without a city.
//
// One's own line follows this device's life stage: the gender word only
// while the device is at the baby stage ("status_type" 3, "baby_gender" 1
// "男", 2 "女"), the stage text the current account's relative birthday.
// Another user's line describes that user: the stage from the account's own
// baby birthday ("备孕中" without one) and its baby's gender once the baby
// is born; this device's settings do not enter it.
#include <memory>
#include <string>

class Account;

class ZAVOProfileStatusLine {
public:
    ZAVOProfileStatusLine() = delete;

    static std::string place(const Account& account);
    static std::string lineForAccount(const Account& account);
};
