#pragma once
// The baseline of the same content: a bare drawing of exactly what a screen
// shows, with no view tree. Before timing, record() walks the window's views
// (laid out for display, as the frame measured will be) and keeps what they
// show: each text as a layout made once, each picture as a cairo surface
// already at its drawn size and corners (decoded, scaled and rounded once),
// each fill, rounded fill and border. draw() paints one recorded frame on
// one cairo surface: a run of fills, layouts and surface paints, clipped
// only where an item crosses the edge of what holds it.
//
// A list that scrolls between frames is named with setScrolling(): what lies
// in it is kept at its place in the list's content, so a row seen in many
// frames is kept once (its layouts made once, as a list keeps its rows')
// and each frame places it by that frame's offset. Record a frame at each
// offset the measured frames show; frames at one offset are recorded once.
//
// Views that draw something other than text, pictures and fills (a spinner,
// a ring) are kept as pictures of themselves; a view turned by a transform
// likewise. Fills that change no pixel (covered later by an opaque fill or
// picture, or painting the colour already beneath them) are left out.
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace benchscreen {

class BareContent {
public:
    explicit BareContent(double scale) : m_scale(scale) {}

    // The list whose content offset moves between frames (none: nothing
    // scrolls). Set before the first record().
    void setScrolling(ui::ScrollView* list) { m_list = list; }

    // What `window` shows now: lays it out for display and keeps its
    // content. Gives the frame's number.
    size_t record(ui::Window& window)
    {
        window.layoutForDisplay();

        Walk walk;
        walk.frame.shift = {};
        walk.windowBounds = window.bounds();
        visit(walk, window, { 0, 0 }, window.bounds(), {}, 1.0, false);
        statusBar(walk, window);
        leaveOutUnchangedFills(walk.frame);
        m_frames.push_back(std::move(walk.frame));
        return m_frames.size() - 1;
    }

    // Draws frame `index` into `surface` (the window's size at the scale).
    void draw(size_t index, cairo_surface_t* surface) const
    {
        const Frame& frame = m_frames[index];
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, m_scale, m_scale);
        ui::Canvas canvas(cr, m_scale);
        for (size_t i : frame.items) {
            const Item& item = m_items[i];
            const ui::Point shift = item.scrolls ? frame.shift : ui::Point {};
            const ui::Rect area = item.rect.offsetBy(shift.x, shift.y);
            ui::Rect clip = item.clip.offsetBy(shift.x, shift.y);
            if (item.scrolls)
                clip = clip.intersection(frame.listClip);
            const bool clipped = !contains(clip, area);
            if (clipped) {
                cairo_save(cr);
                cairo_rectangle(cr, clip.x(), clip.y(), clip.width(), clip.height());
                cairo_clip(cr);
            }
            switch (item.kind) {
            case Kind::Fill:
                canvas.fillRect(area, item.color);
                break;
            case Kind::RoundedFill:
                canvas.fillRoundedRect(area, item.radius, item.color);
                break;
            case Kind::Border:
                canvas.strokeRoundedRect(area, item.radius, item.color, item.width);
                break;
            case Kind::Text:
                item.layout->draw(cr, area.origin, item.color);
                break;
            case Kind::Picture:
                cairo_set_source_surface(cr, item.picture.get(), area.x(), area.y());
                cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
                cairo_fill(cr);
                break;
            }
            if (clipped)
                cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }

    size_t frameCount() const { return m_frames.size(); }
    // Kept items by kind, for a look at what a frame holds.
    size_t layoutCount() const { return count(Kind::Text); }
    size_t pictureCount() const { return count(Kind::Picture); }

private:
    enum class Kind { Fill, RoundedFill, Border, Text, Picture };
    struct SurfaceDeleter {
        void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    };
    // An item's rectangles are in window points, or in the scrolling list's
    // content (window points at the frame first recorded, less its shift).
    struct Item {
        Kind kind = Kind::Fill;
        bool scrolls = false;
        ui::Rect rect;
        ui::Rect clip;
        ui::Color color;
        double radius = 0, width = 0;
        bool opaque = false;
        std::shared_ptr<ui::TextLayout> layout;
        std::shared_ptr<cairo_surface_t> picture;
    };
    struct Frame {
        ui::Point shift; // where the list's content lies in the window
        ui::Rect listClip; // what of the window the list shows
        std::vector<size_t> items;
    };
    struct RoundedClip {
        ui::Rect rect; // window points
        double radius;
    };
    struct Walk {
        Frame frame;
        ui::Rect windowBounds;
        bool sawList = false;
    };

    static constexpr double kNoClip = 1e9;

    static bool contains(const ui::Rect& outer, const ui::Rect& inner)
    {
        return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() && inner.maxY() <= outer.maxY();
    }
    size_t count(Kind kind) const
    {
        return size_t(std::count_if(m_items.begin(), m_items.end(), [&](const Item& i) { return i.kind == kind; }));
    }

    // Keeps `item` (rectangles in window points) once under `key`, and
    // lists it in the frame.
    void add(Walk& walk, Item item, const std::string& key, bool underList, const std::function<void(Item&)>& make = {})
    {
        item.scrolls = underList;
        if (underList) {
            item.rect = item.rect.offsetBy(-walk.frame.shift.x, -walk.frame.shift.y);
            item.clip = item.clip.offsetBy(-walk.frame.shift.x, -walk.frame.shift.y);
        }
        char geometry[160];
        std::snprintf(geometry, sizeof geometry, "%d|%.3f,%.3f,%.3f,%.3f|%.3f,%.3f,%.3f,%.3f|", int(underList), item.rect.x(), item.rect.y(),
            item.rect.width(), item.rect.height(), item.clip.x(), item.clip.y(), item.clip.width(), item.clip.height());
        std::string full = geometry + key;
        auto found = m_keys.find(full);
        if (found == m_keys.end()) {
            if (make)
                make(item);
            m_items.push_back(std::move(item));
            found = m_keys.emplace(full, m_items.size() - 1).first;
        }
        walk.frame.items.push_back(found->second);
    }

    static std::string colorKey(const ui::Color& c)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f,%.4f", c.r, c.g, c.b, c.a);
        return text;
    }

    // A picture of `area` (window points) drawn by `paint` on a context in
    // window points, through the rounded clips; opaque when every pixel is.
    void addPicture(Walk& walk, ui::Rect area, const ui::Rect& clip, const std::vector<RoundedClip>& rounded, bool underList,
        const std::string& key, const std::function<void(ui::Canvas&)>& paint)
    {
        // On whole device pixels.
        const double x0 = std::floor(area.x() * m_scale) / m_scale, y0 = std::floor(area.y() * m_scale) / m_scale;
        const double x1 = std::ceil(area.maxX() * m_scale) / m_scale, y1 = std::ceil(area.maxY() * m_scale) / m_scale;
        area = { x0, y0, x1 - x0, y1 - y0 };
        if (area.isEmpty())
            return;
        Item item;
        item.kind = Kind::Picture;
        item.rect = area;
        item.clip = clip;
        add(walk, std::move(item), key, underList, [&](Item& made) {
            const int w = int(std::lround(area.width() * m_scale)), h = int(std::lround(area.height() * m_scale));
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, w), std::max(1, h));
            cairo_t* cr = cairo_create(s);
            cairo_scale(cr, m_scale, m_scale);
            cairo_translate(cr, -area.x(), -area.y());
            ui::Canvas canvas(cr, m_scale);
            for (const auto& r : rounded)
                canvas.clipToRoundedRect(r.rect, r.radius);
            paint(canvas);
            cairo_destroy(cr);
            cairo_surface_flush(s);
            made.picture.reset(opaqueIfItIs(s), SurfaceDeleter {});
            made.opaque = cairo_image_surface_get_format(made.picture.get()) == CAIRO_FORMAT_RGB24;
            cairo_surface_set_device_scale(made.picture.get(), m_scale, m_scale);
        });
    }

    static cairo_surface_t* opaqueIfItIs(cairo_surface_t* s)
    {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
            for (int x = 0; x < w; ++x) {
                if ((row[x] >> 24) != 0xff)
                    return s;
            }
        }
        cairo_surface_t* opaque = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t* cr = cairo_create(opaque);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
        return opaque;
    }

    // The views that draw shapes of their own (every other view draws only
    // its background and border; labels, pictures and buttons are above).
    static bool drawsShapes(const ui::View& view)
    {
        static const std::set<std::string> names { "ActivityIndicatorView", "PageControl", "PickerView", "Switch", "Toolbar",
            "VisualEffectView", "MapView", "KeyboardView", "TextField", "TextView", "MoviePlayerView", "CapturePreviewView",
            "CircleView", "ZAVOProgressRing" };
        return dynamic_cast<const ui::ActivityIndicatorView*>(&view) || dynamic_cast<const ui::TextField*>(&view)
            || dynamic_cast<const ui::TextView*>(&view) || dynamic_cast<const ui::Switch*>(&view)
            || dynamic_cast<const ui::PageControl*>(&view) || names.count(view.className());
    }

    // `origin`: where the view's bounds space has its (0, 0) in the window;
    // `clip`: what of the window its superviews let it draw on.
    void visit(Walk& walk, ui::View& view, ui::Point origin, ui::Rect clip, std::vector<RoundedClip> rounded, double alpha, bool underList)
    {
        if (view.isHidden() || view.alpha() <= 0)
            return;
        alpha *= view.alpha();
        const ui::Rect b = view.bounds();
        const ui::Rect area = b.offsetBy(origin.x, origin.y);
        const std::string id = std::to_string(reinterpret_cast<uintptr_t>(&view));

        const ui::Color& bg = view.backgroundColor();
        if (bg.pattern) {
            addPicture(walk, area.intersection(clip), clip, rounded, underList, "pattern|" + id + colorKey(bg),
                [&](ui::Canvas& c) { c.fill(area, bg.withAlpha(bg.a * alpha)); });
        } else if (!bg.isClear()) {
            Item fill;
            fill.kind = view.cornerRadius() > 0 ? Kind::RoundedFill : Kind::Fill;
            fill.rect = fill.kind == Kind::Fill ? area.intersection(clip) : area;
            fill.clip = clip;
            fill.color = bg.withAlpha(bg.a * alpha);
            fill.radius = view.cornerRadius();
            fill.opaque = fill.color.a >= 1;
            add(walk, std::move(fill), "fill|" + colorKey(bg) + std::to_string(view.cornerRadius()), underList);
        }

        std::vector<RoundedClip> inner = rounded;
        ui::Rect innerClip = clip;
        if (view.clipsToBounds()) {
            innerClip = clip.intersection(area);
            if (view.cornerRadius() > 0)
                inner.push_back({ area, view.cornerRadius() });
        }

        // What the view draws itself.
        bool descend = true;
        if (auto* label = dynamic_cast<ui::Label*>(&view)) {
            if (label->hasText() && !b.isEmpty()) {
                ui::Color color = label->textColor();
                if (label->isHighlighted() && label->highlightedTextColor().a > 0)
                    color = label->highlightedTextColor();
                if (!label->isEnabled())
                    color = color.withAlpha(color.a * 0.44);
                const auto& attributed = label->attributedText();
                text(walk, attributed ? *attributed : ui::AttributedString(label->text()), !attributed, label->textStyle(), area,
                    color.withAlpha(color.a * alpha), innerClip, underList, [](ui::Size used, const ui::Rect& in) {
                        return ui::Point { in.x(), in.y() + (in.height() - used.height) / 2 };
                    });
            }
        } else if (auto* rich = dynamic_cast<ui::RichLabel*>(&view)) {
            if (!rich->textStorage().empty() && !b.isEmpty()) {
                text(walk, rich->textStorage(), false, rich->textStyle(), area, rich->textColor().withAlpha(rich->textColor().a * alpha),
                    innerClip, underList, [rich](ui::Size used, const ui::Rect& in) {
                        ui::Point p = rich->textOffsetForUsedSize(used);
                        return ui::Point { in.x() + p.x, in.y() + p.y };
                    });
            }
        } else if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
            if (auto image = imageView->displayedImage()) {
                const ui::Rect target = ui::Canvas::imageRect(image->size(), area, view.contentMode());
                const ui::Rect shown = view.clipsToBounds() ? target.intersection(innerClip) : target.intersection(clip);
                char key[64];
                std::snprintf(key, sizeof key, "image|%p|%.3f|%.3f", static_cast<const void*>(image.get()), alpha, view.cornerRadius());
                addPicture(walk, shown, clip, view.clipsToBounds() ? inner : rounded, underList, key,
                    [&](ui::Canvas& c) { c.drawImage(*image, target, alpha); });
            }
        } else if (auto* button = dynamic_cast<ui::Button*>(&view)) {
            if (auto image = button->currentBackgroundImage()) {
                char key[64];
                std::snprintf(key, sizeof key, "button|%p|%.3f", static_cast<const void*>(image.get()), alpha);
                addPicture(walk, area.intersection(innerClip), clip, inner, underList, key,
                    [&](ui::Canvas& c) { c.drawImage(*image, area, alpha); });
            }
        } else if (drawsShapes(view)) {
            // Some other drawing (a spinner, a ring): a picture of the view.
            auto picture = ui::snapshotView(view, m_scale, false);
            addPicture(walk, area.intersection(innerClip), clip, inner, underList, "view|" + id + std::to_string(walk.frame.items.size()),
                [&](ui::Canvas& c) { c.drawImage(*picture, area, alpha); });
            descend = false;
        }

        if (descend) {
            const bool isList = &view == m_list;
            if (isList) {
                walk.sawList = true;
                walk.frame.shift = origin;
                walk.frame.listClip = innerClip;
            }
            for (const auto& child : std::vector<std::shared_ptr<ui::View>>(view.subviews())) {
                if (child->isHidden() || child->alpha() <= 0)
                    continue;
                const ui::Rect frame = child->frame().offsetBy(origin.x, origin.y);
                if (!frame.intersects(innerClip) && (child->clipsToBounds() || child->subviews().empty()))
                    continue;
                const ui::Point c = child->center();
                const ui::Rect cb = child->bounds();
                const ui::Point childOrigin { origin.x + c.x - cb.width() / 2 - cb.x(), origin.y + c.y - cb.height() / 2 - cb.y() };
                const bool childUnder = underList || isList;
                // Inside the list, only clips below it count as the item's
                // own: the list's own edge is the frame's.
                const ui::Rect childClip = isList ? ui::Rect { -kNoClip, -kNoClip, 2 * kNoClip, 2 * kNoClip } : innerClip;
                const auto childRounded = isList ? std::vector<RoundedClip> {} : inner;
                if (!child->transform().isIdentity()) {
                    auto picture = ui::snapshotView(*child, m_scale, false);
                    const ui::Rect at { childOrigin.x + cb.x(), childOrigin.y + cb.y(), cb.width(), cb.height() };
                    addPicture(walk, frame.intersection(innerClip), childClip, childRounded, childUnder,
                        "turned|" + std::to_string(reinterpret_cast<uintptr_t>(child.get())) + std::to_string(walk.frame.items.size()),
                        [&](ui::Canvas& cv) {
                            ui::Canvas::State state(cv);
                            cv.translate(frame.midX(), frame.midY());
                            cv.concat(child->transform());
                            cv.translate(-frame.midX(), -frame.midY());
                            cv.drawImage(*picture, { frame.midX() - at.width() / 2, frame.midY() - at.height() / 2, at.width(), at.height() }, alpha);
                        });
                    continue;
                }
                visit(walk, *child, childOrigin, childClip, childRounded, alpha, childUnder);
            }
        }

        if (view.borderWidth() > 0) {
            Item border;
            border.kind = Kind::Border;
            border.rect = area;
            border.clip = clip;
            border.color = view.borderColor().withAlpha(view.borderColor().a * alpha);
            border.radius = view.cornerRadius();
            border.width = view.borderWidth();
            add(walk, std::move(border), "border|" + colorKey(border.color) + std::to_string(border.radius) + "|" + std::to_string(border.width),
                underList);
        }
    }

    template<class Place>
    void text(Walk& walk, const ui::AttributedString& string, bool plain, const ui::TextStyle& style, const ui::Rect& area,
        const ui::Color& color, const ui::Rect& clip, bool underList, Place place)
    {
        auto layout = plain ? std::make_shared<ui::TextLayout>(string.string(), style, area.size)
                            : std::make_shared<ui::TextLayout>(string, style, area.size);
        if (layout->lineCount() == 0)
            return;
        const ui::Point at = place(layout->size(), area);
        Item item;
        item.kind = Kind::Text;
        item.rect = { at, layout->size() };
        item.clip = clip;
        item.color = color;
        char bound[64];
        std::snprintf(bound, sizeof bound, "|%.3f,%.3f|%.2f|%d|", area.width(), area.height(), style.font.pointSize(), style.numberOfLines);
        add(walk, std::move(item), "text|" + string.string() + bound + style.font.fontName() + colorKey(color), underList,
            [&](Item& made) { made.layout = std::move(layout); });
    }

    // The status bar the renderer draws over a window: its clock and battery.
    void statusBar(Walk& walk, ui::Window& window)
    {
        if (ui::Application::shared().isStatusBarHidden())
            return;
        const bool light = ui::ViewController::statusBarStyleInForce() == ui::StatusBarStyle::LightContent;
        const ui::Color color = light ? ui::Color::whiteColor() : ui::Color::black();
        std::time_t now = static_cast<std::time_t>(platform::RunLoop::main().now());
        std::tm local {};
        localtime_r(&now, &local);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour, local.tm_min);
        ui::TextStyle style;
        style.font = ui::Font::boldSystemFontOfSize(12);
        style.color = color;
        style.numberOfLines = 1;
        const double w = window.bounds().width(), barHeight = render::Renderer::kStatusBarHeight;
        const ui::Rect all { -kNoClip, -kNoClip, 2 * kNoClip, 2 * kNoClip };
        text(walk, ui::AttributedString(clock), true, style, { 0, 0, 0, 0 }, color, all, false, [&](ui::Size used, const ui::Rect&) {
            return ui::Point { (w - used.width) / 2, (barHeight - used.height) / 2 };
        });
        auto shape = [&](Kind kind, ui::Rect r, double radius, double width) {
            Item item;
            item.kind = kind;
            item.rect = r;
            item.clip = all;
            item.color = color;
            item.radius = radius;
            item.width = width;
            add(walk, std::move(item), "bar|" + std::to_string(int(kind)) + colorKey(color), false);
        };
        shape(Kind::Border, { w - 32, 6.5, 22, 8 }, 2, 1);
        shape(Kind::Fill, { w - 30, 8.5, 15, 4 }, 0, 0);
        shape(Kind::Fill, { w - 9.5, 9, 1.5, 3 }, 0, 0);
    }

    // The frame's window rectangle of an item, within its clips.
    ui::Rect shownArea(const Frame& frame, const Item& item) const
    {
        const ui::Point shift = item.scrolls ? frame.shift : ui::Point {};
        ui::Rect clip = item.clip.offsetBy(shift.x, shift.y);
        if (item.scrolls)
            clip = clip.intersection(frame.listClip);
        return item.rect.offsetBy(shift.x, shift.y).intersection(clip);
    }

    // Leaves out fills that change no pixel: those an opaque fill or
    // picture drawn later covers, and those over the same opaque colour.
    void leaveOutUnchangedFills(Frame& frame) const
    {
        auto coversOpaquely = [&](const Item& item) {
            return item.opaque && (item.kind == Kind::Fill || item.kind == Kind::Picture);
        };
        std::vector<size_t> kept;
        const auto& items = frame.items;
        for (size_t n = 0; n < items.size(); ++n) {
            const Item& item = m_items[items[n]];
            if (shownArea(frame, item).isEmpty())
                continue;
            if (item.kind == Kind::Fill || item.kind == Kind::RoundedFill) {
                const ui::Rect area = shownArea(frame, item);
                if (area.isEmpty())
                    continue;
                bool covered = false;
                for (size_t later = n + 1; later < items.size() && !covered; ++later) {
                    const Item& above = m_items[items[later]];
                    covered = coversOpaquely(above) && contains(shownArea(frame, above), area);
                }
                if (covered)
                    continue;
                if (item.kind == Kind::Fill && item.opaque) {
                    bool same = false;
                    for (size_t k = kept.size(); k-- > 0;) {
                        const Item& below = m_items[kept[k]];
                        const ui::Rect belowArea = shownArea(frame, below);
                        if (!belowArea.intersects(area))
                            continue;
                        same = below.kind == Kind::Fill && below.opaque && below.color == item.color && contains(belowArea, area);
                        break;
                    }
                    if (same)
                        continue;
                }
            }
            kept.push_back(items[n]);
        }
        frame.items = std::move(kept);
    }

    double m_scale;
    ui::ScrollView* m_list = nullptr;
    std::vector<Item> m_items;
    std::map<std::string, size_t> m_keys;
    std::vector<Frame> m_frames;
};

} // namespace benchscreen
