#pragma once
// The emoticons of resources/emoticons.json ("face01".."face16"), drawn by
// zavo_artwork: round yellow faces whose eyes and mouth show the feeling
// their name says (a smile for 微笑, tears for 流泪, a frown for 生气, ...).
#include "app/artwork/ArtworkPainting.h"

#include <string>

// The sixteen pictures into `folder`, through `draw`.
bool drawEmoticonArtwork(const std::string& folder, ArtworkDraw draw);
