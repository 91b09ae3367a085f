#include "app/AppRegistration.h"

#include "frame/ZAVOFrameRegistration.h"
#include "frame/ZAVOScreenRegistry.h"

void AppRegistration::registerAll()
{
    auto& registry = ZAVOScreenRegistry::shared();
    ZAVOFrameRegistration::registerAll(registry);
}
