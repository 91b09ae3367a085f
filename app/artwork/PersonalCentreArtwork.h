#pragma once
// The pictures of the personal centre: its tiles (orders, cart,
// collections, songs, ranks, market) and the welfare banner, drawn by
// zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawPersonalCentreArtwork(const std::string& folder, ArtworkDraw draw);
