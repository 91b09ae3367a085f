#include "home/ZAVOHomeFeedList.h"
// Pieces kept in files the build does not compile by themselves: each is
// read because this source includes it.
#include "home/ZAVOHomeFeedRows.inc"
#include "ZAVOHomeFeedCells"
