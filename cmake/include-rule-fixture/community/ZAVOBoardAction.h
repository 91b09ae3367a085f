#pragma once
// A feature's own header, reaching only what it may.
#include "frame/base/ZAVOBaseViewController.h"
