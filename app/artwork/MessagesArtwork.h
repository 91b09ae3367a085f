#pragma once
// The pictures of the messages screens (the six kinds' icons, the list and
// conversation background, the bubbles' tails, the received answers'
// buttons and the post reply button), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawMessagesArtwork(const std::string& folder, ArtworkDraw draw);
