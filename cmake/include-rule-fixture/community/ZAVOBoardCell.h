#include "frame/base/ZAVOBaseTableViewCell.h"
#include "testsupport/ManualClockTest.h"
