#include "home/ZAVOSubjectTableCell.h"
// Another feature behind a ".." that leaves this feature's folder.
#include "home/../community/ZAVOBoardAction.h"

int64_t board = ZAVOBoardAction::kSameCityBoardId;
