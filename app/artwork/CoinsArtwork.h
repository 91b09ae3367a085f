#pragma once
// The pictures of the coin pages (check-in, welfare, missions, market and
// the exchange forms), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawCoinsArtwork(const std::string& folder, ArtworkDraw draw);
