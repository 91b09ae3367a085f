// What a profile header takes from the service: a count reply ("fo",
// "fans") and an account's city, nickname and baby birthday. A count shown
// is the decimal text of a whole number of 0 or more (or empty for a
// missing key); the place never holds "-"; the line is the place, "·" and
// the stage text, whatever the bytes. The songs tile shows unless "521" is
// exactly one of the comma-separated elements of the black list; a reply
// row's photo is its attachment with the greatest attId as text.
#include "account/lists/ZAVOMyReplyCell.h"
#include "account/profile/ZAVOFollowCount.h"
#include "account/profile/ZAVOMyProfileViewController.h"
#include "account/profile/ZAVOProfileStatusLine.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"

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

bool listsClientCode(const std::string& list)
{
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string element = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (element == "521")
            return true;
        if (comma == std::string::npos)
            return false;
        start = comma + 1;
    }
}

// Attachments named by the text's lines (at most 8), on an answer.
void checkPhotoChoice(platform::store::Context& context, const std::string& text)
{
    auto answer = context.insert<Answer>();
    std::vector<std::shared_ptr<Attachment>> attachments;
    size_t start = 0;
    while (attachments.size() < 8 && start <= text.size()) {
        size_t end = text.find('\n', start);
        auto attachment = context.insert<Attachment>();
        attachment->setAttId(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        attachments.push_back(attachment);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    answer->setAttachments(attachments);
    auto chosen = ZAVOMyReplyCell::photoAttachment(answer);
    FUZZ_CHECK(chosen != nullptr);
    for (const auto& attachment : attachments)
        FUZZ_CHECK(chosen->attId() >= attachment->attId());
    for (const auto& attachment : attachments)
        context.deleteObject(attachment);
    context.deleteObject(answer);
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

    FUZZ_CHECK(ZAVOMyProfileViewController::showsSongs(text) == !listsClientCode(text));
    checkPhotoChoice(context, text);
    return 0;
}
