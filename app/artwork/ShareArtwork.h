#pragma once
// The pictures of the share sheet and the inline video player, drawn by
// zavo_artwork.
#include <cairo.h>

#include <functional>
#include <string>

using ArtworkDraw = bool (*)(const std::string& folder, const std::string& name, double w, double h,
    const std::function<void(cairo_t*)>& paint);

bool drawShareArtwork(const std::string& folder, ArtworkDraw draw);
