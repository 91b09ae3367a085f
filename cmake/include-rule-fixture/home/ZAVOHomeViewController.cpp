#include "home/ZAVOHomeViewController.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "service/home/Feed.h"
#include "platform/ui/core/View.h"
#include <vector>
#include "nlohmann/json.hpp"
