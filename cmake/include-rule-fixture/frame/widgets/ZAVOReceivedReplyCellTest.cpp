#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/startup/ZAVOFrameRegistration.h"
