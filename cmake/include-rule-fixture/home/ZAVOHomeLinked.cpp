#include "home/ZAVOHomeLinked.h"
// Another feature's header reached through links in this feature's folder:
// a linked header and a linked folder.
#include "home/ZAVOBoardLink.h"
#include "board/ZAVOBoardAction.h"
