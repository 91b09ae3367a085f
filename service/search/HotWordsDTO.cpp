/*
 * Fetches the hot words as one page, puts them in place of the stored ones and hands back the
 * stored list, read again in order.
 */
#include "service/search/HotWordsDTO.h"

#include "platform/store/Context.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(HotWordsDTO);

using platform::Json;

void HotWordsDTO::retrieveHotWordsSuccess(HotWordsSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, "hotWords/list.json", Json::object(),
        [success = std::move(success)](const Json& array) {
            auto words = ZAVOEntityListImport::replaceList<HotWordsDTO>(
                { .list = ZAVOEntityListImport::List::of<HotWordsDTO>({}, {}) }, array);
            // Numbering has to come before allHotWords() below, which sorts by it. The position
            // wins over an "orderId" the reply may carry.
            for (size_t i = 0; i < words.size(); ++i)
                words[i]->setOrderId(static_cast<int32_t>(i));
            if (success)
                success(allHotWords());
        },
        std::move(failure));
}

std::vector<HotWordsDTO::Ptr> HotWordsDTO::allHotWords()
{
    return platform::store::Context::defaultContext().fetch<HotWordsDTO>({}, { { "orderId", true } });
}
