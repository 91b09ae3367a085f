/*
 * Fetches tips into the store by keyword or one at a time, and passes the tip groups through as
 * plain JSON. The two keyword calls share one path and one row set: a first page replaces the
 * stored tips, a next page adds to them, and both save before success. After an import, the author
 * found in the tip's JSON is linked to the row.
 */
#include "service/knowledge/Tips.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Tips, .primaryAttribute = "topicId");

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;

constexpr const char* kTipsKeyPath = "tips/tipsKey/get.json";
constexpr const char* kTopicDTOListKey = "topicDTOList";

// Stamps the keyword on each imported row, as the request knows it. The empty predicate covers
// every tip, so a first page for keyword 12 also removes those of other keywords.
List keywordList(int32_t keyId)
{
    return List::of<Tips>(Predicate {}, [keyId](Tips& tip) { tip.setKeyId(keyId); });
}

} // namespace

void Tips::retrieveTipsWithKeyId(int32_t keyId, ZAVOSuccess success, ZAVOFailure failure)
{
    // The first page names its start and size, with mark 0 for the beginning; the next page sends
    // only the keyword and its mark.
    ZAVOEntityListImport::retrieveFirstPage<Tips>(ZAVORequestType::kBasic, kTipsKeyPath,
        Json { { "keyId", keyId }, { "minTipsId", 0 }, { "pagesize", kFirstPageSize } },
        { .list = keywordList(keyId), .arrayKey = kTopicDTOListKey, .saveAfterImport = true }, std::move(success),
        std::move(failure));
}

void Tips::retrieveMoreTipsWithKeyId(int32_t keyId, int64_t minTipsId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Tips>(ZAVORequestType::kBasic, kTipsKeyPath,
        Json { { "keyId", keyId }, { "minTipsId", minTipsId } },
        ZAVOEntityListImport::NextPage {
            .list = keywordList(keyId),
            .arrayKey = kTopicDTOListKey,
            .saveAfterImport = true,
        },
        std::move(success), std::move(failure));
}

// The id is passed on as the JSON value it came in, number or text. Unlike the list calls, this
// one does not stamp a keyword on the tip.
void Tips::retrieveTipsDetailWithTipsId(const Json& tipsId, TipsSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "topic/detail.json", Json { { "tipsId", tipsId } },
        [success = std::move(success)](const Json& result) {
            auto tip = Context::defaultContext().importFromObject<Tips>(result);
            if (success)
                success(tip);
        },
        std::move(failure));
}

// The reply goes to the caller as it is; nothing is stored.
void Tips::retrieveTipsGroupSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "tips/tipsGroup/list.json", Json::object(), std::move(success),
        std::move(failure));
}

void Tips::retrieveAllTipsGroupSuccess(ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "tips/tipsGroup/listAll.json", Json::object(),
        std::move(success), std::move(failure));
}

void Tips::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}
