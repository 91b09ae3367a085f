/*
 * Keeps scaled copies of pictures within a byte limit, dropping the least recently used first.
 * copyOf asks find, draws on a miss, makes room and stores the result at the front. The list holds
 * the order of use, the map finds list nodes by key and m_bytes is the sum of the entries' sizes;
 * the three must change together, which is why single entries are removed only through erase.
 */
#include "platform/ui/images/ScaledImageCache.h"

#include "platform/ui/core/Application.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageMemoryBudget.h"

#include <algorithm>

namespace ui {

ScaledImageCache& ScaledImageCache::shared()
{
    static ScaledImageCache cache;
    return cache;
}

ScaledImageCache::ScaledImageCache()
{
    m_memoryWarning = platform::NotificationCenter::defaultCenter().observe(
        Application::kDidReceiveMemoryWarningNotification, [this](const platform::Notification&) { clear(); });
}

std::shared_ptr<Image> ScaledImageCache::find(const std::shared_ptr<Image>& image, int pixelWidth, int pixelHeight, double scale)
{
    if (!image)
        return nullptr;
    auto found = m_index.find(Key { image.get(), pixelWidth, pixelHeight, scale });
    if (found == m_index.end())
        return nullptr;
    auto it = found->second;
    if (it->source.lock() != image) {
        // Made from a picture that has gone, which lived at this address.
        erase(it);
        return nullptr;
    }
    // Splicing moves the node without invalidating its iterator, so m_index needs no update.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return it->copy;
}

std::shared_ptr<Image> ScaledImageCache::copyOf(const std::shared_ptr<Image>& image, int pixelWidth, int pixelHeight,
    double scale, const std::function<std::shared_ptr<Image>()>& make)
{
    if (auto held = find(image, pixelWidth, pixelHeight, scale))
        return held;
    auto made = make();
    if (!image || !made)
        return made;
    const size_t bytes = ImageMemoryBudget::costOf(*made);
    // Also keeps the unsigned m_limit - bytes below from wrapping round.
    if (bytes > m_limit)
        return made;
    if (m_entries.size() >= m_lookAt)
        letGoOfGonePictures();
    // Room is made before storing: with a limit of 100 and a copy of 30, the rest is cut to 70.
    trimTo(m_limit - bytes);
    const Key key { image.get(), pixelWidth, pixelHeight, scale };
    m_entries.push_front(Entry { key, image, made, bytes });
    m_index[key] = m_entries.begin();
    m_bytes += bytes;
    return made;
}

void ScaledImageCache::setLimit(size_t bytes)
{
    m_limit = bytes;
    trimTo(bytes);
}

void ScaledImageCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
    m_lookAt = kFirstLook;
}

void ScaledImageCache::letGoOfGonePictures()
{
    // One look at every entry per doubling: constant work per store.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Taken first, because erase destroys the node that it points to.
        auto next = std::next(it);
        ++m_examined;
        if (it->source.expired())
            erase(it);
        it = next;
    }
    // With 100 entries left the next look comes at 200; with 10 left it comes at 64.
    m_lookAt = std::max(kFirstLook, 2 * m_entries.size());
}

void ScaledImageCache::erase(std::list<Entry>::iterator it)
{
    // The size and key are read from the entry, so the list node has to go last.
    m_bytes -= it->bytes;
    m_index.erase(it->key);
    m_entries.erase(it);
}

void ScaledImageCache::trimTo(size_t bytes)
{
    while (m_bytes > bytes && !m_entries.empty())
        erase(std::prev(m_entries.end()));
}

} // namespace ui
