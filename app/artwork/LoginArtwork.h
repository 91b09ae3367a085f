#pragma once
// The pictures of the login screen (its header, close button and the phone
// button of the quick-login row; QQ and Weibo use the share sheet's),
// drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

bool drawLoginArtwork(const std::string& folder, ArtworkDraw draw);
