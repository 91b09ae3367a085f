#pragma once
// One private mail between the current user and another user. The mails of
// one conversation are fetched by the other user's uid and cached as a
// single list: a first page empties the table. Every imported mail raises
// the mark "maxMailID", from which the new-mail counter is judged.
//
// The sender and receiver are linked, never made current (Account::
// accountForNestedUser). Mail numbers are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>
#include <string>

class Account;

class Mail final : public platform::store::ManagedObject {
    STORE_ENTITY(Mail);
    STORE_INT64(mailId, setMailId);
    STORE_TO_ONE(Account, fromUser, setFromUser);
    STORE_TO_ONE(Account, toUser, setToUser);
    STORE_DATE(postTime, setPostTime);
    STORE_TEXT(content, setContent);
    STORE_INT64(followId, setFollowId);

public:
    using Ptr = std::shared_ptr<Mail>;

    // GET "follow/mail/list.json" with "queryUid" the other user's uid (as
    // text): the mails replace the table, even when there are none.
    static void retrieveMailByFansId(const std::string& fansId, ZAVOSuccess success, ZAVOFailure failure);
    // The mails before `maxMailId` ("maxMailId"), added to the table.
    static void retrieveMoreMailByFansId(const std::string& fansId, int64_t maxMailId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // POST "follow/mail/compose.json": a mail of `content` to the user of uid
    // `toUid` (as text); the reply's result as it came, nothing stored.
    static void sendMailWithContent(const std::string& content, const std::string& toUid, ZAVOResultHandler success,
        ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
