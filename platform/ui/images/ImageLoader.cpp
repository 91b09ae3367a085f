/*
 * Loads pictures by URL through a memory cache, a disk cache and the network, and hands them to
 * completions or straight to views. loadImage answers from memory at once; otherwise it joins or
 * opens the URL's pending entry, reads the disk on a worker and falls back to fetch. Workers only
 * read, decode and write files; results are posted to the main run loop, where remember and finish
 * update the shared tables. Every path that ends a pending load goes through finish, which answers
 * the waiters and lets a held-back low-priority download start.
 */
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageDecoder.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TransferLimits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

namespace {
constexpr long kBadURL = -1000;
// Given for a URL in m_failed, without touching the caches or the network, unless the caller
// passes RetryFailed.
constexpr long kFailedBefore = -1100;
constexpr double kTimeout = 15;

// The load tracked for each view, keyed by address without owning the view. A view has one entry
// at a time, so a new load replaces the earlier one.
std::map<const View*, std::shared_ptr<ImageLoader::Request>>& viewRequests()
{
    static std::map<const View*, std::shared_ptr<ImageLoader::Request>> requests;
    return requests;
}

// Decoded size at 4 bytes per pixel, so 1000 x 750 costs 3,000,000 bytes. The casts come first so
// that the product is not computed in int.
size_t costOf(const Image& image) { return size_t(image.pixelWidth()) * size_t(image.pixelHeight()) * 4; }

// Network errors that say nothing about the URL itself: such a URL may be
// tried again later without RetryFailed.
bool isTransient(const platform::Error& e)
{
    return e.isCancelled() || e.code == platform::Error::kTimedOut || e.code == platform::Error::kNotConnected
        || e.code == platform::Error::kCannotConnect;
}
} // namespace

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader()
{
    // The base address is only a formality, as each request is made from its full URL. Bodies are
    // taken as raw data; whether they are pictures is decided by ImageDecoder.
    m_client = std::make_unique<platform::net::HttpClient>("http://localhost/");
    m_client->setResponseSerializer(platform::net::HttpResponseSerializer(platform::net::HttpResponseSerializer::Kind::Data));
    m_client->operationQueue().setMaxConcurrentOperationCount(6);
}

ImageLoader::~ImageLoader()
{
    *m_alive = false;
    // The alive flag is cleared before this, so a callback that runs because of the cancelling
    // returns without touching the loader.
    m_client->cancelAllOperations();
}

bool ImageLoader::isFetchableURL(const std::string& url)
{
    return platform::Url(url).isWebAddress();
}

std::filesystem::path ImageLoader::diskCacheFolder() const { return platform::Folders::caches() / "ImageCache"; }

// The file name is a digest of the URL, so slashes and query text in the URL do not become part of
// the path, and the same URL maps to the same file.
std::filesystem::path ImageLoader::diskPathForURL(const std::string& url) const { return diskCacheFolder() / platform::md5Hex(url); }

// Tells only that a file is there, not that it decodes. With the error_code overload a file system
// error gives false instead of an exception.
bool ImageLoader::diskImageExists(const std::string& url) const
{
    std::error_code ec;
    return std::filesystem::exists(diskPathForURL(url), ec);
}

// Does not change the eviction order; loadImage calls remember after a hit to move the picture to
// the front.
std::shared_ptr<Image> ImageLoader::imageFromMemoryCache(const std::string& url) const
{
    auto it = m_index.find(url);
    return it == m_index.end() ? nullptr : it->second->second;
}

// Reads and decodes on the calling thread, unlike the disk step of loadImage. A hit also enters
// the memory cache.
std::shared_ptr<Image> ImageLoader::imageFromDiskCache(const std::string& url)
{
    std::string data;
    if (!platform::Folders::readFile(diskPathForURL(url), data))
        return nullptr;
    auto image = ImageDecoder::decode(data, 1, ImageDecoder::screenPixelSide());
    if (image)
        remember(url, image);
    return image;
}

// Keeps three things in step: m_lru, newest first, m_index, which points into it, and m_bytes, the
// summed cost. An entry already there is taken out first, so a URL is counted once and moves to
// the front. With a limit of 10 MB, a third picture of 4 MB makes 12 and drops the oldest, leaving
// 8.
void ImageLoader::remember(const std::string& url, const std::shared_ptr<Image>& image)
{
    if (!image)
        return;
    if (auto it = m_index.find(url); it != m_index.end()) {
        m_bytes -= costOf(*it->second->second);
        m_lru.erase(it->second);
        m_index.erase(it);
    }
    m_lru.emplace_front(url, image);
    m_index[url] = m_lru.begin();
    m_bytes += costOf(*image);
    // Drop the least recently used, keeping at least the newest.
    while (m_bytes > m_limit && m_lru.size() > 1) {
        auto& last = m_lru.back();
        m_bytes -= costOf(*last.second);
        // The index entry goes before the list node, because last refers into the node that
        // pop_back destroys.
        m_index.erase(last.first);
        m_lru.pop_back();
    }
}

