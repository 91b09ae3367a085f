// Generated into a build tree: not the tree's code.
#include "community/ZAVOBoardCell.h"
