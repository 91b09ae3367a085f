#include "platform/ui/web/WebTextRuns.h"

#include "platform/ui/text/PangoUnits.h"
#include "platform/ui/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace ui {

namespace {

// Separators that would start a new line in Pango become spaces of the same
// length, so that a run stays one line and byte offsets stay put.
void flattenSeparators(std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v')
            text[i] = ' ';
        else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) // U+0085
            text[i] = text[i + 1] = ' ';
        else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xa8 || static_cast<unsigned char>(text[i + 2]) == 0xa9)) // U+2028, U+2029
            text[i] = text[i + 1] = text[i + 2] = ' ';
    }
}

bool isSpace(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; });
}

} // namespace

struct WebTextRuns::Run {
    std::string text;
    std::vector<std::pair<size_t, size_t>> pieces;
};

// One run shaped in one font as a single line: its items, shaped, in the
// order they stand on the line.
struct WebTextRuns::Shaped {
    std::vector<PangoGlyphItem*> items;
    double baseline = 0;
    // The glyph spans of the run's pieces, piece by piece.
    std::vector<GlyphSpan> spans;
    ~Shaped()
    {
        for (PangoGlyphItem* item : items)
            pango_glyph_item_free(item);
    }
};

struct WebTextRuns::Pending {
    cairo_t* cr = nullptr;
    cairo_scaled_font_t* font = nullptr;
    Color color;
    double baseline = 0;
    std::vector<cairo_glyph_t> glyphs;
};

WebTextRuns::WebTextRuns() : m_pending(std::make_unique<Pending>()) {}
WebTextRuns::~WebTextRuns()
{
    // Words never flushed are not drawn; their context and font let go.
    m_pending->glyphs.clear();
    flush();
}

void WebTextRuns::flush()
{
    Pending& p = *m_pending;
    if (p.cr && !p.glyphs.empty()) {
        cairo_save(p.cr);
        cairo_set_source_rgba(p.cr, p.color.r, p.color.g, p.color.b, p.color.a);
        cairo_set_scaled_font(p.cr, p.font);
        cairo_show_glyphs(p.cr, p.glyphs.data(), static_cast<int>(p.glyphs.size()));
        cairo_restore(p.cr);
    }
    p.glyphs.clear();
    if (p.cr)
        cairo_destroy(p.cr);
    if (p.font)
        cairo_scaled_font_destroy(p.font);
    p.cr = nullptr;
    p.font = nullptr;
}

void WebTextRuns::addRun(std::string text, std::vector<std::pair<size_t, size_t>> pieces)
{
    auto run = std::make_unique<Run>();
    run->text = std::move(text);
    run->pieces = std::move(pieces);
    size_t index = m_runs.size();
    for (auto [start, end] : run->pieces)
        if (end > start && end <= run->text.size()) {
            std::string_view text = std::string_view(run->text).substr(start, end - start);
            m_sources.try_emplace(text, Source { index, start, end });
        }
    m_runs.push_back(std::move(run));
}

WebTextRuns::InFont& WebTextRuns::inFont(const Font& font)
{
    for (auto& in : m_fonts)
        if (in->font == font)
            return *in;
    m_fonts.push_back(std::make_unique<InFont>());
    m_fonts.back()->font = font;
    return *m_fonts.back();
}

void WebTextRuns::shape(const Run& run, InFont& in)
{
    const Font& font = in.font;
    in.shaped.push_back(std::make_unique<Shaped>());
    Shaped* shaped = in.shaped.back().get();
    ++m_layoutCount;
    std::string text = run.text;
    flattenSeparators(text);
    // The line a Pango layout without a width makes of the text, without
    // the layout's line-break analysis, which a line never broken does not
    // need: the text itemised in the layout's direction (its first strong
    // character's, else the context's) and font, each item shaped, the
    // items put in visual order.
    PangoContext* context = TextLayout::pangoContext();
    const int length = static_cast<int>(text.size());
    // The layout's own way to find it, deprecated for callers only.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    PangoDirection direction = pango_find_base_dir(text.data(), length);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (direction == PANGO_DIRECTION_NEUTRAL)
        direction = pango_context_get_base_dir(context);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font.pangoDescription()));
    GList* logical = pango_itemize_with_base_dir(context, direction, text.data(), 0, length, attributes, nullptr);
    pango_attr_list_unref(attributes);
    GList* visual = pango_reorder_items(logical);
    g_list_free(logical);
    const PangoShapeFlags flags = pango_context_get_round_glyph_positions(context) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
    int ascent = 0;
    for (GList* l = visual; l; l = l->next) {
        auto* item = static_cast<PangoItem*>(l->data);
        PangoGlyphItem* shapedItem = g_slice_new0(PangoGlyphItem);
        shapedItem->item = item;
        shapedItem->glyphs = pango_glyph_string_new();
        pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), length, &item->analysis,
            shapedItem->glyphs, flags);
        PangoRectangle extents;
        pango_glyph_string_extents(shapedItem->glyphs, item->analysis.font, nullptr, &extents);
        ascent = std::max(ascent, -extents.y);
        shaped->items.push_back(shapedItem);
    }
    g_list_free(visual);
    shaped->baseline = pangoPoints(ascent);

    // Every glyph's advance goes to the piece its cluster begins in, and
    // the glyph joins that piece's spans (the last one when it follows it).
    std::vector<double> widths(run.pieces.size(), 0.0);
    std::vector<std::pair<size_t, GlyphSpan>> found; // piece, span; in glyph order
    double x = 0;
    for (size_t itemIndex = 0; itemIndex < shaped->items.size(); ++itemIndex) {
        PangoGlyphItem* item = shaped->items[itemIndex];
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            double advance = pangoPoints(item->glyphs->glyphs[i].geometry.width);
            size_t byte = size_t(item->item->offset + item->glyphs->log_clusters[i]);
            auto it = std::upper_bound(run.pieces.begin(), run.pieces.end(), byte,
                [](size_t b, const std::pair<size_t, size_t>& p) { return b < p.first; });
            if (it != run.pieces.begin() && byte < std::prev(it)->second) {
                size_t k = size_t(std::prev(it) - run.pieces.begin());
                widths[k] += advance;
                // A glyph right after the piece's last one (nothing lies
                // between them, so that span is the last one found).
                GlyphSpan* last = found.empty() ? nullptr : &found.back().second;
                if (last && found.back().first == k && last->item == itemIndex && last->first + last->count == i)
                    ++last->count;
                else
                    found.push_back({ k, { itemIndex, i, 1, x } });
            }
            x += advance;
        }
    }
    // The spans gathered piece by piece, each piece's in glyph order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<size_t, size_t>> spanRanges(run.pieces.size(), { 0, 0 });
    shaped->spans.reserve(found.size());
    for (const auto& [k, span] : found) {
        if (spanRanges[k].second == 0)
            spanRanges[k].first = shaped->spans.size();
        ++spanRanges[k].second;
        shaped->spans.push_back(span);
    }
    for (size_t i = 0; i < run.pieces.size(); ++i) {
        auto [start, end] = run.pieces[i];
        if (end <= start || end > run.text.size())
            continue;
        std::string_view text = std::string_view(run.text).substr(start, end - start);
        if (in.pieces.find(text) == in.pieces.end())
            in.pieces.emplace(text, Piece { shaped, start, end, widths[i], spanRanges[i].first, spanRanges[i].second });
    }
}

