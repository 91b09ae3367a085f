/*
 * Hands all arguments on unchanged to the shared loader, so a change to how pictures load belongs
 * there, not here.
 */
#include "home/ZAVOHomePicture.h"

#include "frame/widgets/ZAVOAddressPicture.h"

void ZAVOHomePicture::load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    const std::string& placeholderName, bool memoryCacheOnly, std::function<bool()> stillWanted,
    bool dissolveFromMemory)
{
    ZAVOAddressPicture::load(view, url, placeholderName, memoryCacheOnly, std::move(stillWanted), dissolveFromMemory);
}
