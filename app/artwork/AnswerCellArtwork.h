#pragma once
// The pictures of an answer's row: the best-answer badge, the button that
// opens the action bar and the bar's accept, like and reply marks, drawn by
// zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawAnswerCellArtwork(const std::string& folder, ArtworkDraw draw);
