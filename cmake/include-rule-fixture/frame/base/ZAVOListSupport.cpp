#include "frame/base/ZAVOListSupport.h"
#include "shop/pay/ZAVOPaymentManage.h"
