#pragma once
// Named like test code, included by production code.
#include "testsupport/ManualClockTest.h"
