#pragma once
// A header with another suffix, reaching another feature.
#include "community/ZAVOBoardCell.h"
