#pragma once
// Image effects (the image additions "GrayImage"): grey copies, blurred
// copies, a snapshot of the screen, a blur view the size of an image, the
// tint-and-blur recipe of the platform's sample code, and pictures cut to a
// circle. Each call makes a new image and leaves its input unchanged; bad
// input gives none. The pixel work is cairo with pixman's convolutions.
//
// Mapping: `-[image convertToGrayscale]` -> UIImageGrayImage::convertToGrayscale(image);
// class operations are plain functions.
#include "platform/ui/controls/VisualEffectView.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/images/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace UIImageGrayImage {

using ImagePtr = std::shared_ptr<ui::Image>;

// A grey copy without alpha (transparent parts come out black), at scale 1,
// one pixel a point of the input.
ImagePtr getGrayImage(const ImagePtr& image);
// A grey copy that keeps the alpha: grey = 0.33 (r + g + b), truncated.
ImagePtr convertToGrayscale(const ui::Image& image);
// Three box blurs after a JPEG round trip, without alpha; the kernel is
// blurKernelSize(amount) pixels. None (and "No pixelbuffer" in the log)
// when the picture cannot be decoded again.
ImagePtr blurImageWithBlur(const ui::Image& image, double amount);
// The same blurred copy made off the main loop; `done` gets it (or none) on
// the main loop. The image must not be drawn into meanwhile.
void blurImageWithBlurAsync(const ImagePtr& image, double amount, std::function<void(ImagePtr)> done);
// Blurs started and not yet handed back, nor dropped with the main loop's
// work (screenshots and tests wait for them).
size_t pendingBlurCount();
int blurKernelSize(double amount);
// A Gaussian blur of `radius` pixels; the result is larger by 3 x radius
// (rounded up) on every side, at scale 1.
ImagePtr gaussImageBlur(const ui::Image& image, double radius);
// A blur effect view of the image's size.
std::shared_ptr<ui::VisualEffectView> gaussImageBlurWithType(const ui::Image& image, ui::BlurEffectStyle style);
// Everything the main screen shows now, at the screen's scale.
ImagePtr screenshot();
// The blurred, saturated and tinted copy of the sample recipe; none (and
// a log line) for an image under 1 x 1 point or one without pixels.
ImagePtr applyBlurWithRadius(const ui::Image& image, double radius, const std::optional<ui::Color>& tintColor,
    double saturationDeltaFactor, const ImagePtr& maskImage);
// The box size the recipe uses for a radius at a screen scale.
int blurBoxSize(double radius, double scale);
// Cut to the ellipse inscribed in its bounds, at scale 1 (one pixel a
// point), transparent outside.
ImagePtr circleImage(const ui::Image& image);
ImagePtr circleImageNamed(const std::string& name);

} // namespace UIImageGrayImage
