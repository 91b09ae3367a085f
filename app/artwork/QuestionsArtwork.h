#pragma once
// The pictures of the questions area, drawn by MakeArtwork through its
// `draw` (one named picture of w x h points painted by a callback) with its
// path helpers.
#include <cairo.h>

#include <functional>
#include <string>

using ArtworkPaint = std::function<void(cairo_t*)>;
using QuestionsArtworkDraw = std::function<bool(const std::string& name, double w, double h, const ArtworkPaint& paint)>;

// A rounded rectangle path (x, y, w, h, corner radius).
using ArtworkRoundedRect = void (*)(cairo_t*, double, double, double, double, double);

// True when every picture was written.
bool drawQuestionsArtwork(const QuestionsArtworkDraw& draw, ArtworkRoundedRect roundedRect);
