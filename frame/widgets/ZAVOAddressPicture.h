#pragma once
// ZAVOAddressPicture: a picture loaded from an address (not an attachment:
// a cover, a link's picture) into an image view: the placeholder picture
// at once, a 60 x 60 loading view in the middle until the load ends, the
// loaded picture put in by a cross-dissolve of 0.75 s. A load that ends
// after the view has gone or after its owner has moved on (`stillWanted`
// says no: a reused row showing another entry) changes nothing, and the
// loading view goes in every case. Only http and https addresses are
// fetched; others keep the placeholder. Without `dissolveFromMemory` a
// picture the memory cache had is put in at once.
//
// Main loop only.
#include <functional>
#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class ZAVOAddressPicture {
public:
    static constexpr double kDissolveDuration = 0.75;
    static constexpr double kLoadingSide = 60;

    static void load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
        const std::string& placeholderName, bool memoryCacheOnly = false, std::function<bool()> stillWanted = {},
        bool dissolveFromMemory = true);
};
