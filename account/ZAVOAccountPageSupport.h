#pragma once
// The app's router, through which the account pages open the other pages.
#include "frame/router/ZAVOViewControllerTransManage.h"

namespace ZAVOAccountPageSupport {

inline ZAVOViewControllerTransManage& router() { return ZAVOViewControllerTransManage::sharedInstance(); }

} // namespace ZAVOAccountPageSupport
