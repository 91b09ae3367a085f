// Code beside a one-line cache written by hand: no build tree.
#include "community/ZAVOBoardCell.h"
