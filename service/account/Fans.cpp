/*
 * Fetches and stores rows that each relate two users, and serves three lists from that one entity:
 * conversations, the users someone follows, and someone's fans. Each fetch pairs a request path
 * with a List, which says which stored rows belong to the list and stamps arriving rows with a
 * matching tag. The follow and fans fetches share one pair of helpers and differ in path and tag.
 * Opening the conversations also updates the unread state, which depends on reading the old mail
 * mark before the request goes out.
 */
#include "service/account/Fans.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/messages/ZAVOUnreadConversations.h"
#include "service/support/ZAVORequestType.h"

#include <limits>

STORE_DEFINE_ENTITY(Fans);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;

constexpr const char* kConversationsPath = "follow/list2.json";
constexpr const char* kFollowsPath = "follow/list.json";
constexpr const char* kFansPath = "follow/fans/list.json";

List conversations()
{
    return List::of<Fans>(Predicate {}, [](Fans& row) { row.setFansType(Fans::kConversations); });
}

// A relation is one row of a list: the same two users again replace it.
const std::vector<std::string> kRelationIdentity { "user.uid", "toUser.uid" };

// The conversations a next page joins: a repeated one replaces its row.
List moreConversations()
{
    List list = conversations();
    // Narrows the unconditioned predicate that conversations() sets, so a follow or fans row
    // between the same two users is not taken for a conversation.
    list.rows = key("fansType") == int64_t(Fans::kConversations);
    list.identity = kRelationIdentity;
    return list;
}

// The follow or fans list of `uid`: its rows are that user's of that tag; a
// row joining it keeps the status it came with.
List ownersList(int32_t uid, int16_t fansType)
{
    // The stamps repeat the two values the predicate tests. Without them a row could be stored and
    // still not be found as part of this list.
    List list = List::of<Fans>(key("masterUid") == uid && key("fansType") == fansType, [uid, fansType](Fans& row) {
        row.setForeStatus(row.status());
        row.setMasterUid(uid);
        row.setFansType(fansType);
    });
    list.identity = kRelationIdentity;
    return list;
}

void retrieveOwnersFirstPage(const char* path, int32_t uid, int16_t fansType, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Fans>(ZAVORequestType::kBasic, path, Fans::ownerParameters(uid),
        { .list = ownersList(uid, fansType) }, std::move(success), std::move(failure));
}

void retrieveOwnersNextPage(const char* path, int64_t seqId, int32_t uid, int16_t fansType, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    Json parameters = Fans::ownerParameters(uid);
    // The owner parameters stay the same as for the first page; seqId alone marks where the next
    // page starts.
    parameters["seqId"] = seqId;
    ZAVOEntityListImport::retrieveNextPage<Fans>(ZAVORequestType::kBasic, path, parameters, ownersList(uid, fansType),
        std::move(success), std::move(failure));
}

} // namespace

// The key depends on who is asking. With 100231 signed in, uid 100231 is sent as "uid" and uid 200
// as "queryUid". With nobody signed in the current uid is 0, so any real uid goes out as
// "queryUid".
Json Fans::ownerParameters(int32_t uid)
{
    int64_t current = currentUid();
    return Json { { current == uid ? "uid" : "queryUid", uid } };
}

void Fans::retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // The list shows every conversation's last mail and clears the mail
    // count: the count poll asks for mails above "maxMailID", so the mails
    // seen here raise it, or the count comes back with the next poll.
    // The mark as it stands before the page raises it tells which
    // conversations hold mails the user has not seen.
    int64_t seenMark = platform::UserDefaults::standard().integerForKey(ZAVOCountChangeUtilities::kMaxMailID);
    ZAVOEntityListImport::retrieveFirstPage<Fans>(ZAVORequestType::kBasic, kConversationsPath, Json::object(),
        { .list = conversations(),
            .marks = { { .settingsKey = ZAVOCountChangeUtilities::kMaxMailID, .attribute = "lastMailId", .writeThrough = true } } },
        [seenMark, success = std::move(success)] {
            // Runs once the page has been fetched, so the rows read here include the new ones. A
            // row with no other party is left out. The unread state is noted before the caller's
            // success runs, so a screen redrawn there already sees it.
            std::vector<ZAVOUnreadConversations::Conversation> shown;
            for (const auto& row : Context::defaultContext().fetch<Fans>(key("fansType") == int64_t(kConversations)))
                if (auto other = row->otherParty())
                    shown.push_back({ .otherUid = other->uid(), .lastMailId = row->lastMailId() });
            ZAVOUnreadConversations::noteConversations(seenMark, shown);
            if (success)
                success();
        },
        std::move(failure));
}

