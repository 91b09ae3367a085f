// What a profile header takes from the service: a count reply ("fo",
// "fans") and an account's city, nickname and baby birthday. A count shown
// is the decimal text of a whole number of 0 or more (or empty for a
// missing key); the place never holds "-"; the line is the place, "·" and
// the stage text, whatever the bytes.
#include "account/profile/ZAVOFollowCount.h"
#include "account/profile/ZAVOProfileStatusLine.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"

#include <cstring>

namespace {

bool isCount(const ZAVOFollowCount::Value& value)
{
    if (!value.apply)
        return value.text.empty();
    for (char c : value.text)
        if (c < '0' || c > '9')
            return false;
    return value.text.size() <= 20;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(fuzzsupport::bytes(data, size));

    if (auto reply = platform::parseJson(text)) {
        auto counts = ZAVOFollowCount::read(*reply);
        FUZZ_CHECK(isCount(counts.fo));
        FUZZ_CHECK(isCount(counts.fans));
        if (reply->is_object() && reply->contains("result"))
            (void)ZAVOFollowCount::read((*reply)["result"]);
    }

    auto& context = platform::store::Context::defaultContext();
    auto account = context.insert<Account>();
    account->setUid(2);
    account->setCity(text);
    account->setNickname(text);
    if (size >= sizeof(double)) {
        double seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        platform::Date birthday(seconds);
        if (platform::Date::isPlausible(seconds))
            account->setBabyBirthday(birthday);
    }
    const std::string place = ZAVOProfileStatusLine::place(*account);
    FUZZ_CHECK(place.find('-') == std::string::npos);
    const std::string line = ZAVOProfileStatusLine::lineForAccount(*account);
    FUZZ_CHECK(line.compare(0, place.size(), place) == 0);
    FUZZ_CHECK(line.compare(place.size(), std::strlen("·"), "·") == 0);
    context.deleteObject(account);
    return 0;
}
