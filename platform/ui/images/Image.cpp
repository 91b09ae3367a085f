/*
 * Creates, decodes, derives and encodes bitmap images held in reference-counted cairo surfaces.
 * Encoded data goes through imageWithData(), which checks the size in the header before decoding.
 * Named images are looked up in a scanned folder listing and cached with only their header read;
 * decodePending() loads the pixels later. Copies with another scale or other cap insets share the
 * surface, while resizing and cropping draw into a new one. A mutex guards the table of names, and
 * a once flag guards each deferred decode.
 */
#include "platform/ui/images/Image.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/images/JpegCodec.h"

#include <cairo.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace ui {

namespace {

struct NamedFile {
    double scale;
    std::filesystem::path path;
};

// The known resource images: name -> files per scale. Built once from a
// listing of resources/images/; names are keys of this map, never paths.
struct NamedImages {
    std::mutex mutex;
    bool scanned = false;
    std::filesystem::path folder;
    std::map<std::string, std::vector<NamedFile>> files;
    std::map<std::string, std::shared_ptr<Image>> cache;

    // Call with the mutex held. It rescans only when no scan has been made or the main bundle's
    // resource folder has changed, and then drops the cache too, since its images belong to the
    // old listing.
    void scanIfNeeded()
    {
        auto current = platform::Bundle::main().resourcePath() / "images";
        if (scanned && current == folder)
            return;
        scanned = true;
        folder = current;
        files.clear();
        cache.clear();
        // Errors go to ec instead of being thrown. A missing folder leaves the table empty but
        // marked as scanned, so it is not tried again until the path changes or clearNamedCache()
        // runs.
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec))
                continue;
            auto ext = it->path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (ext != ".png" && ext != ".jpg" && ext != ".jpeg")
                continue;
            std::string stem = it->path().stem().string();
            double scale = 1;
            for (int s : { 2, 3 }) {
                std::string suffix = "@" + std::to_string(s) + "x";
                if (stem.size() > suffix.size() && stem.ends_with(suffix)) {
                    stem.resize(stem.size() - suffix.size());
                    scale = s;
                }
            }
            files[stem].push_back({ scale, it->path() });
        }
    }
};

NamedImages& named()
{
    static NamedImages n;
    return n;
}

std::string stripExtension(const std::string& name)
{
    for (const char* ext : { ".png", ".jpg", ".jpeg" })
        if (name.size() > std::strlen(ext) && name.ends_with(ext))
            return name.substr(0, name.size() - std::strlen(ext));
    return name;
}

// A printable, bounded form of a name for the log.
std::string loggable(const std::string& name)
{
    std::string out;
    for (char c : name.substr(0, 80))
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    return out;
}

uint32_t* pixels(cairo_surface_t* s) { return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s)); }

// A decoded picture's surface carries, when no pixel of it lets anything
// through, an opaque-format view of the same pixels as user data; it goes
// with the surface, into every image sharing it.
const cairo_user_data_key_t kOpaqueViewKey {};

// Call this once the pixels are final: opacity is tested only here, and a pixel made transparent
// later would still be painted as opaque through the view.
void addOpaqueViewIfOpaque(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    if (!data || w <= 0 || h <= 0 || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32
        || cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, w) != stride)
        return;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff)
                return;
    }
    // RGB24 ignores the top byte, so the same words read as opaque colour. The view borrows the
    // pixel memory instead of copying it.
    cairo_surface_t* view = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, w, h, stride);
    if (cairo_surface_status(view) != CAIRO_STATUS_SUCCESS
        || cairo_surface_set_user_data(s, &kOpaqueViewKey, view, [](void* v) { cairo_surface_destroy(static_cast<cairo_surface_t*>(v)); })
            != CAIRO_STATUS_SUCCESS)
        cairo_surface_destroy(view);
}

