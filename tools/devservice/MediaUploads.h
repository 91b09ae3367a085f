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
// earlier run are served again (all of them, whatever the bounds now).
//
// An upload is taken only from a signed-in user: the text fields "uid" and
// "token" name a token the stand-in issued her (Sessions), else 403. Each
// file's uploader is kept beside them (kOwnersFile, in the folder, which no
// upload can name), so across restarts too: a file another account uploaded,
// or one whose uploader is not known, is never written over (403). Each
// account keeps at most `accountBytes` in at most `accountFiles` files (an
// empty file counts as one), the folder at most `folderBytes` in all: past
// either her own oldest files are removed to make room, and when hers do
// not make enough the upload is refused (507), as another's file is never
// removed for it. The accounts a run makes are numbered above every uid
// that owns a file kept (install's answer, for LoginAccounts::numberAbove),
// so an account of a later run never gets an earlier one's files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace devservice {

class DevServer;
class Sessions;

class MediaUploads {
public:
    static constexpr const char* kUploadPath = "/media/upload";
    static constexpr const char* kFilesPrefix = "/media/files/";
    static constexpr const char* kOwnersFile = ".owners";

    struct Limits {
        uint64_t folderBytes = 256ull * 1024 * 1024;
        uint64_t accountBytes = 64ull * 1024 * 1024;
        size_t accountFiles = 500;
    };

    // Installs the upload route on `server`, storing under `folder` within
    // `limits`, for the users `sessions` signed in. The answer is the
    // highest uid that owns a file an earlier run kept (0: none).
    static int64_t install(DevServer& server, const std::filesystem::path& folder, std::shared_ptr<Sessions> sessions, Limits limits);
    static int64_t install(DevServer& server, const std::filesystem::path& folder, std::shared_ptr<Sessions> sessions)
    {
        return install(server, folder, std::move(sessions), Limits {});
    }
    static bool isSafeComponent(std::string_view component);
    // "a/b/c" with every component safe (and at least one).
    static bool isSafeFolderPath(std::string_view path);
};

} // namespace devservice
