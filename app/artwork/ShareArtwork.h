#pragma once
// The pictures of the share sheet and the inline video player, drawn by
// zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawShareArtwork(const std::string& folder, ArtworkDraw draw);
