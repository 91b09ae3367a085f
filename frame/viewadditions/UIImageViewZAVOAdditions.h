#pragma once
// The app's image-view additions ("ZAVOAdditions" of the platform's image
// view): a user's avatar loaded into an image view, round or square, with
// the avatar placeholder "头像" meanwhile and when it cannot be had.
//
// Mapping: `-[imageView setCircleHeader:]` ->
// UIImageViewZAVOAdditions::setCircleHeader(imageView, url).
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <string>

namespace UIImageViewZAVOAdditions {

// Round: the placeholder and the loaded picture cut to a circle, the
// picture brought in by a 0.55 s cross-dissolve (also from the cache).
void setCircleHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url);
void setHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url);
// Square, uncut, no transition.
void setRectHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url);

} // namespace UIImageViewZAVOAdditions
