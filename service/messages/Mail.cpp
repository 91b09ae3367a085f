#include "service/messages/Mail.h"

#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/messages/ZAVOUnreadConversations.h"
#include "service/support/ZAVORequestType.h"

#include <stdexcept>
#include <string>

// A mail fetched again (the conversation is asked for each time it shows)
// is the same row.
STORE_DEFINE_ENTITY(Mail, .primaryAttribute = "mailId");

namespace {

using platform::Json;
using List = ZAVOEntityListImport::List;

constexpr const char* kMailListPath = "follow/mail/list.json";

std::vector<ZAVOEntityListImport::Mark> marks()
{
    return { { .settingsKey = ZAVOCountChangeUtilities::kMaxMailID, .attribute = "mailId" } };
}

} // namespace

void Mail::sendMailWithContent(const std::string& content, const std::string& toUid, ZAVOResultHandler success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "follow/mail/compose.json",
        Json { { "content", content }, { "toUid", toUid } }, std::move(success), std::move(failure));
}

void Mail::retrieveMailByFansId(const std::string& fansId, ZAVOSuccess success, ZAVOFailure failure)
{
    // The conversation's mails are now seen: it is no longer unread. The
    // others' marks are judged from the mark as it stood before.
    ZAVOUnreadConversations::willOpen();
    // Mails counted new may lie in other conversations: the mark this fetch
    // raises would hide them from the count before the list marked them.
    const bool countedNew
        = platform::UserDefaults::standard().integerForKey(ZAVOCountChangeUtilities::kNewMailCount) > 0;
    ZAVOEntityListImport::retrieveFirstPage<Mail>(ZAVORequestType::kBasic, kMailListPath,
        Json { { "queryUid", fansId } }, { .list = List::of<Mail>({}, {}), .marks = marks() },
        [fansId, countedNew, success = std::move(success)] {
            try {
                ZAVOUnreadConversations::markRead(std::stoll(fansId));
            } catch (const std::exception&) {
            }
            // So the conversations are judged now, as the list would judge
            // them: 私信 then counts the ones marked, as the list shows them.
            if (countedNew)
                Fans::retrieveReceivedSuccess([] { ZAVOCountChangeUtilities::clearMailCount(); }, {});
            if (success)
                success();
        },
        std::move(failure));
}

void Mail::retrieveMoreMailByFansId(const std::string& fansId, int64_t maxMailId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Mail>(ZAVORequestType::kBasic, kMailListPath,
        Json { { "queryUid", fansId }, { "maxMailId", maxMailId } },
        ZAVOEntityListImport::NextPage { .list = List::of<Mail>({}, {}), .marks = marks() }, std::move(success),
        std::move(failure));
}

void Mail::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object, "fromUser", "fromUser");
    ZAVOEntityListImport::linkAuthor(*this, object, "toUser", "toUser");
}