cairo_surface_t* surfaceFromRGBA(const unsigned char* rgba, int w, int h)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_surface_flush(s);
    // The stride is in bytes and may exceed the row's width; dividing by 4 turns it into an index
    // step for 32-bit pixels.
    int stride = cairo_image_surface_get_stride(s) / 4;
    uint32_t* out = pixels(s);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = rgba + (size_t(y) * w + x) * 4;
            uint32_t a = p[3];
            // ARGB32 holds premultiplied colour. Adding 127 rounds to nearest: red 200 at alpha
            // 128 gives (25600 + 127) / 255 = 100.
            uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            out[size_t(y) * stride + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// Unpremultiplied RGBA bytes.
std::vector<unsigned char> toRGBA(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s) / 4;
    const uint32_t* in = pixels(s);
    std::vector<unsigned char> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t px = in[size_t(y) * stride + x];
            uint32_t a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
            unsigned char* o = &out[(size_t(y) * w + x) * 4];
            // A fully transparent pixel has no colour to recover, and the branch below would
            // divide by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
            } else {
                // Undoes the premultiplication: a stored 100 at alpha 128 gives (25500 + 64) / 128
                // = 199, so a 200 that was premultiplied may come back slightly off. The minimum
                // keeps a channel larger than its alpha from wrapping in the byte cast.
                o[0] = static_cast<unsigned char>(std::min<uint32_t>(255, (r * 255 + a / 2) / a));
                o[1] = static_cast<unsigned char>(std::min<uint32_t>(255, (g * 255 + a / 2) / a));
                o[2] = static_cast<unsigned char>(std::min<uint32_t>(255, (b * 255 + a / 2) / a));
                o[3] = static_cast<unsigned char>(a);
            }
        }
    }
    return out;
}

void appendToString(void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size)); }

} // namespace

// The new surface starts fully transparent. Negative sizes become 0, and a scale that is not
// positive becomes 1 because size() divides by it.
Image::Image(int pixelWidth, int pixelHeight, double scale)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(0, pixelWidth), std::max(0, pixelHeight)))
    , m_scale(scale > 0 ? scale : 1)
{
}

// Takes over the caller's reference to the surface without adding one, so code that shares a
// surface passes cairo_surface_reference().
Image::Image(cairo_surface_t* surface, double scale) : m_surface(surface), m_scale(scale > 0 ? scale : 1) {}

Image::~Image()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// A picture whose header has been read but whose pixels may not have been. Its width and height
// answer size queries without decoding, and also fix the size the decoded surface must have.
struct Image::Pending {
    std::filesystem::path path;
    int width = 0;
    int height = 0;
    std::once_flag once;
};

void Image::PendingDeleter::operator()(Pending* pending) const { delete pending; }

// Fills m_surface under the once flag, so one thread decodes while others that ask at the same
// moment wait for it. Requires m_pending, which stays set afterwards and goes on supplying the
// size.
void Image::decodePending() const
{
    std::call_once(m_pending->once, [this] {
        const Pending& p = *m_pending;
        auto decoded = imageWithContentsOfFile(p.path.string(), m_scale);
        if (decoded && decoded->pixelWidth() == p.width && decoded->pixelHeight() == p.height) {
            m_surface = cairo_surface_reference(decoded->surface());
            return;
        }
        // The header promised a picture the data does not hold: blank pixels
        // of the promised size, so the image stays what it said it was.
        platform::log::warn("image: \"{}\" could not be decoded", p.path.filename().string());
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    });
}

Size Image::size() const { return { pixelWidth() / m_scale, pixelHeight() / m_scale }; }
int Image::pixelWidth() const
{
    if (m_pending)
        return m_pending->width;
    return m_surface ? cairo_image_surface_get_width(m_surface) : 0;
}
int Image::pixelHeight() const
{
    if (m_pending)
        return m_pending->height;
    return m_surface ? cairo_image_surface_get_height(m_surface) : 0;
}

