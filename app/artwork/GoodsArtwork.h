#pragma once
// The pictures of the goods search, drawn by zavo_artwork: the grey search
// icon of its field, the Tmall mark of a result row, and the filter tab's
// arrow pointing down and up.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawGoodsArtwork(const std::string& folder, ArtworkDraw draw);
