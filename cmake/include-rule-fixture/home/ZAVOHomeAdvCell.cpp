#include "home/ZAVOHomeAdvCell.h"
// Another feature by the include root, in angle brackets.
#include <community/ZAVOBoardAction.h>

int64_t board = ZAVOBoardAction::kSameCityBoardId;