// Returns the shared cached image, or null if the name is unknown or the file's header is
// unusable. The lock is held throughout, so threads asking for the same name get the same object.
// Failures are not cached.
std::shared_ptr<Image> Image::imageNamed(const std::string& name)
{
    auto& n = named();
    std::lock_guard lock(n.mutex);
    n.scanIfNeeded();
    std::string key = stripExtension(name);
    if (auto it = n.cache.find(key); it != n.cache.end())
        return it->second;
    auto found = n.files.find(key);
    if (found == n.files.end()) {
        platform::log::warn("image: no image named \"{}\"", loggable(name));
        return nullptr;
    }
    // The file for the screen's scale, else the largest.
    double want = platform::DeviceProfile::current().scale;
    const auto& candidates = found->second;
    const NamedFile* best = &candidates.front();
    for (const auto& c : candidates) {
        // With files at scales 1 and 2, a screen scale of 2 matches exactly, while a screen scale
        // of 3 matches neither and falls back to 2.
        if (c.scale == want) {
            best = &c;
            break;
        }
        if (c.scale > best->scale)
            best = &c;
    }
    int w = 0, h = 0, channels = 0;
    // Only the header is read here. The pixel count is computed as a double because the product of
    // two ints could overflow.
    if (!stbi_info(best->path.c_str(), &w, &h, &channels) || w <= 0 || h <= 0 || double(w) * h > kMaxPixels) {
        platform::log::warn("image: \"{}\" could not be decoded", loggable(name));
        return nullptr;
    }
    auto image = std::shared_ptr<Image>(new Image(nullptr, best->scale));
    image->m_pending.reset(new Pending { best->path, w, h, {} });
    n.cache[key] = image;
    return image;
}

// True means only that a file is listed under the name; it may still fail to decode.
bool Image::hasImageNamed(const std::string& name)
{
    auto& n = named();
    std::lock_guard lock(n.mutex);
    n.scanIfNeeded();
    return n.files.count(stripExtension(name)) > 0;
}

// Images already handed out live on through their shared pointers; the next lookup scans the
// folder again.
void Image::clearNamedCache()
{
    auto& n = named();
    std::lock_guard lock(n.mutex);
    n.scanned = false;
    n.files.clear();
    n.cache.clear();
}

std::shared_ptr<Image> Image::imageWithData(const std::string& data, double scale)
{
    // stb takes the length as an int, so longer data is refused before the casts below.
    if (data.empty() || data.size() > size_t(INT32_MAX))
        return nullptr;
    int w = 0, h = 0, n = 0;
    auto* bytes = reinterpret_cast<const stbi_uc*>(data.data());
    if (!stbi_info_from_memory(bytes, static_cast<int>(data.size()), &w, &h, &n))
        return nullptr;
    // Refuse absurd sizes before allocating (a hostile header).
    if (w <= 0 || h <= 0 || double(w) * h > kMaxPixels)
        return nullptr;
    if (JpegCodec::isJpeg(data)) {
        cairo_surface_t* s = JpegCodec::decode(data, kMaxPixels);
        if (!s)
            return nullptr;
        addOpaqueViewIfOpaque(s);
        return std::make_shared<Image>(s, scale);
    }
    // Asking for 4 channels makes stb expand greyscale and RGB pictures to RGBA, with alpha 255
    // where the file has none.
    stbi_uc* rgba = stbi_load_from_memory(bytes, static_cast<int>(data.size()), &w, &h, &n, 4);
    if (!rgba)
        return nullptr;
    cairo_surface_t* s = surfaceFromRGBA(rgba, w, h);
    stbi_image_free(rgba);
    if (!s)
        return nullptr;
    addOpaqueViewIfOpaque(s);
    return std::make_shared<Image>(s, scale);
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, double scale)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::ostringstream ss;
    ss << in.rdbuf();
    return imageWithData(ss.str(), scale);
}

std::shared_ptr<Image> Image::imageWithColor(double r, double g, double b, double a, Size size, double scale)
{
    // Rounds up and keeps at least one pixel: 10.5 points at scale 1 gives 11 pixels.
    int w = std::max(1, static_cast<int>(std::ceil(size.width * scale))), h = std::max(1, static_cast<int>(std::ceil(size.height * scale)));
    auto image = std::make_shared<Image>(w, h, scale);
    cairo_t* cr = cairo_create(image->surface());
    cairo_set_source_rgba(cr, r, g, b, a);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// The result shares the first frame's surface, so it can be drawn as a still, and keeps the whole
// list in m_frames. Null frames are dropped, and null is returned if none remain.
std::shared_ptr<Image> Image::animatedImage(std::vector<std::shared_ptr<Image>> frames, double duration)
{
    std::erase(frames, nullptr);
    if (frames.empty())
        return nullptr;
    auto image = std::make_shared<Image>(cairo_surface_reference(frames.front()->surface()), frames.front()->scale());
    image->m_frames = std::move(frames);
    // Without a positive duration the frames run at 30 per second: 15 frames last 0.5 seconds.
    image->m_duration = duration > 0 ? duration : image->m_frames.size() / 30.0;
    return image;
}

// Prefers the opaque view when the surface carries one. The result is borrowed, so the caller must
// not destroy it.
cairo_surface_t* Image::paintingSurface() const
{
    cairo_surface_t* s = surface();
    if (!s)
        return nullptr;
    auto* view = static_cast<cairo_surface_t*>(cairo_surface_get_user_data(s, &kOpaqueViewKey));
    return view ? view : s;
}

// The copy adds a reference to the same surface, so drawing into one image would show in the
// other.
std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& insets) const
{
    auto copy = std::make_shared<Image>(cairo_surface_reference(surface()), m_scale);
    copy->m_capInsets = insets;
    return copy;
}

