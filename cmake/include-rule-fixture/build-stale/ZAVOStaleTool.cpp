// Code beside a CMakeFiles/ folder alone: no build tree, so judged.
#include "community/ZAVOBoardCell.h"