const WebTextRuns::Piece& WebTextRuns::piece(std::string_view text, const Font& font)
{
    InFont& in = inFont(font);
    if (auto it = in.pieces.find(text); it != in.pieces.end())
        return it->second;
    // A space is as wide in any run, and the first run that holds one may
    // be a long one never drawn in this font (a page's style sheet, whose
    // text litehtml splits like any other): measured on its own.
    auto source = isSpace(text) ? m_sources.end() : m_sources.find(text);
    if (source != m_sources.end()) {
        shape(*m_runs[source->second.run], in);
        if (auto it = in.pieces.find(text); it != in.pieces.end())
            return it->second;
    }
    // Not from a run: a run of its own, kept for its text.
    auto alone = std::make_unique<Run>();
    alone->text = std::string(text);
    alone->pieces = { { 0, text.size() } };
    shape(*alone, in);
    m_alone.push_back(std::move(alone));
    return in.pieces.find(text)->second;
}

double WebTextRuns::width(std::string_view text, const Font& font)
{
    if (text.empty())
        return 0;
    return piece(text, font).width;
}

void WebTextRuns::draw(cairo_t* cr, std::string_view text, const Font& font, Point topLeft, const Color& color)
{
    if (text.empty())
        return;
    const Piece& p = piece(text, font);
    // The piece's glyphs, span by span, each drawn where it lies in the run
    // minus where the piece begins; a span is a window on its item's glyphs.
    const GlyphSpan* spans = p.shaped->spans.data() + p.firstSpan;
    const GlyphSpan* spansEnd = spans + p.spanCount;
    double left = INFINITY;
    for (const GlyphSpan* span = spans; span != spansEnd; ++span)
        left = std::min(left, span->x);
    for (const GlyphSpan& span : std::span(spans, spansEnd)) {
        if (span.item >= p.shaped->items.size())
            break;
        PangoGlyphItem* item = p.shaped->items[span.item];
        if (span.first + span.count > item->glyphs->num_glyphs)
            continue;
        const PangoGlyphInfo* infos = item->glyphs->glyphs + span.first;
        double baseX = topLeft.x + span.x - left, baseY = topLeft.y + p.shaped->baseline;
        // Glyphs cairo draws as they are, placed as Pango's renderer places
        // them; a missing glyph (drawn as a box) goes through Pango.
        bool plain = PANGO_IS_CAIRO_FONT(item->item->analysis.font);
        for (int i = 0; plain && i < span.count; ++i)
            plain = !(infos[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        cairo_scaled_font_t* scaled = plain ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->item->analysis.font)) : nullptr;
        if (scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
            Pending& pending = *m_pending;
            // One call per line: cairo composites the glyphs of a call
            // through a mask as large as their bounds once they overlap
            // that box, which words of several lines always do.
            if (pending.cr != cr || pending.font != scaled || !(pending.color == color)
                || (!pending.glyphs.empty() && pending.baseline != baseY)) {
                flush();
                // Held until the words are drawn, so that a context let go
                // before a flush is never drawn on after it is freed.
                pending.cr = cairo_reference(cr);
                pending.font = cairo_scaled_font_reference(scaled);
                pending.color = color;
            }
            pending.baseline = baseY;
            double gx = 0;
            for (int i = 0; i < span.count; ++i) {
                if (infos[i].glyph != PANGO_GLYPH_EMPTY)
                    pending.glyphs.push_back({ infos[i].glyph, baseX + pangoPoints(gx + infos[i].geometry.x_offset),
                        baseY + pangoPoints(infos[i].geometry.y_offset) });
                gx += infos[i].geometry.width;
            }
            continue;
        }
        flush();
        PangoGlyphString window {};
        window.num_glyphs = span.count;
        window.glyphs = item->glyphs->glyphs + span.first;
        window.log_clusters = item->glyphs->log_clusters + span.first;
        cairo_save(cr);
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        cairo_move_to(cr, baseX, baseY);
        pango_cairo_show_glyph_string(cr, item->item->analysis.font, &window);
        cairo_restore(cr);
    }
}

} // namespace ui
