#pragma once
// The pictures of a user's profile (the cover over its background photo,
// the activity block's question icon and all-topics button)
// and of the report page's title bar (cancel and send), drawn by
// zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawProfileArtwork(const std::string& folder, ArtworkDraw draw);
