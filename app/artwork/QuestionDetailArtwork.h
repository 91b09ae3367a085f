#pragma once
// The pictures of a question's page (the follow button's three states) and
// of the detail pages' reply bar, drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawQuestionDetailArtwork(const std::string& folder, ArtworkDraw draw);
