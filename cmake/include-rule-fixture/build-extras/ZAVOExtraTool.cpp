// Code in a top-level folder named like a build folder, not a build tree.
#include "community/ZAVOBoardCell.h"
