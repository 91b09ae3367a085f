#include "frame/widgets/ZAVOFollowButton.h"
#include "frame/base/ZAVOBaseView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
