#include "platform/ui/web/message/WebDisplayList.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <cmath>

namespace ui {

namespace {

// The kinds as the list writes them.
constexpr const char* kKindNames[] = { "f", "e", "o", "t", "i", "p", "c", "u" };
// A run's font is one of the sizes the engine asks for, in points.
constexpr double kMaxFontSize = 1000;
constexpr size_t kMaxText = 64 * 1024 * 1024;

uint32_t packed(const Color& c)
{
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color unpacked(uint32_t v)
{
    return Color((v >> 24 & 0xff) / 255.0, (v >> 16 & 0xff) / 255.0, (v >> 8 & 0xff) / 255.0, (v & 0xff) / 255.0);
}

bool number(const platform::Json& j, double& out, double most = WebDisplayList::kMaxCoordinate)
{
    if (!j.is_number())
        return false;
    out = j.get<double>();
    return std::isfinite(out) && std::fabs(out) <= most;
}

bool rectAt(const platform::Json& item, size_t at, Rect& out)
{
    double v[4];
    for (size_t i = 0; i < 4; ++i)
        if (!number(item[at + i], v[i]))
            return false;
    if (v[2] < 0 || v[3] < 0)
        return false;
    out = Rect { v[0], v[1], v[2], v[3] };
    return true;
}

// A whole number not below zero, however the JSON holds it.
std::optional<uint64_t> count(const platform::Json& j)
{
    if (j.is_number_unsigned())
        return j.get<uint64_t>();
    if (j.is_number_integer() && j.get<int64_t>() >= 0)
        return uint64_t(j.get<int64_t>());
    return std::nullopt;
}

bool colorAt(const platform::Json& item, size_t at, Color& out)
{
    auto value = count(item[at]);
    if (!value || *value > UINT32_MAX)
        return false;
    out = unpacked(uint32_t(*value));
    return true;
}

Font fontOf(double size, bool bold)
{
    return bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size);
}

} // namespace

void WebDisplayList::fill(const Rect& box, const Color& color)
{
    m_items.push_back({ Kind::Fill, box, color, 0, false, {}, {} });
}

void WebDisplayList::ellipse(const Rect& box, const Color& color, bool outline)
{
    m_items.push_back({ outline ? Kind::Circle : Kind::Ellipse, box, color, 0, false, {}, {} });
}

void WebDisplayList::word(std::string_view text, double fontSize, bool bold, const Color& color, Point topLeft,
    double width, double lineHeight)
{
    if (text.empty())
        return;
    if (!m_items.empty()) {
        Item& last = m_items.back();
        const double end = last.box.maxX();
        if (last.kind == Kind::Text && last.fontSize == fontSize && last.bold == bold && last.color == color
            && last.box.y() == topLeft.y && topLeft.x >= end - 0.5 && last.box.height() == lineHeight) {
            // A gap on the line is a space of the run, never drawn.
            if (topLeft.x > end + 0.5)
                last.text += ' ';
            uint32_t from = uint32_t(last.text.size());
            last.text += text;
            last.words.push_back({ topLeft.x, from, uint32_t(last.text.size()) });
            last.box.size.width = topLeft.x + width - last.box.x();
            return;
        }
    }
    Item item { Kind::Text, Rect { topLeft.x, topLeft.y, width, lineHeight }, color, fontSize, bold, std::string(text), {} };
    item.words.push_back({ topLeft.x, 0, uint32_t(text.size()) });
    m_items.push_back(std::move(item));
}

void WebDisplayList::picture(const std::string& url, const Rect& box)
{
    m_items.push_back({ Kind::Picture, box, {}, 0, false, url, {} });
}

void WebDisplayList::pattern(const std::string& url, const Rect& area)
{
    m_items.push_back({ Kind::Pattern, area, {}, 0, false, url, {} });
}

void WebDisplayList::clip(const Rect& box)
{
    m_items.push_back({ Kind::Clip, box, {}, 0, false, {}, {} });
}

void WebDisplayList::endClip()
{
    m_items.push_back({ Kind::EndClip, {}, {}, 0, false, {}, {} });
}

void WebDisplayList::addRunsTo(WebTextRuns& runs) const
{
    for (const auto& item : m_items) {
        if (item.kind != Kind::Text)
            continue;
        // The words and the spaces between them cover the run.
        std::vector<std::pair<size_t, size_t>> pieces;
        size_t at = 0;
        for (const auto& w : item.words) {
            if (w.from > at)
                pieces.emplace_back(at, w.from);
            pieces.emplace_back(w.from, w.to);
            at = w.to;
        }
        runs.addRun(item.text, std::move(pieces));
    }
}

void WebDisplayList::draw(Canvas& canvas, WebTextRuns& runs, const Rect& area, const PictureSource& picture) const
{
    Canvas::State outer(canvas);
    int clips = 0;
    for (const auto& item : m_items) {
        if (item.kind != Kind::Text)
            runs.flush();
        switch (item.kind) {
        case Kind::Clip:
            canvas.save();
            ++clips;
            canvas.clipToRect(item.box);
            continue;
        case Kind::EndClip:
            if (clips > 0) {
                --clips;
                canvas.restore();
            }
            continue;
        default:
            break;
        }
        if (!item.box.intersects(area))
            continue;
        switch (item.kind) {
        case Kind::Fill:
            canvas.fillRect(item.box, item.color);
            break;
        case Kind::Ellipse:
            canvas.fillEllipse(item.box, item.color);
            break;
        case Kind::Circle:
            canvas.strokeEllipse(item.box, item.color, 1);
            break;
        case Kind::Text: {
            Font font = fontOf(item.fontSize, item.bold);
            for (const auto& w : item.words)
                runs.draw(canvas.cairo(), std::string_view(item.text).substr(w.from, w.to - w.from), font,
                    { w.x, item.box.y() }, item.color);
            break;
        }
        case Kind::Picture:
        case Kind::Pattern:
            if (auto image = picture ? picture(item.text) : nullptr) {
                if (item.kind == Kind::Picture)
                    canvas.drawImage(*image, item.box);
                else
                    canvas.drawPattern(*image, item.box);
            }
            break;
        default:
            break;
        }
    }
    runs.flush();
    for (; clips > 0; --clips)
        canvas.restore();
}

platform::Json WebDisplayList::toJson() const
{
    platform::Json out = platform::Json::array();
    for (const auto& item : m_items) {
        platform::Json j = platform::Json::array({ kKindNames[size_t(item.kind)] });
        if (item.kind != Kind::EndClip)
            for (double v : { item.box.x(), item.box.y(), item.box.width(), item.box.height() })
                j.push_back(v);
        switch (item.kind) {
        case Kind::Fill:
        case Kind::Ellipse:
        case Kind::Circle:
            j.push_back(packed(item.color));
            break;
        case Kind::Text: {
            j.push_back(packed(item.color));
            j.push_back(item.fontSize);
            j.push_back(item.bold ? 1 : 0);
            j.push_back(item.text);
            platform::Json words = platform::Json::array();
            for (const auto& w : item.words) {
                words.push_back(w.x);
                words.push_back(w.from);
                words.push_back(w.to);
            }
            j.push_back(std::move(words));
            break;
        }
        case Kind::Picture:
        case Kind::Pattern:
            j.push_back(item.text);
            break;
        default:
            break;
        }
        out.push_back(std::move(j));
    }
    return out;
}

std::optional<WebDisplayList> WebDisplayList::fromJson(const platform::Json& json)
{
    if (!json.is_array() || json.size() > kMaxItems)
        return std::nullopt;
    WebDisplayList list;
    list.m_items.reserve(json.size());
    int clips = 0;
    size_t textBytes = 0;
    for (const auto& j : json) {
        if (!j.is_array() || j.empty() || !j[0].is_string())
            return std::nullopt;
        const std::string& name = j[0].get_ref<const std::string&>();
        size_t kind = 0;
        while (kind < std::size(kKindNames) && name != kKindNames[kind])
            ++kind;
        if (kind == std::size(kKindNames))
            return std::nullopt;
        Item item;
        item.kind = Kind(kind);
        static constexpr size_t kSizes[] = { 6, 6, 6, 10, 6, 6, 5, 1 };
        if (j.size() != kSizes[kind])
            return std::nullopt;
        if (item.kind != Kind::EndClip && !rectAt(j, 1, item.box))
            return std::nullopt;
        switch (item.kind) {
        case Kind::Fill:
        case Kind::Ellipse:
        case Kind::Circle:
            if (!colorAt(j, 5, item.color))
                return std::nullopt;
            break;
        case Kind::Text: {
            if (!colorAt(j, 5, item.color) || !number(j[6], item.fontSize, kMaxFontSize) || item.fontSize < 1
                || !j[7].is_number_integer() || !j[8].is_string() || !j[9].is_array() || j[9].size() % 3 != 0 || j[9].empty())
                return std::nullopt;
            item.bold = j[7].get<int64_t>() != 0;
            item.text = j[8].get<std::string>();
            textBytes += item.text.size();
            if (textBytes > kMaxText || !platform::isValidUtf8(item.text))
                return std::nullopt;
            const auto& words = j[9];
            uint32_t at = 0;
            for (size_t i = 0; i < words.size(); i += 3) {
                Word w;
                auto first = count(words[i + 1]), last = count(words[i + 2]);
                if (!number(words[i], w.x) || !first || !last)
                    return std::nullopt;
                uint64_t from = *first, to = *last;
                // In order, apart, within the run, each whole characters.
                if (from < at || to <= from || to > item.text.size()
                    || !platform::isValidUtf8(std::string_view(item.text).substr(from, to - from)))
                    return std::nullopt;
                w.from = uint32_t(from);
                w.to = uint32_t(to);
                at = w.to;
                item.words.push_back(w);
            }
            break;
        }
        case Kind::Picture:
        case Kind::Pattern:
            if (!j[5].is_string())
                return std::nullopt;
            item.text = j[5].get<std::string>();
            break;
        case Kind::Clip:
            ++clips;
            break;
        case Kind::EndClip:
            if (--clips < 0)
                return std::nullopt;
            break;
        }
        list.m_items.push_back(std::move(item));
    }
    return list;
}

} // namespace ui
