#include "community/ZAVOCommunityRegistration.h"

#include "frame/router/ZAVOScreenRegistry.h"

void ZAVOCommunityRegistration::registerAll(ZAVOScreenRegistry&)
{
    // The area has no screens of its own yet: its board action is called
    // directly by the questions area.
}
