#include "home/ZAVOHomeTableView.h"
// A feature reaching into another feature's header: compiles, links, breaks the floor.
#include "community/ZAVOBoardAction.h"
