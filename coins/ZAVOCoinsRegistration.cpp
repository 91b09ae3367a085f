#include "coins/ZAVOCoinsRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"

void ZAVOCoinsRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    (void)registry;
}
