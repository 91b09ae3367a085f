#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/startup/ZAVOSystemHandle.h"
