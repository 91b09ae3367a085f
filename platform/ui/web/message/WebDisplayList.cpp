/*
 * Keeps what a page draws as one flat list of items, writes it to JSON, reads it back within
 * bounds and paints it on a canvas. The adding methods append in drawing order, and a clip holds
 * for what stands between it and its end, so the order carries meaning. Reader checks items one by
 * one, and its finish() makes the index and the text runs before it hands the list over. draw()
 * takes candidates from the index by horizontal band, puts them back in drawing order and sets
 * clips only as an item needs them. Adding to a list drops the index and runs made before.
 */
#include "platform/ui/web/message/WebDisplayList.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

namespace ui {

namespace {

// The kinds as the list writes them.
constexpr const char* kKindNames[] = { "f", "e", "o", "t", "i", "p", "c", "u" };
// A run's font is one of the sizes the engine asks for, in points.
constexpr double kMaxFontSize = 1000;

// Red takes the highest byte and alpha the lowest, so opaque red is 0xff0000ff. Channels outside 0
// to 1 are clamped first. word() compares colours in this form: two that round to the same bytes
// count as one.
uint32_t packed(const Color& c)
{
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

Color unpacked(uint32_t v)
{
    return Color((v >> 24 & 0xff) / 255.0, (v >> 16 & 0xff) / 255.0, (v >> 8 & 0xff) / 255.0, (v & 0xff) / 255.0);
}

// `out` may be written even when the answer is false, so it is to be used only after true.
bool number(const platform::Json& j, double& out, double most = WebDisplayList::kMaxCoordinate)
{
    if (!j.is_number())
        return false;
    out = j.get<double>();
    return std::isfinite(out) && std::fabs(out) <= most;
}

// Checks no length: the item must hold four elements from `at` on, which add() makes sure of
// through kSizes. A negative position is accepted, a negative width or height is not.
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
    // The JSON type tells unsigned from signed storage, hence two branches: 3 held as a signed
    // integer is still a count, while 3.0 is refused.
    if (j.is_number_unsigned())
        return j.get<uint64_t>();
    if (j.is_number_integer() && j.get<int64_t>() >= 0)
        return uint64_t(j.get<int64_t>());
    return std::nullopt;
}

bool colorAt(const platform::Json& item, size_t at, uint32_t& out)
{
    auto value = count(item[at]);
    if (!value || *value > UINT32_MAX)
        return false;
    out = uint32_t(*value);
    return true;
}

// One switch for every list in the process. draw() reads it once at its start, so a single call
// keeps to one way of choosing items.
std::atomic<bool> g_walksEveryItem { false };

Font fontOf(double size, bool bold)
{
    return bold ? Font::boldSystemFontOfSize(size) : Font::systemFontOfSize(size);
}

} // namespace

Color WebDisplayList::Item::color() const { return unpacked(rgba); }

// Called by each adding method. It lets go of this list's index only; a copy that shares the same
// index keeps it.
void WebDisplayList::changed()
{
    m_index.reset();
    m_runs.reset();
}

void WebDisplayList::fill(const Rect& box, const Color& color)
{
    changed();
    m_items.push_back({ Kind::Fill, false, packed(color), box, 0, {}, {} });
}

void WebDisplayList::ellipse(const Rect& box, const Color& color, bool outline)
{
    changed();
    // An outlined ellipse becomes Kind::Circle, which draw() strokes with a width of 1, while the
    // other is filled.
    m_items.push_back({ outline ? Kind::Circle : Kind::Ellipse, false, packed(color), box, 0, {}, {} });
}

void WebDisplayList::word(std::string_view text, double fontSize, bool bold, const Color& color, Point topLeft,
    double width, double lineHeight)
{
    changed();
    if (text.empty())
        return;
    if (!m_items.empty()) {
        Item& last = m_items.back();
        const double end = last.box.maxX();
        // Line, height, font and colour must match exactly; only the place has some slack, half a
        // point. With a run ending at 100, a word at 99.7 joins it directly, one at 103 joins
        // after a space, and one at 99 starts a run of its own.
        if (last.kind == Kind::Text && last.fontSize == fontSize && last.bold == bold && last.rgba == packed(color)
            && last.box.y() == topLeft.y && topLeft.x >= end - 0.5 && last.box.height() == lineHeight) {
            // A gap on the line is a space of the run, never drawn.
            if (topLeft.x > end + 0.5)
                last.text += ' ';
            // Taken after the space was added, so that the space belongs to no word: "ab" and "cd"
            // with a gap give bytes 0 to 2 and 3 to 5.
            uint32_t from = uint32_t(last.text.size());
            last.text += text;
            last.words.push_back({ topLeft.x, from, uint32_t(last.text.size()) });
            // The box now ends where this word does, and the next call measures its gap from
            // there.
            last.box.size.width = topLeft.x + width - last.box.x();
            return;
        }
    }
    Item item { Kind::Text, bold, packed(color), Rect { topLeft.x, topLeft.y, width, lineHeight }, fontSize, std::string(text), {} };
    item.words.push_back({ topLeft.x, 0, uint32_t(text.size()) });
    m_items.push_back(std::move(item));
}

void WebDisplayList::picture(const std::string& url, const Rect& box)
{
    changed();
    m_items.push_back({ Kind::Picture, false, 0, box, 0, url, {} });
}

void WebDisplayList::pattern(const std::string& url, const Rect& area)
{
    changed();
    m_items.push_back({ Kind::Pattern, false, 0, area, 0, url, {} });
}

void WebDisplayList::clip(const Rect& box)
{
    changed();
    m_items.push_back({ Kind::Clip, false, 0, box, 0, {}, {} });
}

void WebDisplayList::endClip()
{
    changed();
    m_items.push_back({ Kind::EndClip, false, 0, {}, 0, {}, {} });
}

void WebDisplayList::addRunsTo(WebTextRuns& runs) const
{
    for (const auto& item : m_items) {
        if (item.kind != Kind::Text)
            continue;
        // The words and the spaces between them cover the run.
        std::vector<std::pair<size_t, size_t>> pieces;
        // The end of the last piece given. For "ab cd" the pieces are 0 to 2, 2 to 3 and 3 to 5.
        // This relies on the words lying in byte order, as word() appends them and Reader demands.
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

// Where each item may show, found once: the clips each item is drawn in,
// and the items by the bands of the page they meet (an item taller than a
// few bands, which a page has few of, listed apart).
struct WebDisplayList::Index {
    static constexpr double kBand = 256;
    static constexpr int64_t kMostBands = 4;
    static constexpr uint32_t kNone = UINT32_MAX;
    // By item: the innermost clip it is drawn in (a clip's number), kNone
    // for none.
    std::vector<uint32_t> clipOf;
    // By clip: its item, the clip it lies in, and where anything it holds
    // may show (its box and those of the clips around it, a point wider
    // each way for pixels they cover in part).
    std::vector<uint32_t> clipItem, clipParent;
    std::vector<Rect> clipShows;
    // (band, item), in that order.
    std::vector<std::pair<int32_t, uint32_t>> banded;
    std::vector<uint32_t> tall;

    // Rounded down, so that -1 falls in band -1 and not in band 0. The clamp comes before the
    // conversion because a double outside the range of int32_t has no defined result; coordinates
    // that Reader accepts stay far inside it.
    static int32_t band(double y) { return int32_t(std::clamp(std::floor(y / kBand), -1e8, 1e8)); }
};

const WebDisplayList::Index& WebDisplayList::index() const
{
    if (m_index)
        return *m_index;
    auto made = std::make_shared<Index>();
    Index& index = *made;
    index.clipOf.resize(m_items.size(), Index::kNone);
    // The innermost clip begun and not yet ended at the item being looked at.
    uint32_t open = Index::kNone;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        // Set before a clip opens, so a clip's own entry names the clip around it and not itself.
        index.clipOf[i] = open;
        if (item.kind == Kind::Clip) {
            const uint32_t clip = uint32_t(index.clipItem.size());
            index.clipItem.push_back(uint32_t(i));
            index.clipParent.push_back(open);
            Rect shows = item.box.insetBy(-1, -1);
            // The enclosing clip's rectangle was already cut by those around it, so one test
            // against clipShows stands for the whole chain.
            index.clipShows.push_back(open == Index::kNone ? shows : shows.intersection(index.clipShows[open]));
            open = clip;
            continue;
        }
        if (item.kind == Kind::EndClip) {
            // An end without a beginning is passed over here: Reader refuses such a list, but
            // endClip() does not check.
            if (open != Index::kNone)
                open = index.clipParent[open];
            continue;
        }
        Rect shows = open == Index::kNone ? item.box : item.box.intersection(index.clipShows[open]);
        if (!item.box.intersects(shows))
            continue; // drawn nowhere
        // Bands are taken from the part that can show, not from the box: a page-high background
        // inside a short clip still lands in a few bands.
        const int32_t first = Index::band(shows.minY()), last = Index::band(shows.maxY());
        // Bands 2 to 5 give four entries; bands 2 to 6 make the item tall. So no item has more
        // than kMostBands entries.
        if (last - first >= Index::kMostBands) {
            index.tall.push_back(uint32_t(i));
            continue;
        }
        for (int32_t b = first; b <= last; ++b)
            index.banded.emplace_back(b, uint32_t(i));
    }
    // draw() searches by band with lower_bound, which needs this order.
    std::sort(index.banded.begin(), index.banded.end());
    m_index = std::move(made);
    return *m_index;
}

void WebDisplayList::setWalksEveryItemForTesting(bool walks) { g_walksEveryItem = walks; }

size_t WebDisplayList::draw(Canvas& canvas, WebTextRuns& runs, const Rect& drawn, const PictureSource& picture) const
{
    // Needed even when every item is walked, as the clips to set are read from it.
    const Index& index = this->index();
    const bool walk = g_walksEveryItem;
    const Rect area = walk ? drawn : drawn.intersection(canvas.clipBounds());
    if (area.isEmpty())
        return 0;
    // The items that may meet the area, in drawing order.
    std::vector<uint32_t> near;
    if (walk) {
        near.resize(m_items.size());
        std::iota(near.begin(), near.end(), 0u);
    } else {
        const int32_t first = Index::band(area.minY()), last = Index::band(area.maxY());
        // Item 0 makes the lowest pair of a band, so the search lands on the first entry of band
        // `first`, or of the next band that has any.
        for (auto it = std::lower_bound(index.banded.begin(), index.banded.end(), std::pair<int32_t, uint32_t>(first, 0));
             it != index.banded.end() && it->first <= last; ++it)
            near.push_back(it->second);
        // Tall items are candidates at each call; the box test in the loop drops those away from
        // the area.
        near.insert(near.end(), index.tall.begin(), index.tall.end());
    }
    // Counted before duplicates go: an item found in three bands counts three times.
    const size_t visited = near.size();
    // The bands yield items band by band, which could paint a later item under an earlier one.
    // Sorting by number restores the list's order and also brings the copies of one item together
    // for unique().
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());

    // A box or clip is cut to a little more than the area: the same pixels,
    // and no coordinate far past the surface (cairo keeps its own in 24 bits
    // of whole pixels: a clip of a page's height past them clipped nothing
    // or everything).
    const Rect reach = area.insetBy(-2, -2);
    Canvas::State outer(canvas);
    // The clips set on the canvas, outermost first.
    std::vector<uint32_t> applied, chain;
    // Each item that passes the tests costs one and each word drawn one more, so a run with ten
    // words in the area costs eleven.
    size_t budget = kMaxDrawnPerCall;
    // An area of 400 by 800 allows 32 times 320,000, or 10,240,000. An item is begun while
    // anything is left, so the last one may overrun.
    double pixels = kMaxOverdraw * area.width() * area.height();
    for (uint32_t i : near) {
        const Item& item = m_items[i];
        if (item.kind == Kind::Clip || item.kind == Kind::EndClip)
            continue; // set as what they hold is drawn
        const uint32_t clip = index.clipOf[i];
        // Comes before the budget is touched: items that only share a band with the area cost
        // nothing.
        if (!item.box.intersects(area) || (!walk && clip != Index::kNone && !index.clipShows[clip].intersects(area)))
            continue;
        if (budget == 0 || pixels <= 0)
            break;
        --budget;
        // The canvas keeps clips as a stack, so the step from one clip to another undoes only what
        // the two chains do not share. From 0, 1, 2 to 0, 3 it keeps 0, restores twice and saves
        // once.
        if (clip != (applied.empty() ? Index::kNone : applied.back())) {
            chain.clear();
            for (uint32_t c = clip; c != Index::kNone; c = index.clipParent[c])
                chain.push_back(c);
            std::reverse(chain.begin(), chain.end());
            size_t kept = 0;
            while (kept < applied.size() && kept < chain.size() && applied[kept] == chain[kept])
                ++kept;
            // Flushed before the clip changes, and below before each shape or picture, so that
            // words handed over earlier are painted under their own clip and in their own turn.
            runs.flush();
            for (; applied.size() > kept; applied.pop_back())
                canvas.restore();
            for (; kept < chain.size(); ++kept) {
                canvas.save();
                // Only the clip's own box is set, as the clips around it are already on the
                // canvas.
                canvas.clipToRect(m_items[index.clipItem[chain[kept]]].box.intersection(reach));
                applied.push_back(chain[kept]);
            }
        }
        // Shapes and pictures use up the pixel allowance, by the part inside the area. Text does
        // not; its words count against the budget.
        if (item.kind != Kind::Text) {
            runs.flush();
            const Rect painted = item.box.intersection(area);
            pixels -= painted.width() * painted.height();
        }
        switch (item.kind) {
        case Kind::Fill:
            canvas.fillRect(item.box.intersection(reach), item.color());
            break;
        case Kind::Ellipse:
            // Drawn with its whole box, since cutting the box as for a fill would change the
            // curve.
            canvas.fillEllipse(item.box, item.color());
            break;
        case Kind::Circle:
            canvas.strokeEllipse(item.box, item.color(), 1);
            break;
        case Kind::Text: {
            Font font = fontOf(item.fontSize, item.bold);
            const Color color = item.color();
            // A word's glyphs lie about from where it starts to where the
            // next one does; ink past that (a slanted letter, an accent)
            // stays within the font's size.
            const double reach = item.fontSize;
            for (size_t k = 0; k < item.words.size() && budget > 0; ++k) {
                const Word& w = item.words[k];
                // The larger of the two is taken because Reader checks the order of the words'
                // bytes but not of their places: the next word may start to the left of this one.
                const double end = std::max(w.x, k + 1 < item.words.size() ? item.words[k + 1].x : item.box.maxX());
                // At size 16, a word from 100 to 140 is left out once the area ends at 84 or
                // before, or begins at 156 or after.
                if (!walk && (w.x - reach >= area.maxX() || end + reach <= area.minX()))
                    continue;
                --budget;
                runs.draw(canvas.cairo(), std::string_view(item.text).substr(w.from, w.to - w.from), font,
                    { w.x, item.box.y() }, color);
            }
            break;
        }
        case Kind::Picture:
        case Kind::Pattern:
            // A picture that is not found draws nothing, but has already been charged to the
            // budget and the pixels.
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
    for (; !applied.empty(); applied.pop_back())
        canvas.restore();
    return visited;
}

// Values go by position, not by name: a fill is its kind, four box numbers and its colour, and an
// EndClip its kind alone. Reader::add() reads the same positions and checks the same lengths, so
// the two must change together.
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
            j.push_back(item.rgba);
            break;
        case Kind::Text: {
            j.push_back(item.rgba);
            j.push_back(item.fontSize);
            j.push_back(item.bold ? 1 : 0);
            j.push_back(item.text);
            platform::Json words = platform::Json::array();
            // Words are laid flat, three numbers each: "ab" at 10 and "cd" at 30 in one run give
            // 10, 0, 2, 30, 3, 5.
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

WebDisplayList::Reader::Reader() : m_list(std::make_unique<WebDisplayList>()) {}

// Moves strings out of `item` instead of copying them, so the caller's value is spent afterwards.
// Once an item is refused, each later call is refused too.
bool WebDisplayList::Reader::add(platform::Json& j)
{
    // Frees what was read so far at once; m_failed then keeps the other code from touching the
    // empty m_list.
    auto fail = [this] {
        m_failed = true;
        m_list.reset();
        return false;
    };
    if (m_failed)
        return false;
    if (m_list->m_items.size() >= kMaxItems || !j.is_array() || j.empty() || !j[0].is_string())
        return fail();
    const std::string& name = j[0].get_ref<const std::string&>();
    size_t kind = 0;
    // The place in kKindNames is taken as the Kind's value, so the enum, the names and kSizes must
    // keep one order.
    while (kind < std::size(kKindNames) && name != kKindNames[kind])
        ++kind;
    if (kind == std::size(kKindNames))
        return fail();
    Item item;
    item.kind = Kind(kind);
    // The kind, four box numbers and what the kind adds: for text five more (colour, size, bold,
    // text, words), which makes 10. With the exact length checked, the fixed positions used below
    // exist.
    static constexpr size_t kSizes[] = { 6, 6, 6, 10, 6, 6, 5, 1 };
    if (j.size() != kSizes[kind])
        return fail();
    if (item.kind != Kind::EndClip && !rectAt(j, 1, item.box))
        return fail();
    switch (item.kind) {
    case Kind::Fill:
    case Kind::Ellipse:
    case Kind::Circle:
        if (!colorAt(j, 5, item.rgba))
            return fail();
        break;
    case Kind::Text: {
        if (!colorAt(j, 5, item.rgba) || !number(j[6], item.fontSize, kMaxFontSize) || item.fontSize < 1
            || !j[7].is_number_integer() || !j[8].is_string() || !j[9].is_array() || j[9].size() % 3 != 0 || j[9].empty())
            return fail();
        item.bold = j[7].get<int64_t>() != 0;
        item.text = std::move(j[8].get_ref<std::string&>());
        // Bytes and words are totals over the whole list, so many small runs are refused as one
        // huge run would be.
        m_textBytes += item.text.size();
        const auto& words = j[9];
        m_words += words.size() / 3;
        if (item.text.size() > kMaxRunBytes || m_textBytes > kMaxTextBytes || m_words > kMaxWords
            || !platform::isValidUtf8(item.text))
            return fail();
        item.words.reserve(words.size() / 3);
        uint32_t at = 0;
        for (size_t i = 0; i < words.size(); i += 3) {
            Word w;
            auto first = count(words[i + 1]), last = count(words[i + 2]);
            if (!number(words[i], w.x) || !first || !last)
                return fail();
            uint64_t from = *first, to = *last;
            // In order, apart, within the run, each whole characters, and
            // no longer than a word is.
            if (from < at || to <= from || to > item.text.size() || to - from > kMaxWordBytes
                || !platform::isValidUtf8(std::string_view(item.text).substr(from, to - from)))
                return fail();
            // Nothing is lost in 32 bits, as `to` was checked against the text's size, itself
            // within kMaxRunBytes.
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
            return fail();
        item.text = std::move(j[5].get_ref<std::string&>());
        m_textBytes += item.text.size();
        if (m_textBytes > kMaxTextBytes)
            return fail();
        break;
    case Kind::Clip:
        // Counts the clips open now, not all clips: two side by side reach a depth of 1. Clips
        // still open when the list ends are accepted, since draw() restores what it has set
        // itself.
        if (++m_clips > kMaxClipDepth)
            return fail();
        break;
    case Kind::EndClip:
        if (m_clips == 0)
            return fail();
        --m_clips;
        break;
    }
    m_list->m_items.push_back(std::move(item));
    return true;
}

// Gives the list once: m_failed is set as it is moved out, so a later add() or finish() yields
// nothing.
std::optional<WebDisplayList> WebDisplayList::Reader::finish()
{
    if (m_failed)
        return std::nullopt;
    WebDisplayList list = std::move(*m_list);
    m_list.reset();
    m_failed = true;
    // Made here, off the main loop: the index, and the runs' words (for
    // the longest accepted runs some 100 ms of work).
    list.index();
    // Filled after the last item is in; an item added to the returned list would drop both these
    // runs and the index.
    list.m_runs = std::make_shared<WebTextRuns>();
    list.addRunsTo(*list.m_runs);
    return list;
}

std::optional<WebDisplayList> WebDisplayList::fromJson(const platform::Json& json)
{
    if (!json.is_array() || json.size() > kMaxItems)
        return std::nullopt;
    Reader reader;
    for (const auto& j : json) {
        // add() empties the strings of what it is given, so it gets a copy and the caller's JSON
        // stays whole.
        platform::Json item = j;
        if (!reader.add(item))
            return std::nullopt;
    }
    return reader.finish();
}

} // namespace ui
