/*
 * Downloads files into a temporary folder and moves the finished ones into a permanent one. The
 * music and video calls differ only in the pair of folders they hand to download(), which checks
 * name and address, picks the resume offset and enqueues the operation. From there two callbacks
 * decide the end: one moves the file and reports success only if it is in place, the other keeps,
 * drops or restarts the partial file. Cancels find their operation by the file name stored in its
 * user info. Deletes and look-ups by name check that name before building a path from it.
 */
#include "service/media/ZAVODownloadHandler.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "service/media/VideoCache.h"

#include <sys/xattr.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;
using platform::Error;
using platform::Json;

// The two folders of one sort of download. The file has the same name in both, so a pair of
// folders and a name describe the whole move.
struct ZAVODownloadHandler::Kind {
    fs::path temp;
    fs::path permanent;
};

namespace {

// Guards the g_handler pointer only, not the work done through the handler.
std::mutex g_mutex;
std::unique_ptr<ZAVODownloadHandler> g_handler;

Error badNameError()
{
    return Error(Error::kURLErrorDomain, -1100, "文件名无效。");
}

Error badAddressError()
{
    return Error(Error::kURLErrorDomain, -1000, "错误的网址。");
}

Error notStoredError()
{
    return Error(Error::kURLErrorDomain, -3000, "无法保存下载的文件。");
}

bool isFolder(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Removes a file, or a folder with all it holds; a missing path or a failure is ignored. Because
// it is recursive, a path built from an empty name would take the whole folder, so callers check
// names first.
void removeQuietly(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
}

// The permanent folder, made (and excluded from backup) when missing; false
// when it is not there afterwards.
bool ensurePermanentFolder(const fs::path& folder)
{
    // A folder that already exists returns here, so the backup attribute is set only when this
    // call has made the folder.
    if (isFolder(folder))
        return true;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The folder itself is looked at again instead of the error code: what counts is that it is
    // there now. A failure to set the attribute does not stop the download.
    if (!isFolder(folder))
        return false;
    ZAVODownloadHandler::addSkipBackupAttributeToItemAtURL(folder);
    return true;
}

// Matches the stored text exactly, so the path must be spelled as it was when the row was
// recorded. Every row with that path goes, not just the first.
void deleteVideoCacheRows(const std::string& localPath)
{
    auto& context = platform::store::Context::defaultContext();
    for (auto& row : context.fetch<VideoCache>(platform::store::Key("localpath") == localPath))
        context.deleteObject(row);
}

// The whole length a "Content-Range" of a 416 names ("bytes */LENGTH").
std::optional<int64_t> rangeTotal(const std::optional<std::string>& header)
{
    if (!header)
        return std::nullopt;
    size_t slash = header->rfind('/');
    if (slash == std::string::npos || slash + 1 >= header->size())
        return std::nullopt;
    int64_t total = 0;
    for (size_t i = slash + 1; i < header->size(); ++i) {
        char c = (*header)[i];
        // The limit is tested before multiplying, so the next step cannot overflow: a total of at
        // most (INT64_MAX - 9) / 10, times ten plus a digit of up to 9, still fits.
        if (c < '0' || c > '9' || total > (INT64_MAX - 9) / 10)
            return std::nullopt;
        total = total * 10 + (c - '0');
    }
    return total;
}

// Temporary files a download left more than a day ago: no download of
// this run will resume them.
void sweepStaleTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    auto now = fs::file_time_type::clock::now();
    // A folder that does not exist yet sets ec and yields an end iterator, so the loop does not
    // run. The error_code forms keep a file system error from throwing out of the constructor.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code timeError;
        auto written = it->last_write_time(timeError);
        // A file goes only when its age could be read and is over 24 hours: one of 25 hours is
        // removed, one of 23 stays and can be resumed. Folders are left alone.
        if (!timeError && it->is_regular_file(timeError) && now - written > std::chrono::hours(24))
            removeQuietly(it->path());
    }
}

bool setAttribute(const fs::path& item, const char* name)
{
    const char one = 1;
    // The attribute has a one-byte value; flags of 0 create it or replace one already there, so
    // marking an item twice is no error.
    if (::setxattr(item.c_str(), name, &one, 1, 0) == 0)
        return true;
    platform::log::error("Error excluding {} from backup {}", item.filename().string(), std::strerror(errno));
    return false;
}

} // namespace

