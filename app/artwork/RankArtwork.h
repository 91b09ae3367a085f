#pragma once
// The pictures of the rank pages and the level and medals page: the six
// category tiles, the medals of places 1 to 3 and the crown, the coin, the
// level badges, the experience bar with its slot and marker, the medal
// card's background and the placeholders of the sample medals, drawn by
// zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawRankArtwork(const std::string& folder, ArtworkDraw draw);
