#pragma once
// The picture of a medal in a row or on its card: the placeholder "勋章"
// and the medal's id at once, then the picture at the medal's address
// (http or https only; any other address keeps the placeholder). A medal
// the user does not own (uid 0) is grey, placeholder and picture alike.
#include "platform/ui/images/ImageView.h"

#include <memory>
#include <string>

class UserMedal;

namespace ZAVOMedalPicture {

void show(const std::shared_ptr<ui::ImageView>& view, const UserMedal& medal, const std::string& address);

} // namespace ZAVOMedalPicture
