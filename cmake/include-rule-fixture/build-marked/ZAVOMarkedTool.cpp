// Code beside a cache CMake did not write: no build tree, so judged.
#include "community/ZAVOBoardCell.h"
