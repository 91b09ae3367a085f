#pragma once
// The pictures of the inline video player and the camera view, drawn by
// MakeArtwork through its `draw`.
#include "app/artwork/ArtworkPainting.h"

#include <string>

// True when every picture was written.
bool drawVideoArtwork(const std::string& folder, ArtworkDraw draw);
