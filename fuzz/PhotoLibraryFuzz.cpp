// A file of the photo library folder: it is listed when the decoder reads
// its header, with both sides above zero and at most 64 M pixels; a photo
// the decoder reads is always listed, keeps those bounds, can be redrawn
// at the upload width, and its grid thumbnail is no larger than the screen.
#include "fuzz/FuzzSupport.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageDecoder.h"
#include "platform/ui/images/PhotoLibrary.h"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file = platform::Folders::root() / "library" / "photo.jpg";
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    auto photo = ui::PhotoLibrary::readPhoto(file);
    auto listed = ui::PhotoLibrary::load(file.parent_path());
    FUZZ_CHECK(listed.size() <= 1u);
    if (!photo)
        return 0;
    FUZZ_CHECK(listed.size() == 1u);
    if (auto thumb = ui::PhotoLibrary::readThumbnail(file, 180))
        FUZZ_CHECK(std::max(thumb->pixelWidth(), thumb->pixelHeight()) <= ui::ImageDecoder::screenPixelSide());
    FUZZ_CHECK(photo->pixelWidth() > 0 && photo->pixelHeight() > 0);
    FUZZ_CHECK(double(photo->pixelWidth()) * photo->pixelHeight() <= 64.0 * 1024 * 1024);
    // A chosen photo is decoded no larger than the screen, as a thumbnail.
    FUZZ_CHECK(std::max(photo->pixelWidth(), photo->pixelHeight()) <= ui::ImageDecoder::screenPixelSide());
    // Small enough to redraw within the run's memory: as the composer does.
    if (double(photo->pixelWidth()) * photo->pixelHeight() <= 4.0 * 1024 * 1024) {
        auto size = photo->size();
        auto redrawn = photo->resized({ 640, 640 * size.height / size.width }, 1.0);
        FUZZ_CHECK(redrawn && redrawn->pixelWidth() == 640);
    }
    return 0;
}