// Makes the handler on first use, with the mutex held, so the constructor must not call back into
// this method. The reference holds until resetForTests().
ZAVODownloadHandler& ZAVODownloadHandler::downloadHandler()
{
    std::lock_guard lock(g_mutex);
    if (!g_handler)
        g_handler = std::make_unique<ZAVODownloadHandler>();
    return *g_handler;
}

void ZAVODownloadHandler::resetForTests()
{
    // Declared before the lock, so it is destroyed after the lock is released. The old handler
    // thus ends with the mutex free, and anything its end sets off may call downloadHandler()
    // without a deadlock.
    std::unique_ptr<ZAVODownloadHandler> old;
    std::lock_guard lock(g_mutex);
    old.swap(g_handler);
}

ZAVODownloadHandler::ZAVODownloadHandler()
    : m_downloadHttpClient(std::make_unique<platform::net::HttpClient>(platform::Configuration::shared().serviceBase()))
{
    m_downloadHttpClient->setResponseSerializer(
        platform::net::HttpResponseSerializer(platform::net::HttpResponseSerializer::Kind::Data));
    m_downloadHttpClient->operationQueue().setMaxConcurrentOperationCount(kMaxConcurrentDownloads);
    // Sweeping here comes before this handler has enqueued anything, so no file of its own
    // downloads can be hit.
    sweepStaleTemporaryFiles(getTempFileDirectory());
    sweepStaleTemporaryFiles(getTempVideoDirectory());
}

ZAVODownloadHandler::~ZAVODownloadHandler() = default;

