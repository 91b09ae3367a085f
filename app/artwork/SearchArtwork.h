#pragma once
// The pictures of the question, post and user search, drawn by
// zavo_artwork: the three segment icons of the home search and the picture
// of the no-result views.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawSearchArtwork(const std::string& folder, ArtworkDraw draw);