std::string Image::pngData() const
{
    if (!surface() || pixelWidth() == 0 || pixelHeight() == 0)
        return {};
    // PNG stores unpremultiplied colour, hence the conversion. Its rows are tightly packed, which
    // gives the row length of width * 4 below.
    auto rgba = toRGBA(surface());
    std::string out;
    if (!stbi_write_png_to_func(appendToString, &out, pixelWidth(), pixelHeight(), 4, rgba.data(), pixelWidth() * 4))
        return {};
    return out;
}

std::string Image::jpegData(double quality) const
{
    if (!surface() || pixelWidth() == 0 || pixelHeight() == 0)
        return {};
    return JpegCodec::encode(surface(), quality);
}

// Stretches to the given size in points without keeping the aspect ratio. A scale of 0 or less
// means this image's own, and an image without pixels yields a blank result of the requested size.
std::shared_ptr<Image> Image::resized(Size size, double scale) const
{
    if (scale <= 0)
        scale = m_scale;
    int w = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    auto image = std::make_shared<Image>(w, h, scale);
    if (!surface() || pixelWidth() == 0 || pixelHeight() == 0)
        return image;
    cairo_t* cr = cairo_create(image->surface());
    cairo_scale(cr, double(w) / pixelWidth(), double(h) / pixelHeight());
    cairo_set_source_surface(cr, surface(), 0, 0);
    // PAD repeats the border pixels beyond the edge; otherwise the filter would mix in
    // transparency there and fade the borders.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// The rectangle is in points and is cut to the image: at scale 2, x 10 and width 20 select pixel
// columns 20 to 59. Returns null if nothing remains.
std::shared_ptr<Image> Image::cropped(const Rect& rect) const
{
    Rect px { rect.x() * m_scale, rect.y() * m_scale, rect.width() * m_scale, rect.height() * m_scale };
    Rect clamped = px.intersection({ 0, 0, double(pixelWidth()), double(pixelHeight()) });
    int x = static_cast<int>(std::lround(clamped.x())), y = static_cast<int>(std::lround(clamped.y()));
    int w = static_cast<int>(std::lround(clamped.width())), h = static_cast<int>(std::lround(clamped.height()));
    if (w <= 0 || h <= 0)
        return nullptr;
    auto image = std::make_shared<Image>(w, h, m_scale);
    cairo_t* cr = cairo_create(image->surface());
    cairo_set_source_surface(cr, surface(), -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return image;
}

// Changes only the size in points: 100 pixels measure 100 at scale 1 and 50 at scale 2.
std::shared_ptr<Image> Image::withScale(double scale) const
{
    auto copy = std::make_shared<Image>(cairo_surface_reference(surface()), scale);
    copy->m_capInsets = m_capInsets;
    return copy;
}

// Takes pixel coordinates, not points, and returns unpremultiplied colour. Positions outside the
// image and fully transparent pixels give a default Pixel.
Image::Pixel Image::pixelAt(int x, int y) const
{
    if (!surface() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return {};
    cairo_surface_flush(surface());
    int stride = cairo_image_surface_get_stride(surface()) / 4;
    uint32_t px = pixels(surface())[size_t(y) * stride + x];
    uint32_t a = px >> 24, r = (px >> 16) & 0xff, g = (px >> 8) & 0xff, b = px & 0xff;
    if (a == 0)
        return {};
    return { int((r * 255 + a / 2) / a), int((g * 255 + a / 2) / a), int((b * 255 + a / 2) / a), int(a) };
}

} // namespace ui
