#include "home/ZAVOHomePicture.h"

#include "frame/widgets/ZAVOAddressPicture.h"

void ZAVOHomePicture::load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    const std::string& placeholderName, bool memoryCacheOnly, std::function<bool()> stillWanted)
{
    ZAVOAddressPicture::load(view, url, placeholderName, memoryCacheOnly, std::move(stillWanted));
}
