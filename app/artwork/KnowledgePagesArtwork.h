#pragma once
// The pictures of the knowledge pages, drawn by zavo_artwork: the tip
// card's picture placeholder, shade, play button and counters, the
// knowledge list's card and its group clock.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawKnowledgePagesArtwork(const std::string& folder, ArtworkDraw draw);
