#include "home/ZAVOHomeFeed.h"
// Allowed: a test by the build's rule (its name ends in "Test") uses test support.
#include "testsupport/ManualClockTest.h"
