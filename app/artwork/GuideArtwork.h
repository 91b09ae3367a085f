#pragma once
// The pictures of the first-launch guide ("yd-1" … "yd-4"), the welcome
// page's picture ("欢迎插图") and those of the
// photo browser's bar ("save_icon", "save_icon_highlighted", "删除图标"),
// drawn by zavo_artwork through its `draw` (one named picture of w x h
// points painted by a callback, written into `folder`).
#include "app/artwork/ArtworkPainting.h"

#include <string>

// True when every picture was written.
bool drawGuideArtwork(const std::string& folder, ArtworkDraw draw);
