#include "home/ZAVOTestimonialView.h"
// Production code with "Test" inside its name: the library builds it, so it
// may not use test support.
#include "testsupport/ManualClockTest.h"
