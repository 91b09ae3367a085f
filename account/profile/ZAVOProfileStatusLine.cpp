/*
 * Builds the line in two halves: place cuts the district out of the account's city, and
 * lineForAccount adds the gender word and the stage. The isMe branch decides whose data count, the
 * device's settings or the account's own. Nothing is kept between calls, so a changed setting
 * shows at the next one.
 */
#include "account/profile/ZAVOProfileStatusLine.h"

#include "platform/foundation/Date.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <vector>

namespace {

std::string genderWord(int64_t gender)
{
    // Any other value, 0 included, gives no word, and the stage then follows the dot directly.
    return gender == 1 ? "男" : gender == 2 ? "女" : "";
}

} // namespace

std::string ZAVOProfileStatusLine::place(const Account& account)
{
    auto city = account.cityOptional();
    if (!city)
        return "未知";
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dash = city->find('-', start);
        parts.push_back(city->substr(start, dash == std::string::npos ? std::string::npos : dash - start));
        if (dash == std::string::npos)
            break;
        // After a trailing dash start equals the string's length, where substr still gives an
        // empty part: "a-" splits into "a" and "".
        start = dash + 1;
    }
    return parts.size() >= 2 ? parts[1] : parts[0];
}

std::string ZAVOProfileStatusLine::lineForAccount(const Account& account)
{
    std::string gender;
    std::string stage;
    if (account.isMe()) {
        if (ZAVOLifeStageSettings::statusType() == 3)
            gender = genderWord(ZAVOLifeStageSettings::babyGender());
        auto me = Account::me();
        stage = (me ? *me : account).relativeBirthday();
    } else {
        auto birthday = account.babyBirthday();
        stage = birthday ? NSDateZAVOAdditions::relativeBirthday(*birthday) : Account::kPreparingText;
        if (birthday && *birthday <= platform::Date::now())
            gender = genderWord(account.babyGender());
    }
    return place(account) + "·" + gender + stage;
}
