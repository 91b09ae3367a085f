#pragma once
// ZAVOHomePicture: a picture of a home row loaded from an address into an
// image view; the shared ZAVOAddressPicture does it (placeholder, loading
// view, cross-dissolve, dropped when the row moved on; without
// `dissolveFromMemory` a picture the memory cache had is put in at once).
//
// Main loop only.
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class ZAVOHomePicture {
public:
    static constexpr double kDissolveDuration = 0.75;
    static constexpr double kLoadingSide = 60;

    static void load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
        const std::string& placeholderName, bool memoryCacheOnly = false, std::function<bool()> stillWanted = {},
        bool dissolveFromMemory = true);
};
