#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOScreenRegistry.h"
#include "platform/sdk/MobClick.h"

namespace {

// The page name of a statistics action: its "title" (the title bar's text).
std::string pageName(const ZAVOScreenArguments& arguments)
{
    return arguments.text("title").value_or("");
}

} // namespace

void ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    // Page statistics of every screen, reported by the base screen.
    registry.registerAction("pageBegin",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::beginLogPageView(pageName(arguments)); });
    registry.registerAction("pageEnd",
        [](const ZAVOScreenArguments& arguments) { platform::sdk::MobClick::endLogPageView(pageName(arguments)); });
}
