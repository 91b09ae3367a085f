#pragma once
// ui::ImageLoader: pictures from the web for image views and buttons, with a
// memory cache and a disk cache, as the web-image library the platform's
// apps use. A request first asks the memory cache (answered at once), then
// the disk cache (read and decoded on a worker), then the network (through
// platform/net, decoded on a worker); every completion runs on the main run
// loop with the image or the error and where the image came from.
//
// Requests for the same URL in flight share one download. A URL that failed
// is not asked for again in this run unless the request says RetryFailed.
// LowPriority requests wait behind the others. Only http and https URLs are
// fetched: anything else (a file URL, a bare path, garbage from a reply)
// fails at once with a bad-URL error. Disk entries are named by the MD5 of
// the URL inside the caches folder, never by any part of the URL itself.
#include "platform/foundation/Error.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/images/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::net {
class HttpClient;
class HttpOperation;
}

namespace ui {

class Button;
class ImageView;

namespace ImageLoaderOption {
constexpr unsigned RetryFailed = 1u << 0;
constexpr unsigned LowPriority = 1u << 1;
constexpr unsigned CacheMemoryOnly = 1u << 2;
constexpr unsigned RefreshCached = 1u << 3; // skip both caches, fetch again
} // namespace ImageLoaderOption

enum class ImageCacheType { None, Disk, Memory };

class ImageLoader {
public:
    // image (null on failure), error (set on failure), where it came from
    // (fromMemoryCache is cacheType == Memory), the URL asked for.
    using Completion = std::function<void(std::shared_ptr<Image> image, std::optional<platform::Error> error, ImageCacheType cacheType,
        const std::string& url)>;

    // A request in progress; cancel() drops its completion (the download
    // goes on while other requests want it).
    class Request {
    public:
        void cancel() { m_cancelled = true; }
        bool isCancelled() const { return m_cancelled; }
        const std::string& url() const { return m_url; }

    private:
        friend class ImageLoader;
        std::string m_url;
        bool m_cancelled = false;
    };

    static ImageLoader& shared();
    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    std::shared_ptr<Request> loadImage(const std::string& url, unsigned options, Completion completion);

    // Image views and buttons: the placeholder is shown at once; the
    // loaded image replaces it unless the view was given another URL since.
    static void setImage(const std::shared_ptr<ImageView>& view, const std::string& url, std::shared_ptr<Image> placeholder = nullptr,
        unsigned options = 0, Completion completion = {});
    static void setImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
        std::shared_ptr<Image> placeholder = nullptr, unsigned options = 0, Completion completion = {});
    static void setBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
        std::shared_ptr<Image> placeholder = nullptr, unsigned options = 0, Completion completion = {});
    // Stops updating the view for its last URL.
    static void cancelCurrentImageLoad(const View* view);

    std::shared_ptr<Image> imageFromMemoryCache(const std::string& url) const;
    std::shared_ptr<Image> imageFromDiskCache(const std::string& url);
    // Stores an image (and its encoded bytes for the disk, PNG when empty).
    void storeImage(const std::shared_ptr<Image>& image, const std::string& data, const std::string& url, bool toDisk = true);
    void removeImage(const std::string& url);
    void clearMemory();
    void clearDisk();
    size_t memoryCount() const;
    std::filesystem::path diskCacheFolder() const;
    std::filesystem::path diskPathForURL(const std::string& url) const;
    bool diskImageExists(const std::string& url) const;
    // How many bytes of pixels the memory cache keeps at most.
    void setMemoryLimit(size_t bytes);

    // URLs asked for whose completions have not run yet (in the caches,
    // on the network or being decoded).
    size_t pendingCount() const { return m_pending.size(); }

    // Whether a URL is one this loader fetches (http or https, well formed).
    static bool isFetchableURL(const std::string& url);

    // Tests: forget failed URLs.
    void clearFailedURLs() { m_failed.clear(); }

private:
    struct Waiter {
        std::shared_ptr<Request> request;
        Completion completion;
    };
    struct Pending {
        std::vector<Waiter> waiters;
        unsigned options = 0;
        std::shared_ptr<platform::net::HttpOperation> operation;
    };
    void fetch(const std::string& url, unsigned options);
    void finish(const std::string& url, std::shared_ptr<Image> image, std::optional<platform::Error> error, ImageCacheType type);
    void remember(const std::string& url, const std::shared_ptr<Image>& image);

    void startLowPriorityIfIdle();

    std::unique_ptr<platform::net::HttpClient> m_client;
    std::vector<std::string> m_lowPriority; // waiting until the client is idle
    std::map<std::string, Pending> m_pending;
    std::map<std::string, bool> m_failed;
    // LRU memory cache: most recent at the front.
    std::list<std::pair<std::string, std::shared_ptr<Image>>> m_lru;
    std::map<std::string, std::list<std::pair<std::string, std::shared_ptr<Image>>>::iterator> m_index;
    size_t m_bytes = 0;
    size_t m_limit = 64u * 1024 * 1024;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ui