// The empty test comes first because front() needs a character. Refusing a leading "." rules out
// "." and "..", and the loop rules out "/", so "song-12.mp3" passes while "../a" and "a/b" fail.
// The ranges are spelled out, so the locale has no say and each byte of a non-ASCII character is
// refused.
bool ZAVODownloadHandler::isSafeFileName(std::string_view name)
{
    if (name.empty() || name.front() == '.' || name.size() > 255)
        return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

fs::path ZAVODownloadHandler::getLocalFileDirectory()
{
    return platform::Folders::applicationSupport() / "KR" / "Music";
}

fs::path ZAVODownloadHandler::getLocalVideoDirectory()
{
    return platform::Folders::applicationSupport() / "KR" / "Video";
}

fs::path ZAVODownloadHandler::getTempFileDirectory()
{
    return platform::Folders::caches() / "kzrp" / "musicCacheData";
}

fs::path ZAVODownloadHandler::getTempVideoDirectory()
{
    return platform::Folders::caches() / "kzrp" / "videoCacheData";
}

void ZAVODownloadHandler::downloadFileWithUrlString(const std::string& urlString, const std::string& fileName,
    Progress progress, Success success, Failure failure)
{
    download({ getTempFileDirectory(), getLocalFileDirectory() }, urlString, fileName, std::move(progress),
        std::move(success), std::move(failure));
}

void ZAVODownloadHandler::downloadVideoWithUrlString(const std::string& urlString, const std::string& fileName,
    Progress progress, Success success, Failure failure)
{
    download({ getTempVideoDirectory(), getLocalVideoDirectory() }, urlString, fileName, std::move(progress),
        std::move(success), std::move(failure));
}

// Both public downloads end up here. A refusal is only noted at first, because the failure
// callback is to receive an operation and that has yet to be made. The name is checked before the
// address, so a request with both wrong reports the name.
void ZAVODownloadHandler::download(const Kind& kind, const std::string& urlString, const std::string& fileName,
    Progress progress, Success success, Failure failure)
{
    auto request = platform::net::HttpRequest::get(urlString);
    platform::Url url(urlString);
    std::optional<Error> refused;
    if (!isSafeFileName(fileName))
        refused = badNameError();
    else if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
        refused = badAddressError();

    // The caller's pair is a temporary that ends with the call, while the callbacks run later;
    // they need a copy of their own.
    Kind folders = kind;
    // Shared by the normal end of a download and by the 416 case below, so both move the file and
    // report by the same rules.
    auto store = [folders, fileName, success, failure](const OperationPtr& op, const Json& reply) {
        fs::path target = folders.permanent / fileName;
        std::error_code ec;
        if (ensurePermanentFolder(folders.permanent) && !fs::exists(target, ec)) {
            // Both folders live under the app's root: a rename, never a copy.
            fs::rename(folders.temp / fileName, target, ec);
        }
        // The outcome rests on whether the target exists, not on ec. If it does not, the temporary
        // file is dropped, and the next try starts from nothing.
        if (!fs::exists(target, ec)) {
            removeQuietly(folders.temp / fileName);
            if (failure)
                failure(op, notStoredError());
            return;
        }
        if (success)
            success(op, reply);
    };
    auto op = m_downloadHttpClient->operationWithRequest(
        std::move(request), store,
        [folders, urlString, fileName, progress, success, failure, store](const OperationPtr& op, const Error& error) {
            fs::path temp = folders.temp / fileName;
            if (op->statusCode() == 416 && op->resumeOffset() > 0) {
                // Nothing left to send from where the file ends: it is whole
                // when it is as long as the file (the run ended between its
                // last byte and the move); otherwise the file changed, and
                // the download starts again from nothing.
                std::error_code ec;
                auto size = fs::file_size(temp, ec);
                auto total = rangeTotal(op->responseHeader("Content-Range"));
                // ec is tested first, since file_size returns a huge value on an error and the
                // cast would make it a negative number.
                if (!ec && total && static_cast<int64_t>(size) == *total) {
                    store(op, Json());
                    return;
                }
                removeQuietly(temp);
                // With the partial file gone the new request has a resume offset of 0. A second
                // 416 therefore fails the test above and ends as an ordinary failure instead of
                // restarting without end.
                ZAVODownloadHandler::downloadHandler().download(folders, urlString, fileName, progress, success, failure);
                return;
            }
            // Refused by the server, or a reply past the download's size
            // limit: these bytes will never be resumed (a resumed reply
            // would only pass the limit again, with more of them kept).
            // A broken connection or a cancel keeps them for the next try.
            if (op->statusCode() >= 400 || error.code == platform::Error::kBadServerResponse)
                removeQuietly(temp);
            if (failure)
                failure(op, error);
        });
    // The cancel methods find a download by this name, so it has to be set before the operation is
    // enqueued.
    op->setUserInfo({ { kFileNameKey, fileName } });
    if (refused) {
        Error error = *refused;
        // A refused operation is never enqueued; it only serves as the callback's argument.
        // Posting the failure keeps it from running inside the caller's own call, as with a
        // failure from the network.
        platform::RunLoop::main().post([op, failure = std::move(failure), error] {
            if (failure)
                failure(op, error);
        });
        return;
    }
    if (!isFolder(kind.temp)) {
        std::error_code ec;
        fs::create_directories(kind.temp, ec);
    }
    // A download that broke off earlier asks for the rest of its file.
    std::error_code sizeError;
    auto partial = fs::file_size(kind.temp / fileName, sizeError);
    // A missing file makes file_size report an error and the offset 0, a fresh start; 1200 bytes
    // left from an earlier try give an offset of 1200.
    op->setOutputFile(kind.temp / fileName, sizeError ? 0 : static_cast<int64_t>(partial));
    // The failure callback took its own copy of progress earlier, so a restart can still report
    // after this move.
    op->setDownloadProgressBlock(std::move(progress));
    m_downloadHttpClient->enqueue(op);
}

void ZAVODownloadHandler::cancelOne(const fs::path& tempFolder, const std::string& fileName, Complete complete)
{
    platform::RunLoop::main().post([this, tempFolder, fileName, complete = std::move(complete)] {
        for (auto& op : m_downloadHttpClient->operationQueue().operations()) {
            // The local copy keeps the iterator and info.end() in the same object, which comparing
            // them requires.
            Json info = op->userInfo();
            auto name = info.find(kFileNameKey);
            // Operations already cancelled are passed over, so a newer download of the same name
            // behind one of them can still be found.
            if (name != info.end() && name->is_string() && *name == fileName && !op->isCancelled()) {
                op->cancel();
                // The name becomes part of a path that is removed recursively, so it is checked
                // here as well.
                if (isSafeFileName(fileName))
                    removeQuietly(tempFolder / fileName);
                break;
            }
        }
        if (complete)
            complete();
    });
}

void ZAVODownloadHandler::cancelAll(const fs::path&, Complete complete)
{
    platform::RunLoop::main().post([this, complete = std::move(complete)] {
        for (auto& op : m_downloadHttpClient->operationQueue().operations()) {
            Json info = op->userInfo();
            auto name = info.find(kFileNameKey);
            // Operations without a usable file name are left running, and those already cancelled
            // are not cancelled again.
            if (name == info.end() || !name->is_string() || name->get<std::string>().empty() || op->isCancelled())
                continue;
            // The partial file stays: the next start of it resumes.
            op->cancel();
        }
        if (complete)
            complete();
    });
}

void ZAVODownloadHandler::cancelDownloadFileWithUrlString(const std::string&, const std::string& fileName,
    Complete complete)
{
    cancelOne(getTempFileDirectory(), fileName, std::move(complete));
}

void ZAVODownloadHandler::cancelDownloadVideoWithUrlString(const std::string&, const std::string& fileName,
    Complete complete)
{
    cancelOne(getTempVideoDirectory(), fileName, std::move(complete));
}

void ZAVODownloadHandler::cancelAllDownloadFileCompleteBlock(Complete complete)
{
    cancelAll(getTempFileDirectory(), std::move(complete));
}

void ZAVODownloadHandler::cancelAllDownloadVideoCompleteBlock(Complete complete)
{
    cancelAll(getTempVideoDirectory(), std::move(complete));
}

// Touches only the temporary folder: a finished file of this name in the permanent folder stays.
void ZAVODownloadHandler::deleteCacheFileWidthFileName(const std::string& fileName)
{
    if (isSafeFileName(fileName))
        removeQuietly(getTempFileDirectory() / fileName);
}

void ZAVODownloadHandler::deleteCacheVideoWidthFileName(const std::string& fileName)
{
    if (isSafeFileName(fileName))
        removeQuietly(getTempVideoDirectory() / fileName);
}

void ZAVODownloadHandler::deleteLocalFileWithFileName(const std::string& fileName)
{
    if (isSafeFileName(fileName))
        removeQuietly(getLocalFileDirectory() / fileName);
}

void ZAVODownloadHandler::deleteLocalVideoWithFileName(const std::string& fileName)
{
    if (!isSafeFileName(fileName))
        return;
    fs::path path = getLocalVideoDirectory() / fileName;
    removeQuietly(path);
    // The rows go even when the file was already missing, since removing a missing path is no
    // error.
    deleteVideoCacheRows(path.string());
}

void ZAVODownloadHandler::deleteLocalAllFileCache()
{
    std::error_code ec;
    // Empties the folder but keeps it, so its backup attribute stays as well. A folder that does
    // not exist gives no entries.
    for (auto& entry : fs::directory_iterator(getLocalFileDirectory(), ec))
        removeQuietly(entry.path());
}

void ZAVODownloadHandler::deleteLocalAllVideoCache()
{
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(getLocalVideoDirectory(), ec)) {
        removeQuietly(entry.path());
        // An entry's path is the folder path plus its name, the same text
        // deleteLocalVideoWithFileName() builds for its row look-up.
        deleteVideoCacheRows(entry.path().string());
    }
}

