#pragma once
// The pictures of the knowledge home and its daily pages, drawn by
// zavo_artwork: the picture band, the day buttons, the three stage
// pictures, the four tools, the task dot.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawKnowledgeArtwork(const std::string& folder, ArtworkDraw draw);
