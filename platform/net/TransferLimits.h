#pragma once
// How much one transfer may take in: the most bytes of its decoded body, the
// slowest it may go for how long, and the longest it may take in all. Every
// transfer has limits by its kind, so that one hostile or broken server (a
// compressed reply that inflates to gigabytes, a page that never ends, a
// trickle) can neither fill memory nor hold a request for ever.
//
// The defaults hold unless the configuration sets a key (see keyFor):
//   service replies 16 MiB, web pages 4 MiB, pictures 32 MiB, downloads to
//   a file 2 GiB; every kind stops below 1 KiB/s kept up for 30 s.
// The longest time is the request's own timeoutInterval (a download's is
// its longest silence); the limits here add to it.
//
// A web page past its bound is not a failure: it keeps its first bytes up
// to the bound and ends there (keepsBeginning), as a page shows its
// beginning when the web view's own bounds cut it (HtmlLimiter). Every
// other kind past its bound fails, as what it holds is of no use cut.
//
// An operation is a service reply unless its kind is given before it is
// queued (assign); one whose reply goes to a file is a download.
#include <cstdint>
#include <memory>
#include <string>

namespace platform::net {

class HttpOperation;

enum class TransferKind { ServiceReply, WebPage, Picture, Download };

struct TransferLimits {
    static constexpr int64_t kMiB = 1024 * 1024;
    static constexpr int64_t kDefaultServiceReplyBytes = 16 * kMiB;
    static constexpr int64_t kDefaultWebPageBytes = 4 * kMiB;
    static constexpr int64_t kDefaultPictureBytes = 32 * kMiB;
    static constexpr int64_t kDefaultDownloadBytes = 2048 * kMiB;
    static constexpr int64_t kDefaultLowSpeedBytesPerSecond = 1024;
    static constexpr int64_t kDefaultLowSpeedSeconds = 30;

    // Configuration keys: "limit_service_reply_bytes", "limit_web_page_bytes",
    // "limit_picture_bytes", "limit_download_bytes", "limit_low_speed_bytes"
    // (per second) and "limit_low_speed_seconds"; whole positive numbers.
    static constexpr const char* kServiceReplyBytesKey = "limit_service_reply_bytes";
    static constexpr const char* kWebPageBytesKey = "limit_web_page_bytes";
    static constexpr const char* kPictureBytesKey = "limit_picture_bytes";
    static constexpr const char* kDownloadBytesKey = "limit_download_bytes";
    static constexpr const char* kLowSpeedBytesKey = "limit_low_speed_bytes";
    static constexpr const char* kLowSpeedSecondsKey = "limit_low_speed_seconds";

    int64_t maxBodyBytes = kDefaultServiceReplyBytes;
    int64_t lowSpeedBytesPerSecond = kDefaultLowSpeedBytesPerSecond;
    int64_t lowSpeedSeconds = kDefaultLowSpeedSeconds;
    // Past maxBodyBytes the reply ends with what it has, as a success.
    bool keepsBeginning = false;

    // The limits of a kind now (the configuration is read at each call).
    static TransferLimits forKind(TransferKind kind);

    // Gives a made operation its kind; before it is queued.
    static void assign(const std::shared_ptr<HttpOperation>& operation, TransferKind kind);
    // The kind given to an operation (ServiceReply when none was); the
    // network thread takes it when the transfer starts.
    static TransferKind take(const std::shared_ptr<HttpOperation>& operation);
};

} // namespace platform::net
