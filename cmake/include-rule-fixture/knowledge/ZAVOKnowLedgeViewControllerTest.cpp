#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "shop/ShopRegistration.h"
