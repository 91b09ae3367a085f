// The post composer's draft reader over any `imgText` a stored draft may
// hold (an older app, a damaged store, a hand-edited file).
//
// Holds: at most nine descriptions; each is the text of a member "0" to
// "8" in row order; writing the items back and reading again gives the
// same texts.
#include "community/compose/ZAVOSendTopicViewController.h"
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Json.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(fuzzsupport::bytes(data, size));
    auto texts = ZAVOSendTopicViewController::draftDescriptions(text);
    FUZZ_CHECK(texts.size() <= ZAVOSendTopicViewController::kMaximumItems);
    if (!texts.empty()) {
        auto json = platform::parseJson(text);
        FUZZ_CHECK(json && json->is_object());
        size_t i = 0;
        for (char row = '0'; row <= '8'; ++row) {
            auto member = json->find(std::string(1, row));
            if (member != json->end() && member->is_string())
                FUZZ_CHECK(i < texts.size() && texts[i++] == member->get<std::string>());
        }
        FUZZ_CHECK(i == texts.size());
    }
    std::vector<ZAVOSendTopicViewController::Item> items;
    for (auto& t : texts) {
        ZAVOSendTopicViewController::Item item;
        item.desc = t;
        items.push_back(item);
    }
    FUZZ_CHECK(ZAVOSendTopicViewController::draftDescriptions(ZAVOSendTopicViewController::draftText(items)) == texts
        || ZAVOSendTopicViewController::draftText(items).size() > ZAVOSendTopicViewController::kMaximumDraftText);
    return 0;
}