// Hands the raw reply to the caller; unlike retrieveReceivedSuccess() it passes no list or mark
// and notes no conversations.
void Fans::askForConversationsSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, kConversationsPath, Json::object(), std::move(success),
        std::move(failure));
}

void Fans::retrieveMoreReceivedWithLastMessageTime(int64_t lastMessageTime, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    // Conversations page by the time of the last message, not by seqId as the owner lists do.
    ZAVOEntityListImport::retrieveNextPage<Fans>(ZAVORequestType::kBasic, kConversationsPath,
        Json { { "lastMessageTime", lastMessageTime } }, moreConversations(), std::move(success), std::move(failure));
}

void Fans::retrieveAllNoticedFromMeReceivedWithUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveOwnersFirstPage(kFollowsPath, uid, kFollows, std::move(success), std::move(failure));
}

void Fans::retrieveMoreNoticedFromMeReceivedWithMaxSeqId(int64_t seqId, int32_t uid, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    retrieveOwnersNextPage(kFollowsPath, seqId, uid, kFollows, std::move(success), std::move(failure));
}

void Fans::retrieveAllNoticedToMeReceivedWithUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveOwnersFirstPage(kFansPath, uid, kFans, std::move(success), std::move(failure));
}

void Fans::retrieveMoreNoticedToMeReceivedWithMaxSeqId(int64_t seqId, int32_t uid, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    retrieveOwnersNextPage(kFansPath, seqId, uid, kFans, std::move(success), std::move(failure));
}

void Fans::retrieveMailDetailWithFansId(const std::string& fansId, FansSuccess success, ZAVOFailure failure)
{
    // The callback takes its own copy of failure, because the request needs one for its errors and
    // the callback another for a malformed reply.
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "topic/detail.json", Json { { "topicId", fansId } },
        [success = std::move(success), failure](const Json& result) {
            if (!result.is_object()) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            Ptr fans = Context::defaultContext().importFromObject<Fans>(result);
            if (success)
                success(fans);
        },
        failure);
}

// Builds a follow row locally, with no request; null when there is no current account.
Fans::Ptr Fans::MakeFansWithToUser(const std::shared_ptr<Account>& toUser)
{
    Account::Ptr me = Account::me();
    if (!me)
        return nullptr;
    auto& context = Context::defaultContext();
    // Looked up before the insert, so the new row cannot be found as its own predecessor.
    Ptr highest = context.findFirst<Fans>(Predicate {}, { { "seqId", false } });
    auto fans = context.insert<Fans>();
    int64_t top = highest ? highest->seqId() : 0;
    // A highest seqId of 41 gives 42, and an empty store gives 1. At the int64 maximum the value
    // is reused, since adding one would overflow.
    fans->setSeqId(top < std::numeric_limits<int64_t>::max() ? top + 1 : top);
    fans->setMasterUid(me->uid());
    fans->setUser(me);
    fans->setToUser(toUser);
    // Together with masterUid this matches the predicate of the user's own follow list.
    fans->setFansType(kFollows);
    context.save();
    return fans;
}

// For a row from the signed-in user to B this gives B through toUser; for a row from B to her,
// toUser is herself, so it gives B through user. The result can be null, so callers check it.
std::shared_ptr<Account> Fans::otherParty() const
{
    auto to = toUser();
    if (to && to->uid() != currentUid())
        return to;
    return user();
}

void Fans::didImport(const Json& object)
{
    // Both ends must be linked: the relation identity compares their uids, and otherParty()
    // chooses between them.
    ZAVOEntityListImport::linkAuthor(*this, object, "user", "user");
    ZAVOEntityListImport::linkAuthor(*this, object, "toUser", "toUser");
}
