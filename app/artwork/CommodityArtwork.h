#pragma once
// The pictures of the commodity page and the pay page (the fade under the
// transparent title bar, the deposit's help mark, the payment channel's
// mark), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawCommodityArtwork(const std::string& folder, ArtworkDraw draw);
