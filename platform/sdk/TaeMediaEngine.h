#pragma once
// Stand-in of the commerce cloud's media upload service, reached through
// the Taobao trade kit: uploads JPEG data or a video file into a space and
// folder under the caller's file name, reports progress, and once the file
// is stored sends the upload policy's call-back (a form body to the service)
// as the cloud does; then reports the stored file's address.
//
// Unlike the other stand-ins this one moves real bytes: they go by HTTP (a
// multipart POST with the fields "space", "dir", "name" and the part "file")
// to the configured media address ("media_upload_url", the local service
// stand-in by default, which keeps them and answers {"url": …}), and the
// call-back goes to the policy's address. No outside host is reached unless
// the configuration names one.
//
// Callbacks run on the main loop: the upload's own notification first, then
// the global one.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {
class HttpClient;
}

namespace platform::sdk {

class TaeMediaEngine {
public:
    static constexpr const char* kMediaUploadUrlKey = "media_upload_url";
    static constexpr const char* kDefaultMediaUploadUrl = "http://127.0.0.1:8090/media/upload";

    // What the cloud sends to the service once the file is stored.
    struct UploadPolicy {
        std::vector<std::string> callbackUrls;
        std::string callbackHost;
        std::string callbackBody;
        std::string callbackBodyType;
    };
    struct UploadParameters {
        std::string data;                // the bytes, or
        std::filesystem::path filePath;  // a file to read
        std::string space;
        std::string fileName;
        std::string dir;
        UploadPolicy policy;
        // Text fields of the uploader's sent with the file (who uploads).
        std::vector<std::pair<std::string, std::string>> fields;

        static UploadParameters withData(std::string data, std::string space, std::string fileName, std::string dir);
        static UploadParameters withFilePath(std::filesystem::path path, std::string space, std::string fileName,
            std::string dir);
    };
    // The library's upload object.
    struct UploadSession {
        std::string space;
        std::string dir;
        std::string fileName;
        std::string url;
        int64_t size = 0;
        std::string description() const;
    };
    struct Notification {
        // Percent of the bytes sent, 0 to 100.
        std::function<void(unsigned long progress)> progress;
        std::function<void(const UploadSession& session, const std::string& url)> success;
        std::function<void(const Error& error)> failed;
    };

    static TaeMediaEngine& shared();
    ~TaeMediaEngine();

    void upload(UploadParameters parameters, Notification notification);
    void setGlobalNotification(Notification notification);

    // The configured media address.
    static std::string mediaUploadUrl();
    // The stored file's address in the media address's reply {"url": …}:
    // an http or https address with a host, else nothing (the upload
    // fails).
    static std::optional<std::string> storedFileUrl(std::string_view replyText);

    // --- stand-in --------------------------------------------------------
    struct Script {
        // Set: the upload fails with this error before anything is sent.
        std::optional<Error> failure;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();

private:
    struct Upload;
    TaeMediaEngine();
    void sendCallback(const std::shared_ptr<Upload>& upload);
    void succeed(const std::shared_ptr<Upload>& upload);
    void fail(const std::shared_ptr<Upload>& upload, const Error& error);

    std::unique_ptr<net::HttpClient> m_client;
    Notification m_global;
};

} // namespace platform::sdk
