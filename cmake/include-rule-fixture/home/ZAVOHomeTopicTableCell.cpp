#include "home/ZAVOHomeTopicTableCell.h"
// Another feature by a path from this file's folder.
#include "../community/ZAVOBoardAction.h"

int64_t board = ZAVOBoardAction::kSameCityBoardId;