// Lowering the limit evicts at once, oldest first. One picture stays even if it alone is above the
// limit.
void ImageLoader::setMemoryLimit(size_t bytes)
{
    m_limit = bytes;
    while (m_bytes > m_limit && m_lru.size() > 1) {
        auto& last = m_lru.back();
        m_bytes -= costOf(*last.second);
        m_index.erase(last.first);
        m_lru.pop_back();
    }
}

size_t ImageLoader::memoryCount() const { return m_lru.size(); }

// The memory cache is filled in any case; the disk write happens on the calling thread.
void ImageLoader::storeImage(const std::shared_ptr<Image>& image, const std::string& data, const std::string& url, bool toDisk)
{
    if (!image)
        return;
    remember(url, image);
    if (!toDisk)
        return;
    // The original bytes are preferred, so the disk keeps the picture as it came; without them the
    // image is encoded as PNG.
    std::string bytes = data.empty() ? image->pngData() : data;
    auto path = diskPathForURL(url);
    platform::Folders::ensure(diskCacheFolder());
    platform::Folders::writeAtomically(path, bytes, 0600);
}

// Forgets the picture in both caches, but leaves a load in progress and the failure mark alone.
void ImageLoader::removeImage(const std::string& url)
{
    if (auto it = m_index.find(url); it != m_index.end()) {
        m_bytes -= costOf(*it->second->second);
        m_lru.erase(it->second);
        m_index.erase(it);
    }
    std::error_code ec;
    std::filesystem::remove(diskPathForURL(url), ec);
}

// All three are reset together, since m_bytes must match the list. Images still held elsewhere
// live on through their shared pointers.
void ImageLoader::clearMemory()
{
    m_lru.clear();
    m_index.clear();
    m_bytes = 0;
}

// Removes the folder itself; the write paths call ensure before they write, which is why they need
// no folder left behind.
void ImageLoader::clearDisk()
{
    std::error_code ec;
    std::filesystem::remove_all(diskCacheFolder(), ec);
}

// The completion runs before this returns for a refused URL, an earlier failure or a memory hit,
// and otherwise later, from finish. The caller therefore cannot rely on having the returned
// request when the completion runs.
std::shared_ptr<ImageLoader::Request> ImageLoader::loadImage(const std::string& url, unsigned options, Completion completion)
{
    auto request = std::make_shared<Request>();
    request->m_url = url;
    auto fail = [&](long code, const std::string& message) {
        if (completion)
            completion(nullptr, platform::Error(platform::Error::kURLErrorDomain, code, message), ImageCacheType::None, url);
    };
    if (!isFetchableURL(url)) {
        fail(kBadURL, "bad URL");
        return request;
    }
    if (m_failed.count(url) && !(options & ImageLoaderOption::RetryFailed)) {
        fail(kFailedBefore, "the image failed to load before");
        return request;
    }
    if (!(options & ImageLoaderOption::RefreshCached)) {
        if (auto image = imageFromMemoryCache(url)) {
            remember(url, image); // most recently used
            if (completion)
                completion(image, std::nullopt, ImageCacheType::Memory, url);
            return request;
        }
    }
    // One entry per URL, so simultaneous requests share one download. Its waiters are non-empty
    // from here until finish removes the entry, which is how a load under way is recognised.
    auto& pending = m_pending[url];
    bool started = !pending.waiters.empty();
    pending.waiters.push_back({ request, std::move(completion) });
    if (started) {
        // A normal request promotes a low-priority download still waiting.
        if (!(options & ImageLoaderOption::LowPriority) && (pending.options & ImageLoaderOption::LowPriority)) {
            pending.options &= ~ImageLoaderOption::LowPriority;
            // Being in this list means fetch put the URL aside without starting it. It is taken
            // out before fetching so that startLowPriorityIfIdle does not start it a second time.
            if (auto it = std::find(m_lowPriority.begin(), m_lowPriority.end(), url); it != m_lowPriority.end()) {
                m_lowPriority.erase(it);
                fetch(url, pending.options);
            }
        }
        return request;
    }
    pending.options = options;

    // Both options skip the disk cache: RefreshCached wants a new copy, and CacheMemoryOnly keeps
    // the load off the disk altogether.
    if ((options & ImageLoaderOption::RefreshCached) || (options & ImageLoaderOption::CacheMemoryOnly)) {
        fetch(url, options);
        return request;
    }
    // The disk cache is read and decoded on a worker.
    std::weak_ptr<bool> alive = m_alive;
    // Worked out here so that the worker uses only captured copies and calls no member of the
    // loader.
    auto path = diskPathForURL(url);
    platform::DispatchQueue::global().async([this, alive, url, path, options] {
        std::string data;
        std::shared_ptr<Image> image;
        if (platform::Folders::readFile(path, data))
            image = ImageDecoder::decode(data, 1, ImageDecoder::screenPixelSide());
        platform::RunLoop::main().post([this, alive, url, image, options] {
            // The loader may have gone while the worker was busy; the flag is tested before any
            // member is used.
            if (!alive.lock() || !*alive.lock())
                return;
            if (image) {
                remember(url, image);
                finish(url, image, std::nullopt, ImageCacheType::Disk);
            } else {
                // Reached for a missing file and also for one that does not decode, so a damaged
                // cache file is replaced by the next good download.
                fetch(url, options);
            }
        });
    });
    return request;
}

