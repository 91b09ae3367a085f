#pragma once
// ui::ImageDecoder: pictures from outside decoded for showing. A picture is
// never decoded larger than it is shown: above `maxPixelSide` pixels on its
// longer side it is scaled down as it is decoded (a JPEG by libjpeg itself,
// at 1/2, 1/4 or 1/8, then to the bound), keeping its size in points (its
// scale grows by the same factor), so that a small file claiming a huge
// picture never has its full-size pixels held. Full-size decodes of other
// formats above 4 M pixels take turns across threads. Any thread.
#include <memory>
#include <string>

namespace ui {

class Image;

class ImageDecoder {
public:
    // `scale`: pixels per point of the full picture; 0 for `maxPixelSide`:
    // no bound (Image::imageWithData).
    static std::shared_ptr<Image> decode(const std::string& data, double scale, int maxPixelSide);
    // The longer side of the device's screen in pixels: the most a picture
    // is decoded to for showing.
    static int screenPixelSide();
};

} // namespace ui
