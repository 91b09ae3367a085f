#pragma once
// The pictures of a reply's row (the button that answers the reply),
// drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawReplyCellArtwork(const std::string& folder, ArtworkDraw draw);