// Starts the download for a URL that already has its pending entry. Success and failure both end
// in finish, so waiters are answered either way.
void ImageLoader::fetch(const std::string& url, unsigned options)
{
    // A low-priority download is set aside while anything is in the queue; its waiters stay in
    // m_pending until startLowPriorityIfIdle or a normal request starts it.
    if ((options & ImageLoaderOption::LowPriority) && m_client->operationQueue().operationCount() > 0) {
        m_lowPriority.push_back(url);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    bool memoryOnly = options & ImageLoaderOption::CacheMemoryOnly;
    auto request = platform::net::HttpRequest::get(url);
    request.timeoutInterval = kTimeout;
    request.setHeader("Accept", "image/*;q=0.8");
    auto operation = m_client->operationWithRequest(
        std::move(request),
        [this, alive, url, memoryOnly](const std::shared_ptr<platform::net::HttpOperation>& op, const platform::Json&) {
            if (!alive.lock() || !*alive.lock())
                return;
            std::string body = op->responseString();
            auto path = diskPathForURL(url);
            auto folder = diskCacheFolder();
            // Decoding and the file write can be slow, so they run on a worker, with the path and
            // folder computed beforehand.
            platform::DispatchQueue::global().async([this, alive, url, body, path, folder, memoryOnly] {
                auto image = ImageDecoder::decode(body, 1, ImageDecoder::screenPixelSide());
                // Only bytes that decoded are written, so an error page sent in place of a picture
                // does not enter the disk cache.
                if (image && !memoryOnly) {
                    platform::Folders::ensure(folder);
                    platform::Folders::writeAtomically(path, body, 0600);
                }
                platform::RunLoop::main().post([this, alive, url, image] {
                    if (!alive.lock() || !*alive.lock())
                        return;
                    if (image) {
                        // A successful retry lifts the mark, so later loads need no RetryFailed.
                        m_failed.erase(url);
                        remember(url, image);
                        finish(url, image, std::nullopt, ImageCacheType::None);
                    } else {
                        m_failed[url] = true;
                        finish(url, nullptr, platform::Error(platform::Error::kURLErrorDomain, platform::Error::kCannotDecode, "the data is not an image"),
                            ImageCacheType::None);
                    }
                });
            });
        },
        [this, alive, url](const std::shared_ptr<platform::net::HttpOperation>&, const platform::Error& error) {
            if (!alive.lock() || !*alive.lock())
                return;
            // A cancelled, timed-out or unconnected download leaves no mark, as the URL itself may
            // be fine; other errors block it until RetryFailed is given.
            if (!isTransient(error))
                m_failed[url] = true;
            platform::log::warn("image: download failed: {}", error.description());
            finish(url, nullptr, error, ImageCacheType::None);
        });
    platform::net::TransferLimits::assign(operation, platform::net::TransferKind::Picture);
    // Recorded before the operation is enqueued, so the pending entry is complete by the time
    // callbacks can arrive.
    m_pending[url].operation = operation;
    m_client->enqueue(operation);
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<Image> image, std::optional<platform::Error> error, ImageCacheType type)
{
    auto it = m_pending.find(url);
    if (it == m_pending.end())
        return;
    // The waiters are moved out and the entry erased before any completion runs. A completion may
    // then call loadImage for the same URL and open a fresh entry without disturbing this loop.
    auto waiters = std::move(it->second.waiters);
    m_pending.erase(it);
    // A cancelled request is just passed over; the shared download has still served the others and
    // filled the cache.
    for (auto& w : waiters)
        if (!w.request->isCancelled() && w.completion)
            w.completion(image, error, type, url);
    startLowPriorityIfIdle();
}

void ImageLoader::startLowPriorityIfIdle()
{
    // Checked again after each start: once a started download counts in the queue, the remaining
    // URLs keep waiting until finish calls this again.
    while (!m_lowPriority.empty() && m_client->operationQueue().operationCount() == 0) {
        std::string url = m_lowPriority.front();
        m_lowPriority.erase(m_lowPriority.begin());
        // Only the wait is over; memory-only and the other options stay.
        if (auto it = m_pending.find(url); it != m_pending.end())
            fetch(url, it->second.options & ~ImageLoaderOption::LowPriority);
    }
}

// Marks the view's request as cancelled, so finish skips its completion. The download itself is
// not stopped, since other waiters may share it.
void ImageLoader::cancelCurrentImageLoad(const View* view)
{
    auto& requests = viewRequests();
    if (auto it = requests.find(view); it != requests.end()) {
        it->second->cancel();
        requests.erase(it);
    }
}

namespace {
// Common path of the view helpers: placeholder now, image later, unless the
// view was given another load meanwhile.
void loadInto(const std::shared_ptr<View>& view, const std::string& url, unsigned options, ImageLoader::Completion completion,
    std::function<void(const std::shared_ptr<Image>&)> apply)
{
    // Cancelling first keeps a late picture of the previous URL from landing in a view that now
    // shows another.
    ImageLoader::cancelCurrentImageLoad(view.get());
    std::weak_ptr<View> weak = view;
    // The completion has to recognise its own request, which exists only once loadImage returns,
    // so it reads it through this holder. For an answer given inside loadImage the holder is still
    // empty and no entry matches.
    auto holder = std::make_shared<std::shared_ptr<ImageLoader::Request>>();
    auto request = ImageLoader::shared().loadImage(url, options,
        [weak, apply, completion, holder](std::shared_ptr<Image> image, std::optional<platform::Error> error, ImageCacheType type, const std::string& u) {
            auto v = weak.lock();
            if (v) {
                auto& requests = viewRequests();
                // Removes the entry only if it is still this request's, so that a newer load of
                // the same view stays tracked.
                if (auto it = requests.find(v.get()); it != requests.end() && it->second == *holder)
                    requests.erase(it);
                if (image)
                    apply(image);
            }
            // The caller's completion runs even when the view is gone; only the step that applies
            // the image needs a living view.
            if (completion)
                completion(image, error, type, u);
        });
    *holder = request;
    // A request answered at once from memory needs no tracking.
    viewRequests()[view.get()] = request;
    if (ImageLoader::shared().imageFromMemoryCache(url) && !(options & ImageLoaderOption::RefreshCached))
        viewRequests().erase(view.get());
}
} // namespace

void ImageLoader::setImage(const std::shared_ptr<ImageView>& view, const std::string& url, std::shared_ptr<Image> placeholder, unsigned options,
    Completion completion)
{
    if (!view)
        return;
    // Set before the load starts, because a memory hit applies the image inside loadInto and a
    // later placeholder would cover it.
    view->setImage(placeholder);
    // Held weakly, so a slow download does not keep the view alive.
    std::weak_ptr<ImageView> weak = view;
    loadInto(view, url, options, std::move(completion), [weak](const std::shared_ptr<Image>& image) {
        if (auto v = weak.lock()) {
            v->setImage(image);
            v->setNeedsLayout();
        }
    });
}

// The state is captured with the callback, so the picture goes to the same control state as the
// placeholder.
void ImageLoader::setImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state, std::shared_ptr<Image> placeholder,
    unsigned options, Completion completion)
{
    if (!button)
        return;
    button->setImage(placeholder, state);
    std::weak_ptr<Button> weak = button;
    loadInto(button, url, options, std::move(completion), [weak, state](const std::shared_ptr<Image>& image) {
        if (auto b = weak.lock())
            b->setImage(image, state);
    });
}

// Tracking is per view, not per slot: starting this load cancels one begun by setImage on the same
// button that has not finished, and the other way round.
void ImageLoader::setBackgroundImage(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
    std::shared_ptr<Image> placeholder, unsigned options, Completion completion)
{
    if (!button)
        return;
    button->setBackgroundImage(placeholder, state);
    std::weak_ptr<Button> weak = button;
    loadInto(button, url, options, std::move(completion), [weak, state](const std::shared_ptr<Image>& image) {
        if (auto b = weak.lock())
            b->setBackgroundImage(image, state);
    });
}

} // namespace ui
