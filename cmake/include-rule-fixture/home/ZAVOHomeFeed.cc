#include "home/ZAVOHomeFeed.h"
// A source with another suffix the build compiles, reaching another feature.
#include "community/ZAVOBoardAction.h"
