#pragma once
// The pictures of the community area (post cards, board tiles, the
// my-boards button), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawCommunityArtwork(const std::string& folder, ArtworkDraw draw);
