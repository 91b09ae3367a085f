#pragma once
// ui::PhotoLibrary: the photos the pickers offer, as the platform's photo
// library. Here the library is the image files of one folder: the
// configuration's "photo_library_folder", else the sample photos shipped in
// the bundle's resources/photos/. Files are listed in name order; only
// regular files (no links, no folders, no devices) whose header the image
// decoder reads count, everything else is skipped. The decoder refuses
// images with a zero side or more than 64 M pixels.
//
// Listing decodes nothing. The grid shows thumbnails decoded on a worker,
// scaled as they are decoded (readThumbnail); a photo the user chose is
// decoded at most at the screen's pixels (readPhoto).
//
// Differences from the platform: no albums, no videos, no live updates; the
// folder is read again on every load().
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Image;

class PhotoLibrary {
public:
    static constexpr const char* kFolderKey = "photo_library_folder";
    static constexpr const char* kDefaultFolder = "photos"; // inside the bundle's resources

    struct Asset {
        std::filesystem::path path;
        int pixelWidth = 0; // as its header says
        int pixelHeight = 0;
    };

    // The configured folder, else the bundle's sample photos.
    static std::filesystem::path folder();
    // The photos of `folder` (of folder() when empty).
    static std::vector<Asset> load(const std::filesystem::path& folder = {});
    // The paths of load()'s photos.
    static std::vector<std::filesystem::path> files(const std::filesystem::path& folder = {});
    // One file, its size in points its pixels, decoded no larger than the
    // screen's pixels on its longer side: null unless it is a regular file
    // the decoder reads.
    static std::shared_ptr<Image> readPhoto(const std::filesystem::path& path);
    // One file for a square cell of `cellPixels` pixels: decoded so that its
    // shorter side still fills the cell (never above the screen's pixels),
    // its size in points that of the photo.
    static std::shared_ptr<Image> readThumbnail(const std::filesystem::path& path, int cellPixels);
};

} // namespace ui
