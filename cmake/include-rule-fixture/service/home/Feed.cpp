#include "service/home/Feed.h"
#include "frame/base/ZAVOBaseView.h"
