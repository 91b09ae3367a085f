#pragma once
// One follow relation between two users, cached in three lists told apart by
// `fansType`: the current user's private-mail conversations (-1, a row also
// carries the conversation's last mail), the users `masterUid` follows (1)
// and the fans of `masterUid` (0). A relation seen in two lists is two rows,
// one per list, so replacing one list never touches another.
//
// The follow and fans lists of a user are asked for under "uid" when the
// user is the current one (the setting "uid"), else under "queryUid". Their
// rows keep the status as received in `foreStatus`; a follow or unfollow
// (Account's operations) changes `status` of the current user's own rows.
//
// Users of a row are linked, never made current (Account::
// accountForNestedUser). Paging marks are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Account;

class Fans final : public platform::store::ManagedObject {
    STORE_ENTITY(Fans);
    STORE_INT64(seqId, setSeqId);
    STORE_TO_ONE(Account, user, setUser);
    STORE_TO_ONE(Account, toUser, setToUser);
    STORE_INT16(status, setStatus);
    STORE_INT16(foreStatus, setForeStatus);
    STORE_DATE(followTime, setFollowTime);
    STORE_INT64(lastMailId, setLastMailId);
    STORE_TEXT(lastMessageContent, setLastMessageContent);
    STORE_INT64(lastMessageTime, setLastMessageTime);
    STORE_INT32(masterUid, setMasterUid);
    STORE_INT16(fansType, setFansType);

public:
    using Ptr = std::shared_ptr<Fans>;
    using FansSuccess = std::function<void(const Ptr& fans)>;

    // List tags in `fansType`.
    enum ListType : int16_t { kConversations = -1, kFans = 0, kFollows = 1 };

    // --- conversations ("follow/list2.json") ---------------------------------
    // The first page empties the whole table (the follow and fans lists are
    // fetched again when shown); a next page asks for the conversations
    // before `lastMessageTime`.
    static void retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreReceivedWithLastMessageTime(int64_t lastMessageTime, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // The conversations asked for again, the reply's result handed over as it
    // came and nothing stored (the mail page asks after a mail arrived).
    static void askForConversationsSuccess(ZAVOResultHandler success, ZAVOFailure failure);

    // --- whom a user follows ("follow/list.json") ----------------------------
    // The first page replaces the follow rows of `uid` only.
    static void retrieveAllNoticedFromMeReceivedWithUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreNoticedFromMeReceivedWithMaxSeqId(int64_t seqId, int32_t uid, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // --- a user's fans ("follow/fans/list.json") -----------------------------
    static void retrieveAllNoticedToMeReceivedWithUid(int32_t uid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreNoticedToMeReceivedWithMaxSeqId(int64_t seqId, int32_t uid, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // GET "topic/detail.json" with "topicId" `fansId`: the reply object
    // imported as one row (no list tag). A reply without an object fails.
    static void retrieveMailDetailWithFansId(const std::string& fansId, FansSuccess success, ZAVOFailure failure);

    // Records at once that the current user now follows `toUser` (after the
    // follow request succeeded): a follow row of the current user numbered
    // one past the highest `seqId` of the table, saved to the store file
    // before it is returned. Null, and nothing made, without a current
    // account.
    static Ptr MakeFansWithToUser(const std::shared_ptr<Account>& toUser);

    // The parameters that name the owner of a follow or fans list: "uid"
    // for the current user, else "queryUid".
    static platform::Json ownerParameters(int32_t uid);

    // The other party of a conversation row: `toUser` unless that is the
    // current user (the setting "uid"), else `user`.
    std::shared_ptr<Account> otherParty() const;

    void didImport(const platform::Json& object) override;
};
