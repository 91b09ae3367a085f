#include "frame/extras/ZAVOExtra.h"
#include "frame/base/ZAVOBaseView.h"
