#pragma once
// The pictures of the answer composer's action bar (the photo and voice
// buttons), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawReplyComposerArtwork(const std::string& folder, ArtworkDraw draw);
