#pragma once
// The pictures of the questions area, drawn by MakeArtwork through its
// `draw` (one named picture of w x h points painted by a callback) with its
// path helpers.
#include "app/artwork/ArtworkPainting.h"

#include <string>

// True when every picture was written.
bool drawQuestionsArtwork(const std::string& folder, ArtworkDraw draw);
