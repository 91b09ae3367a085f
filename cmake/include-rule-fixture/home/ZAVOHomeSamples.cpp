#include "home/ZAVOHomeSamples.h"
// A production source including a header with "Test" as a word of its name:
// the library compiles that header, so it is production code.
#include "home/ZAVOHomeTestData.h"
