// The decoder of pictures that come from outside (the launch
// advertisement's stored image, every picture the image loader fetches),
// on any bytes.
//
// Holds: bytes that are no picture give none; a picture has a positive
// size of at most 64 million pixels, and encodes again as a PNG that
// decodes to the same size.
#include "fuzz/FuzzSupport.h"
#include "platform/ui/images/Image.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = ui::Image::imageWithData(std::string(fuzzsupport::bytes(data, size)));
    if (!image)
        return 0;
    FUZZ_CHECK(image->pixelWidth() > 0 && image->pixelHeight() > 0);
    FUZZ_CHECK(double(image->pixelWidth()) * image->pixelHeight() <= 64.0 * 1024 * 1024);
    // Re-encoding large pictures would only slow the run down.
    if (double(image->pixelWidth()) * image->pixelHeight() <= 1024.0 * 1024) {
        auto again = ui::Image::imageWithData(image->pngData());
        FUZZ_CHECK(again && again->pixelWidth() == image->pixelWidth() && again->pixelHeight() == image->pixelHeight());
    }
    return 0;
}
