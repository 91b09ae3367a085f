#pragma once
// The row icons of the life-stage setting pages, drawn by zavo_artwork:
// the date, the menses length, the cycle length and the baby's gender.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawStageArtwork(const std::string& folder, ArtworkDraw draw);
