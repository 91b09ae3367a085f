/*
 * Accounts for pixel bytes by key: a list keeps the entries in order of admission, a map points
 * into that list, and both must change together with the byte total. It holds no pictures, so a
 * caller of admit() has to release those whose keys come back.
 */
#include "platform/ui/images/ImageMemoryBudget.h"

#include "platform/foundation/PositiveSetting.h"
#include "platform/ui/images/Image.h"


namespace ui {

size_t ImageMemoryBudget::configuredBytes()
{
    return size_t(platform::positiveSetting(kBytesKey, int64_t(kDefaultBytes)));
}

size_t ImageMemoryBudget::costOf(const Image& image)
{
    size_t bytes = size_t(image.pixelWidth()) * size_t(image.pixelHeight()) * 4;
    // An animation's first frame is the image's own pixels.
    const auto& frames = image.images();
    for (size_t i = 1; i < frames.size(); ++i)
        bytes += size_t(frames[i]->pixelWidth()) * size_t(frames[i]->pixelHeight()) * 4;
    return bytes;
}

ImageMemoryBudget::ImageMemoryBudget(size_t bytes)
    : m_limit(bytes)
{
}

std::optional<std::vector<std::string>> ImageMemoryBudget::admit(const std::string& key, size_t bytes)
{
    // Done first so that the old bytes are not counted twice and the key becomes the newest; a
    // refused picture therefore also loses its earlier entry.
    remove(key);
    if (bytes > m_limit)
        return std::nullopt;
    std::vector<std::string> released;
    // With a limit of 100 and entries of 40 and 50, admitting 30 drops the 40 and ends at 80.
    while (m_used + bytes > m_limit && !m_entries.empty()) {
        auto& oldest = m_entries.front();
        released.push_back(oldest.key);
        m_used -= oldest.bytes;
        m_index.erase(oldest.key);
        m_entries.pop_front();
    }
    m_entries.push_back({ key, bytes });
    m_index[key] = std::prev(m_entries.end());
    m_used += bytes;
    return released;
}

void ImageMemoryBudget::remove(const std::string& key)
{
    auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    m_used -= it->second->bytes;
    m_entries.erase(it->second);
    m_index.erase(it);
}

void ImageMemoryBudget::clear()
{
    m_entries.clear();
    m_index.clear();
    m_used = 0;
}

} // namespace ui
