#pragma once
// ui::ScaledImageCache: copies of pictures scaled to a pixel size, shared by
// every image view that draws the same picture at the same size. A list's
// rows are views made again or reused for other entries, so a copy kept only
// with its view is made again whenever a row shows a picture anew (every row
// of the first frame after a reload); cells that show one loading animation
// at one size share each frame's copy instead of scaling it each.
//
// An entry is keyed by the picture and the copy's pixel size and scale. The
// picture is held weakly: a copy does not keep its picture alive, and an
// entry whose picture has gone is never answered (another picture may come
// to live at the same address) and is let go: the entries are looked over
// for gone pictures whenever their number has doubled since the last look,
// so that each store costs the same however many pictures are alive (a
// look at every store cost seconds per 10,000 with 40,000 alive). The
// copies hold at most
// limit() bytes of pixels, the least recently used let go first; the memory
// warning (ui::Application) empties the cache, as the other caches of
// pictures are emptied when memory runs short.
//
// Main loop only, like the views that draw with it.
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <tuple>

#include "platform/foundation/NotificationCenter.h"

namespace ui {

class Image;

class ScaledImageCache {
public:
    static constexpr size_t kDefaultBytes = size_t(32) * 1024 * 1024;

    static ScaledImageCache& shared();
    ScaledImageCache();
    ScaledImageCache(const ScaledImageCache&) = delete;
    ScaledImageCache& operator=(const ScaledImageCache&) = delete;

    // The copy of `image` at `pixelWidth` x `pixelHeight` pixels and
    // `scale` held now, or nullptr.
    std::shared_ptr<Image> find(const std::shared_ptr<Image>& image, int pixelWidth, int pixelHeight, double scale);
    // The copy held, else the one `make` draws (kept when it is not null
    // and not larger than the whole limit).
    std::shared_ptr<Image> copyOf(const std::shared_ptr<Image>& image, int pixelWidth, int pixelHeight, double scale,
        const std::function<std::shared_ptr<Image>()>& make);

    size_t count() const { return m_entries.size(); }
    size_t bytes() const { return m_bytes; }
    size_t limit() const { return m_limit; }
    // Entries looked at for gone pictures since the cache was made (for
    // tests: the work per store stays constant).
    size_t examined() const { return m_examined; }
    void setLimit(size_t bytes);
    void clear();

private:
    using Key = std::tuple<const Image*, int, int, double>;
    struct Entry {
        Key key;
        std::weak_ptr<const Image> source;
        std::shared_ptr<Image> copy;
        size_t bytes;
    };
    void erase(std::list<Entry>::iterator it);
    void trimTo(size_t bytes);
    void letGoOfGonePictures();

    // The number of entries at which the next look for gone pictures is
    // made: twice those left after the last.
    static constexpr size_t kFirstLook = 64;
    size_t m_lookAt = kFirstLook;
    size_t m_examined = 0;

    std::list<Entry> m_entries; // most recently used first
    std::map<Key, std::list<Entry>::iterator> m_index;
    size_t m_bytes = 0;
    size_t m_limit = kDefaultBytes;
    platform::NotificationCenter::Token m_memoryWarning;
};

} // namespace ui
