#include "coins/ZAVOCoinsRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"

// --- check-in, welfare page and gold market --------------------------------
#include "coins/market/ZAVOGoldMarketViewController.h"
#include "coins/market/ZAVOGoldMissionViewController.h"
#include "coins/welfare/ZAVOMyWelfareViewController.h"
#include "coins/welfare/ZAVOWelfareViewController.h"

namespace {

template<class Screen>
void registerPlainScreen(ZAVOScreenRegistry& registry, const std::string& name)
{
    registry.registerScreen(name, [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> {
        return ui::ViewController::make<Screen>();
    });
}

} // namespace

void ZAVOCoinsRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // --- check-in, welfare page and gold market ----------------------------
    registerPlainScreen<ZAVOWelfareViewController>(registry, "ZAVOWelfareViewController");
    registerPlainScreen<ZAVOMyWelfareViewController>(registry, "ZAVOMyWelfareViewController");
    registerPlainScreen<ZAVOGoldMissionViewController>(registry, "ZAVOGoldMissionViewController");
    registerPlainScreen<ZAVOGoldMarketViewController>(registry, "ZAVOGoldMarketViewController");
}
