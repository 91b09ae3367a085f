#pragma once
// One row of a statistics rank list (answers today and all time, topic
// replies today, accepted answers today and all time): the list's type,
// the user, the count the list ranks by as that reply gave it, and the
// place in the reply. `Account` keeps one `accountType` and one count per
// kind, so a user in today's and the all-time list would otherwise show
// only in the list loaded last, with its count; these rows keep each list
// whole. Each reply of a type replaces that type's rows
// (importList, run by Account::retrieveAllGloriousWithType).
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"

#include <cstdint>
#include <memory>
#include <vector>

class Account;

class AccountRankRow final : public platform::store::ManagedObject {
    STORE_ENTITY(AccountRankRow);
    STORE_INT16(listType, setListType);
    STORE_INT32(uid, setUid);
    STORE_INT64(count, setCount);
    STORE_INT32(replyOrder, setReplyOrder);
    STORE_TO_ONE(Account, account, setAccount);

public:
    using Ptr = std::shared_ptr<AccountRankRow>;

    // The count a list of `type` ranks by, read from an imported account:
    // "answerNum" (4, 5), "postNum" (6), "appreciationNum" (7, 8), else 0.
    static int64_t countOf(int16_t type, const Account& account);
    // The key of that count ("uid" for any other type).
    static const char* countKey(int16_t type);
    // What a reply of the statistics list `type` does to the store
    // (Account::retrieveAllGloriousWithType): the accounts of that tag are
    // replaced as before, except users another statistics list still
    // shows, and this list's rows are made anew. The rows made, in reply
    // order.
    static std::vector<Ptr> importList(int16_t type, const platform::Json& array);
};
