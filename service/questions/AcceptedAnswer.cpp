#include "service/questions/AcceptedAnswer.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(AcceptedAnswer);

namespace {

using platform::Json;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

bool isCurrentUser(int32_t uid)
{
    return uid == currentUid();
}

std::vector<ZAVOEntityListImport::Mark> marksFor(int32_t queryUid)
{
    if (!isCurrentUser(queryUid))
        return {};
    return { { .settingsKey = ZAVOCountChangeUtilities::kMaxAcceptedAnswerID } };
}

List mineList()
{
    return List::of<AcceptedAnswer>(Predicate {}, {});
}

List hisAcceptedList(int32_t queryUid)
{
    return List::of<AcceptedAnswer>(key("masterId") == queryUid,
        [queryUid](AcceptedAnswer& row) { row.setMasterId(queryUid); });
}

} // namespace

void AcceptedAnswer::retrieveMineWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<AcceptedAnswer>(ZAVORequestType::kBasic, "answer/list/mypost/best.json",
        Json { { "queryUid", queryUid } }, FirstPage { .list = mineList(), .marks = marksFor(queryUid) },
        std::move(success), std::move(failure));
}

void AcceptedAnswer::retrieveMoreMineWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<AcceptedAnswer>(ZAVORequestType::kBasic, "answer/list/mypost/best.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, mineList(), std::move(success),
        std::move(failure));
}

void AcceptedAnswer::retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<AcceptedAnswer>(ZAVORequestType::kBasic, "answer/list/his/best.json",
        Json { { "queryUid", queryUid } }, FirstPage { .list = hisAcceptedList(queryUid), .marks = marksFor(queryUid) },
        std::move(success), std::move(failure));
}

void AcceptedAnswer::retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<AcceptedAnswer>(ZAVORequestType::kBasic, "answer/list/his/best.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, hisAcceptedList(queryUid), std::move(success),
        std::move(failure));
}

void AcceptedAnswer::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}
