#pragma once
// One hot word of the goods search, in the service's order (`orderId` from
// 0). Each successful reply replaces the stored words, so a word shows once
// however often the search opens; a failed one keeps them.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class HotWordsDTO final : public platform::store::ManagedObject {
    STORE_ENTITY(HotWordsDTO);
    STORE_TEXT(word, setWord);
    STORE_INT32(orderId, setOrderId);

public:
    using Ptr = std::shared_ptr<HotWordsDTO>;
    using HotWordsSuccess = std::function<void(const std::vector<Ptr>& words)>;

    // GET "hotWords/list.json"; success gets every stored word in order.
    static void retrieveHotWordsSuccess(HotWordsSuccess success, ZAVOFailure failure);
    // The stored words by `orderId`.
    static std::vector<Ptr> allHotWords();
};
