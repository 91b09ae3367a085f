#pragma once
// A frosted, tinted background behind any view's content (the view
// additions "Blur"). From system 8 on it is a blur effect view with a
// vibrancy effect view inside, whose content view takes what should stand
// out over the blur; below 8 a translucent toolbar laid under the view's
// own content. The state lives on the view itself as attached values under
// the keys below, so any view can carry it.
//
// Mapping: `-[view enableBlur:]` -> UIViewBlur::enableBlur(view, on), the
// properties -> getters and setters taking the view first.
//
// Differences from the platform: below 8 the toolbar and its tint layer are
// views placed first among the subviews (there are no separate layers).
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"

#include <cstdint>
#include <memory>

namespace UIViewBlur {

constexpr const char* kBlurBackgroundKey = "blurBackgroundKey";
constexpr const char* kBlurVibrancyBackgroundKey = "blurVibrancyBackgroundKey";
constexpr const char* kBlurTintColorKey = "blurTintColorKey";
constexpr const char* kBlurTintColorIntensityKey = "blurTintColorIntensityKey";
constexpr const char* kBlurTintColorLayerKey = "blurTintColorLayerKey";
constexpr const char* kBlurStyleKey = "blurStyleKey";

void enableBlur(ui::View& view, bool enable);
void blurBuildBlurAndVibrancyViews(ui::View& view);

// 0 extra light, 1 light, any other value dark.
int64_t blurStyle(const ui::View& view);
void setBlurStyle(ui::View& view, int64_t style);
// The clear colour until one is set (stored by the first read).
ui::Color blurTintColor(ui::View& view);
void setBlurTintColor(ui::View& view, const ui::Color& color);
// 0.3 until set.
double blurTintColorIntensity(const ui::View& view);
void setBlurTintColorIntensity(ui::View& view, double intensity);

// The toolbar (below 8) or the blur effect view; the vibrancy view inside.
std::shared_ptr<ui::View> blurBackground(const ui::View& view);
std::shared_ptr<ui::View> blurVibrancyBackground(const ui::View& view);

} // namespace UIViewBlur
