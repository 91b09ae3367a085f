#include "frame/ZAVOFrameRegistration.h"

#include "frame/ZAVOScreenRegistry.h"

void ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    (void)registry;
}
