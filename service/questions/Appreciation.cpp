/*
 * Fetches pages of thanks, for the current user or another one, and keeps them as a single cached
 * list. Each retrieve call hands ZAVOEntityListImport a path, its parameters and the list built by
 * receivedList, whose empty predicate covers all stored thanks. As rows arrive, the list's
 * callback sets the tag and the user thanked, while didImport links the user who gave the thank.
 */
#include "service/questions/Appreciation.h"

#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Appreciation);

namespace {

using platform::Json;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

// Every thank belongs to the one cached list; joining it sets the tag and
// the user thanked (the current user as the reply comes in, for the own
// list).
List receivedList(int16_t tag, std::shared_ptr<Account> to)
{
    return List::of<Appreciation>(Predicate {}, [tag, to = std::move(to)](Appreciation& row) {
        row.setType(tag);
        // For kReceived `to` is ignored, which is why those callers pass nullptr. For kHisReceived
        // the callback shares ownership, so the account object outlives the request.
        row.setToAccount(tag == Appreciation::kReceived ? Account::me() : to);
    });
}

Json queryUid(const std::shared_ptr<Account>& account)
{
    // A null account is asked for as uid 0 instead of being dereferenced.
    return Json { { "queryUid", account ? account->uid() : 0 } };
}

} // namespace

void Appreciation::retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // Only this call passes a mark: a first page whose highest number is 105 lifts a stored 100 to
    // 105. Browsing another user's thanks must leave the current user's mark alone.
    ZAVOEntityListImport::retrieveFirstPage<Appreciation>(ZAVORequestType::kBasic, "answer/appreciation/list.json",
        Json::object(),
        FirstPage { .list = receivedList(kReceived, nullptr), .marks = { { .settingsKey = ZAVOCountChangeUtilities::kMaxAppreciationID } } },
        std::move(success), std::move(failure));
}

void Appreciation::retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Appreciation>(ZAVORequestType::kBasic, "answer/appreciation/list.json",
        Json { { "maxSeqId", maxSeqId } }, receivedList(kReceived, nullptr), std::move(success),
        std::move(failure));
}

void Appreciation::retrieveHisReceivedWithQueryUid(const std::shared_ptr<Account>& account, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Appreciation>(ZAVORequestType::kBasic, "answer/appreciation/list/his.json",
        queryUid(account), FirstPage { .list = receivedList(kHisReceived, account) }, std::move(success),
        std::move(failure));
}

void Appreciation::retrieveMoreHisReceivedWithQueryUid(const std::shared_ptr<Account>& account, int64_t maxSeqId,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    Json parameters = queryUid(account);
    parameters["maxSeqId"] = maxSeqId;
    ZAVOEntityListImport::retrieveNextPage<Appreciation>(ZAVORequestType::kBasic, "answer/appreciation/list/his.json",
        parameters, receivedList(kHisReceived, account), std::move(success), std::move(failure));
}

void Appreciation::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object, "fromAccount");
}
