#pragma once
// The pictures of the service-order pages (the password block's split
// line, the refund badges' tick, the order form's minus, plus and number
// box), drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawShopArtwork(const std::string& folder, ArtworkDraw draw);
