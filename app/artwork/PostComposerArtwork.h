#pragma once
// The pictures of the post composer (the add-picture mark, the pencil) and
// of the post chooser (its three action discs and the close button), drawn
// by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawPostComposerArtwork(const std::string& folder, ArtworkDraw draw);
