#pragma once
// The pictures of the music pages and the now-playing bar, drawn by
// MakeArtwork through its `draw`.
#include "app/artwork/ArtworkPainting.h"

#include <string>

// True when every picture was written.
bool drawMusicArtwork(const std::string& folder, ArtworkDraw draw);
