#pragma once
// The pictures of asking a question (the ask guide's online badge and kind
// icons, the row arrow, the photo grid's add cell), and the sample photos
// of the photo library stand-in, drawn by zavo_artwork.
#include "app/artwork/ArtworkPainting.h"

#include <string>

// Named pictures into `folder`, through `draw`.
bool drawAskArtwork(const std::string& folder, ArtworkDraw draw);
// The library's sample photos as JPEG files into `folder`.
bool writeSamplePhotos(const std::string& folder);
