#pragma once
// The media storage of the service stand-in: keeps the photos and videos
// the app uploads and serves them back, as the commerce cloud's storage does
// for the real app.
//
// An upload is a multipart POST to "/media/upload" with the text fields
// "space", "dir" (folders separated by "/") and "name", and the part "file".
// Every folder and the name must be one component of ASCII letters, digits,
// ".", "-" and "_" not starting with "."; anything else is refused with 400,
// so an upload never writes outside the storage folder. The file is kept at
// <folder>/<space>/<dir>/<name>, served at "/media/files/<space>/<dir>/<name>",
// and the reply is {"url": that address, "size": bytes}. Files kept by an
// earlier run are served again.
//
// The folder holds at most a limit of bytes in all (kDefaultLimitBytes):
// past it the oldest files (earlier runs' first, by their time) are removed
// and no longer served, so that uploads never grow it further.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace devservice {

class DevServer;

class MediaUploads {
public:
    static constexpr const char* kUploadPath = "/media/upload";
    static constexpr const char* kFilesPrefix = "/media/files/";

    static constexpr uint64_t kDefaultLimitBytes = 256ull * 1024 * 1024;

    // Installs the upload route on `server`, storing under `folder` at most
    // `limitBytes` in all.
    static void install(DevServer& server, const std::filesystem::path& folder, uint64_t limitBytes = kDefaultLimitBytes);
    static bool isSafeComponent(std::string_view component);
    // "a/b/c" with every component safe (and at least one).
    static bool isSafeFolderPath(std::string_view path);
};

} // namespace devservice
