#pragma once
// ui::WebDocument: one HTML page laid out and drawn, the engine under the
// web view. litehtml (with gumbo) parses the page, applies its style sheets
// (a master sheet of the HTML defaults, then the page's <style> elements and
// style attributes) and lays it out; this class is litehtml's document
// container: text is measured and drawn through the platform's one text
// layout path (Pango), boxes, borders and pictures through cairo.
//
// Sizes are points: one CSS pixel is one point, as on the phone's web views.
// The document fetches nothing itself: it names the pictures it needs (as
// absolute http/https addresses resolved against the page's address) and
// the owner hands each one back with setImage() once loaded; the page is
// then laid out again. External style sheets are not fetched and scripts
// never run.
//
// Differences from the platform: no scripts, forms, frames or fixed boxes;
// text is broken into lines at ICU's line-break opportunities.
#include "platform/ui/core/Geometry.h"
#include "platform/ui/images/Image.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Canvas;

class WebDocument {
public:
    // Called (during construction or layout) with each picture address the
    // page needs, once per address.
    using ImageRequest = std::function<void(const std::string& url)>;

    // Parses `html` (UTF-8) as the page at `url`.
    WebDocument(const std::string& html, std::string url, ImageRequest imageRequest = {});
    ~WebDocument();
    WebDocument(const WebDocument&) = delete;
    WebDocument& operator=(const WebDocument&) = delete;

    const std::string& url() const { return m_url; }
    // The text of the page's <title>, "" when it has none.
    const std::string& title() const { return m_title; }

    // Lays the page out for a viewport `width` x `height` points; answers
    // the content height.
    double layout(double width, double viewportHeight);
    double width() const;
    double height() const;
    double layoutWidth() const { return m_width; }

    // Draws the part of the page inside `clip` (page coordinates).
    void draw(Canvas& canvas, const Rect& clip);

    // The address of the link at `point` (page coordinates), when a tap
    // there falls on one: resolved against the page, of any scheme (the
    // web view decides what it loads).
    std::optional<std::string> linkAt(Point point);
    // Where the first link whose address (resolved) is `url` lies.
    std::optional<Rect> frameOfLink(const std::string& url);

    // A picture the page asked for has arrived (null: it failed); the next
    // layout makes room for it.
    void setImage(const std::string& url, std::shared_ptr<Image> image);
    // Lets a picture's pixels go (a memory budget): its place keeps the
    // picture's size and shows nothing.
    void releaseImage(const std::string& url);
    // The picture shown for an address (null while loading, failed or let go).
    std::shared_ptr<Image> image(const std::string& url) const;
    // Picture addresses asked for so far.
    std::vector<std::string> requestedImages() const;

    // An absolute http or https address with a host.
    static bool isWebAddress(const std::string& url);
    // A link's address resolved against the base, of any scheme; nothing
    // when it is no address at all.
    std::optional<std::string> linkAddress(const std::string& reference) const;

private:
    class Container;
    friend class Container;

    std::string m_url;
    std::string m_base;
    std::string m_title;
    ImageRequest m_imageRequest;
    std::map<std::string, std::shared_ptr<Image>> m_images; // null while loading or failed
    std::map<std::string, Size> m_releasedSizes;             // pictures let go keep their room
    std::optional<std::string> m_clicked;
    double m_width = 0;
    double m_viewportHeight = 0;
    std::unique_ptr<Container> m_container;
};

} // namespace ui