// Looks only in the permanent folder, so a download still under way or broken off does not count
// as present. An error while looking counts as absent.
std::optional<std::string> ZAVODownloadHandler::existFileAtLocalWithFileName(const std::string& fileName)
{
    if (!isSafeFileName(fileName))
        return std::nullopt;
    fs::path path = getLocalFileDirectory() / fileName;
    std::error_code ec;
    return fs::exists(path, ec) ? std::optional<std::string>(path.string()) : std::nullopt;
}

std::optional<std::string> ZAVODownloadHandler::existVideoAtLocalWithFileName(const std::string& fileName)
{
    if (!isSafeFileName(fileName))
        return std::nullopt;
    fs::path path = getLocalVideoDirectory() / fileName;
    std::error_code ec;
    return fs::exists(path, ec) ? std::optional<std::string>(path.string()) : std::nullopt;
}

// Only the last component of the path is kept: "/tmp/clip.mp4" with type 1 becomes "clip.mp4" in
// the video folder. Unlike a finished download, which leaves an existing file in place, the rename
// replaces one of the same name.
std::optional<std::string> ZAVODownloadHandler::MoveTempFileToCache(const fs::path& path, int fileType)
{
    fs::path folder;
    if (fileType == kFileTypeMusic)
        folder = getLocalFileDirectory();
    else if (fileType == kFileTypeVideo)
        folder = getLocalVideoDirectory();
    else
        return std::nullopt;
    fs::path target = folder / path.filename();
    std::error_code ec;
    // The target folder is not made here; if it is missing the rename fails and nothing is
    // returned.
    fs::rename(path, target, ec);
    if (ec)
        return std::nullopt;
    return target.string();
}

bool ZAVODownloadHandler::addSkipBackupAttributeToItemAtURL(const fs::path& item)
{
    return setAttribute(item, kExcludeFromBackupAttribute);
}

// Sets the other attribute name; folders made by a download get only the one from
// addSkipBackupAttributeToItemAtURL().
bool ZAVODownloadHandler::addSkipBackupAttributeToItemAtURLForVersion501(const fs::path& item)
{
    return setAttribute(item, kLegacyBackupAttribute);
}
