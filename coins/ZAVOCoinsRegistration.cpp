#include "coins/ZAVOCoinsRegistration.h"

#include "coins/account/ZAVOBindAliPayForCoinsViewController.h"
#include "coins/account/ZAVOCashCoinsViewController.h"
#include "coins/account/ZAVOChangeCoinsViewController.h"
#include "coins/account/ZAVOMyZACoinsViewController.h"
#include "coins/market/ZAVOGoldMarketViewController.h"
#include "coins/market/ZAVOGoldMissionViewController.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "coins/welfare/ZAVOMyWelfareViewController.h"
#include "coins/welfare/ZAVOWelfareViewController.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/foundation/SplitList.h"
#include "platform/store/Context.h"

#include <charconv>
#include <string_view>

namespace {

// The ids named by "giftIds" ("12,34") from `zavo --open` or a link;
// malformed ids are left out.
std::vector<int64_t> giftIdsOf(const ZAVOScreenArguments& arguments)
{
    std::vector<int64_t> out;
    std::string ids = arguments.text("giftIds").value_or("");
    for (std::string_view piece : platform::splitList(ids, ',')) {
        int64_t id = 0;
        auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
        if (error == std::errc() && end == piece.data() + piece.size())
            out.push_back(id);
    }
    return out;
}

// The gifts handed over by the gold market (its ticked `Gift`s); a list of
// anything else: the stored gifts named by "giftIds".
std::vector<Gift::Ptr> giftsOf(const ZAVOScreenArguments& arguments)
{
    if (auto gifts = arguments.any<std::vector<Gift::Ptr>>(ZAVOArgumentKeys::kGiftArray))
        return *gifts;
    std::vector<Gift::Ptr> out;
    if (auto objects = arguments.any<std::vector<platform::store::ObjectPtr>>(ZAVOArgumentKeys::kGiftArray)) {
        for (const auto& object : *objects)
            if (auto gift = std::dynamic_pointer_cast<Gift>(object))
                out.push_back(gift);
        return out;
    }
    return ZAVOReceiveAddressViewController::storedGifts(giftIdsOf(arguments));
}

template<typename Page>
void registerPlain(ZAVOScreenRegistry& registry, const char* name)
{
    registry.registerScreen(name, [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<Page>();
    });
}

} // namespace

void ZAVOCoinsRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // The welfare page, the gold missions and the gold market.
    registerPlain<ZAVOWelfareViewController>(registry, "ZAVOWelfareViewController");
    registerPlain<ZAVOMyWelfareViewController>(registry, "ZAVOMyWelfareViewController");
    registerPlain<ZAVOGoldMissionViewController>(registry, "ZAVOGoldMissionViewController");
    registerPlain<ZAVOGoldMarketViewController>(registry, "ZAVOGoldMarketViewController");
    // The app-coin account and its forms.
    registerPlain<ZAVOMyZACoinsViewController>(registry, "ZAVOMyZACoinsViewController");
    registerPlain<ZAVOChangeCoinsViewController>(registry, "ZAVOChangeCoinsViewController");
    registerPlain<ZAVOCashCoinsViewController>(registry, "ZAVOCashCoinsViewController");
    registerPlain<ZAVOBindAliPayForCoinsViewController>(registry, "ZAVOBindAliPayForCoinsViewController");
    // The gift exchange of the gold market: "giftArray" (the market's ticked
    // gifts) or "giftIds".
    registry.registerScreen("ZAVOReceiveAddressViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            auto page = ui::ViewController::make<ZAVOReceiveAddressViewController>();
            if (arguments.has(ZAVOArgumentKeys::kGiftArray))
                page->setGiftArray(giftsOf(arguments));
            else
                page->setGiftIds(giftIdsOf(arguments));
            return page;
        });
}
