#pragma once
// The pictures of the home header, drawn by zavo_artwork: the three entry
// tiles (white signs on the header's red), the knowledge block's baby and
// its arrow.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawHomeArtwork(const std::string& folder, ArtworkDraw draw);
