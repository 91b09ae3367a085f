#pragma once
// ui::Image: an immutable bitmap with a scale (pixels per point), as the
// platform's image. Pixels are kept as a cairo image surface (premultiplied
// ARGB), ready to draw.
//
// Decoding (PNG, JPEG, GIF's first frame, BMP) and encoding (PNG, JPEG at a
// quality) use stb. Named images come from the bundle's resources/images/
// folder: "name.png", "name@2x.png", "name@3x.png", "name.jpg"; the best
// match for the screen scale wins. A name is only ever looked up among the
// files found there, never joined into a path, so a name from outside input
// cannot reach another file. A missing name gives no image and a log line.
// A named image reads only its file's header when it is made and decodes
// its pixels the first time they are used (drawn, read, copied), once, on
// whichever thread asks first: a screen may hold pictures it does not show
// yet (the pages of a pager) without paying for them at start.
#include "platform/ui/core/Geometry.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Image {
public:
    // A blank (transparent) image of `pixelWidth` x `pixelHeight` pixels.
    Image(int pixelWidth, int pixelHeight, double scale = 1.0);
    // Takes over a cairo image surface (ARGB32).
    Image(cairo_surface_t* surface, double scale);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The named image of the app's resources; nullptr (and a log line) when
    // there is no such image. Images are cached by name.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    // Whether a name is among the known resource images.
    static bool hasImageNamed(const std::string& name);
    static void clearNamedCache();
    // Decoded from PNG/JPEG/GIF/BMP bytes; nullptr for data that is not an
    // image. `scale` is the pixels per point the image is meant for.
    static std::shared_ptr<Image> imageWithData(const std::string& data, double scale = 1.0);
    // The most pixels a picture from outside may have; imageWithData and the
    // decoders refuse a larger one from its header, before allocating.
    static constexpr double kMaxPixels = 64.0 * 1024 * 1024;
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, double scale = 1.0);
    // A one-colour image (placeholders, backgrounds).
    static std::shared_ptr<Image> imageWithColor(double r, double g, double b, double a, Size size, double scale = 1.0);
    // A sequence of frames played over `duration` seconds (ImageView plays
    // it); the first frame is this image's own content.
    static std::shared_ptr<Image> animatedImage(std::vector<std::shared_ptr<Image>> frames, double duration);

    Size size() const; // points
    double scale() const { return m_scale; }
    int pixelWidth() const;
    int pixelHeight() const;
    cairo_surface_t* surface() const
    {
        if (m_pending)
            decodePending();
        return m_surface;
    }

    // The surface to paint from: for a decoded picture without a
    // transparent or translucent pixel (a photo, a background), a view of
    // its pixels in an opaque format, which the canvas copies onto the
    // screen instead of blending each pixel; else surface(). The same
    // pixels are drawn.
    cairo_surface_t* paintingSurface() const;

    // Edges kept unstretched when the image is drawn larger (nine-slice).
    const EdgeInsets& capInsets() const { return m_capInsets; }
    std::shared_ptr<Image> resizableImageWithCapInsets(const EdgeInsets& insets) const;

    const std::vector<std::shared_ptr<Image>>& images() const { return m_frames; }
    double duration() const { return m_duration; }

    // Encoded bytes; empty on failure. JPEG quality is 0..1; JPEG has no
    // alpha, so the image is flattened over white.
    std::string pngData() const;
    std::string jpegData(double quality) const;

    // A copy drawn at a new size in points (and scale: 0 keeps this one's).
    std::shared_ptr<Image> resized(Size size, double scale = 0) const;
    // The part inside `rect` (points), clamped to the image.
    std::shared_ptr<Image> cropped(const Rect& rect) const;
    // A copy with another scale (same pixels).
    std::shared_ptr<Image> withScale(double scale) const;

    // RGBA of one pixel, unpremultiplied (tests, sampling).
    struct Pixel {
        int r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Pixel&) const = default;
    };
    Pixel pixelAt(int x, int y) const;

private:
    // A named image's file and the size its header gives, until decoded.
    struct Pending;
    struct PendingDeleter {
        void operator()(Pending* pending) const;
    };
    void decodePending() const;
    std::unique_ptr<Pending, PendingDeleter> m_pending;
    mutable cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    EdgeInsets m_capInsets;
    std::vector<std::shared_ptr<Image>> m_frames;
    double m_duration = 0;
};

} // namespace ui
