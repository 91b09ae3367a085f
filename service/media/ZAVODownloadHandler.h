#pragma once
// Downloads of prenatal music and short videos kept for offline use, and the
// folders that hold them. A download streams into a temporary file in the
// caches folder ("kzrp/musicCacheData", "kzrp/videoCacheData"); when it
// completes the file moves into its permanent folder in the
// application-support folder ("KR/Music", "KR/Video"), which is excluded
// from backup when it is made. At most five downloads run at once, music and
// video sharing the queue; the others wait in order.
//
// File names come from the service (a song's id and extension, the last
// component of a video address) and never become paths of their own: a name
// is one component of ASCII letters, digits, ".", "-" and "_" that does not
// start with "." (isSafeFileName). A download with any other name fails,
// and deletes and look-ups of it do nothing. Only http and https addresses
// are fetched, also after redirects.
//
// Differences from the design it follows: a download reports success only
// when its file is in the permanent folder afterwards (a file of that name
// already there counts: it stays, and the new download stays in the
// temporary folder); a failed move is a failure. MoveTempFileToCache answers
// nothing when the move fails. The cancel operations run, and call back, on
// the main loop, after the call returned. Excluding from backup is a user
// extended attribute of the folder.
//
// Main loop only; callbacks run on the main loop.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/net/HttpClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ZAVODownloadHandler {
public:
    using OperationPtr = platform::net::HttpClient::OperationPtr;
    // Bytes of this piece, bytes so far, bytes announced (-1: unknown).
    using Progress = platform::net::HttpOperation::Progress;
    // The request and the reply object (null: the body went to the file).
    using Success = std::function<void(const OperationPtr& request, const platform::Json& reply)>;
    using Failure = std::function<void(const OperationPtr& request, const platform::Error& error)>;
    using Complete = std::function<void()>;

    static constexpr size_t kMaxConcurrentDownloads = 5;
    static constexpr const char* kFileNameKey = "fileName";
    static constexpr int kFileTypeMusic = 0;
    static constexpr int kFileTypeVideo = 1;
    // The user extended attribute that marks an item excluded from backup.
    static constexpr const char* kExcludeFromBackupAttribute = "user.backup.exclude";
    static constexpr const char* kLegacyBackupAttribute = "user.com.apple.MobileBackup";

    static ZAVODownloadHandler& downloadHandler();
    // Tests: cancels what runs and makes the next downloadHandler() anew.
    static void resetForTests();

    ZAVODownloadHandler();
    ~ZAVODownloadHandler();

    platform::net::HttpClient& downloadHttpClient() { return *m_downloadHttpClient; }

    void downloadFileWithUrlString(const std::string& urlString, const std::string& fileName, Progress progress,
        Success success, Failure failure);
    void downloadVideoWithUrlString(const std::string& urlString, const std::string& fileName, Progress progress,
        Success success, Failure failure);

    // The first queued download of that name is cancelled and its temporary
    // file deleted; complete() runs whether or not one was found.
    void cancelDownloadFileWithUrlString(const std::string& urlString, const std::string& fileName, Complete complete);
    void cancelDownloadVideoWithUrlString(const std::string& urlString, const std::string& fileName, Complete complete);
    // Every download of the queue (music and video alike) is cancelled; their
    // partial files stay, and a later download of the same name asks for the
    // rest ("Range"; a reply of 206 appends, 200 starts over).
    void cancelAllDownloadFileCompleteBlock(Complete complete);
    void cancelAllDownloadVideoCompleteBlock(Complete complete);

    void deleteCacheFileWidthFileName(const std::string& fileName);
    void deleteCacheVideoWidthFileName(const std::string& fileName);
    void deleteLocalFileWithFileName(const std::string& fileName);
    // Also deletes the VideoCache rows pointing at the file (not saved here).
    void deleteLocalVideoWithFileName(const std::string& fileName);
    void deleteLocalAllFileCache();
    void deleteLocalAllVideoCache();

    static std::filesystem::path getLocalFileDirectory();
    static std::filesystem::path getLocalVideoDirectory();
    static std::filesystem::path getTempFileDirectory();
    static std::filesystem::path getTempVideoDirectory();

    // The full path in the permanent folder when something is there.
    static std::optional<std::string> existFileAtLocalWithFileName(const std::string& fileName);
    static std::optional<std::string> existVideoAtLocalWithFileName(const std::string& fileName);
    // Moves the file into the music (0) or video (1) folder under its last
    // path component; the new path, or nothing (another type, a failed move).
    static std::optional<std::string> MoveTempFileToCache(const std::filesystem::path& path, int fileType);

    static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& item);
    static bool addSkipBackupAttributeToItemAtURLForVersion501(const std::filesystem::path& item);

    static bool isSafeFileName(std::string_view fileName);

private:
    struct Kind;
    void download(const Kind& kind, const std::string& urlString, const std::string& fileName,
        Progress progress, Success success, Failure failure);
    void cancelOne(const std::filesystem::path& tempFolder, const std::string& fileName, Complete complete);
    void cancelAll(const std::filesystem::path& tempFolder, Complete complete);

    std::unique_ptr<platform::net::HttpClient> m_downloadHttpClient;
};
