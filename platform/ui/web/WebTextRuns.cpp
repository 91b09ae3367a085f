#include "platform/ui/web/WebTextRuns.h"

#include "platform/ui/text/PangoUnits.h"
#include "platform/ui/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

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

} // namespace

struct WebTextRuns::Run {
    std::string text;
    std::vector<std::pair<size_t, size_t>> pieces;
};

// One run shaped in one font: a Pango layout of a single line.
struct WebTextRuns::Shaped {
    PangoLayout* layout = nullptr;
    double baseline = 0;
    ~Shaped()
    {
        if (layout)
            g_object_unref(layout);
    }
};

WebTextRuns::WebTextRuns() = default;
WebTextRuns::~WebTextRuns() = default;

void WebTextRuns::addRun(std::string text, std::vector<std::pair<size_t, size_t>> pieces)
{
    auto run = std::make_unique<Run>();
    run->text = std::move(text);
    run->pieces = std::move(pieces);
    size_t index = m_runs.size();
    for (auto [start, end] : run->pieces)
        if (end > start && end <= run->text.size()) {
            std::string_view text = std::string_view(run->text).substr(start, end - start);
            if (m_sources.find(text) == m_sources.end())
                m_sources.emplace(std::string(text), Source { index, start, end });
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
    auto shaped = std::make_shared<Shaped>();
    shaped->layout = pango_layout_new(TextLayout::pangoContext());
    ++m_layoutCount;
    std::string text = run.text;
    flattenSeparators(text);
    pango_layout_set_font_description(shaped->layout, font.pangoDescription());
    pango_layout_set_text(shaped->layout, text.data(), static_cast<int>(text.size()));
    shaped->baseline = pangoPoints(pango_layout_get_baseline(shaped->layout));

    // Every glyph's advance goes to the piece its cluster begins in.
    std::vector<double> widths(run.pieces.size(), 0.0);
    PangoLayoutLine* line = pango_layout_get_line_readonly(shaped->layout, 0);
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            size_t byte = size_t(item->item->offset + item->glyphs->log_clusters[i]);
            auto it = std::upper_bound(run.pieces.begin(), run.pieces.end(), byte,
                [](size_t b, const std::pair<size_t, size_t>& p) { return b < p.first; });
            if (it == run.pieces.begin())
                continue;
            --it;
            if (byte < it->second)
                widths[size_t(it - run.pieces.begin())] += pangoPoints(item->glyphs->glyphs[i].geometry.width);
        }
    }
    for (size_t i = 0; i < run.pieces.size(); ++i) {
        auto [start, end] = run.pieces[i];
        if (end <= start || end > run.text.size())
            continue;
        std::string_view text = std::string_view(run.text).substr(start, end - start);
        if (in.pieces.find(text) == in.pieces.end())
            in.pieces.emplace(std::string(text), Piece { shaped, start, end, widths[i] });
    }
}

const WebTextRuns::Piece& WebTextRuns::piece(std::string_view text, const Font& font)
{
    InFont& in = inFont(font);
    if (auto it = in.pieces.find(text); it != in.pieces.end())
        return it->second;
    if (auto source = m_sources.find(text); source != m_sources.end()) {
        shape(*m_runs[source->second.run], in);
        if (auto it = in.pieces.find(text); it != in.pieces.end())
            return it->second;
    }
    // Not from a run: a run of its own.
    Run alone { std::string(text), { { 0, text.size() } } };
    shape(alone, in);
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
    PangoLayoutLine* line = pango_layout_get_line_readonly(p.shaped->layout, 0);
    if (!line)
        return;
    // The piece's glyphs, item by item, each drawn where it lies in the run
    // minus where the piece begins.
    struct Part {
        PangoFont* font;
        PangoGlyphString* glyphs;
        double x;
    };
    std::vector<Part> parts;
    double x = 0, left = INFINITY;
    for (GSList* l = line->runs; l; l = l->next) {
        auto* item = static_cast<PangoGlyphItem*>(l->data);
        PangoGlyphString* glyphs = nullptr;
        double partX = 0;
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            size_t byte = size_t(item->item->offset + item->glyphs->log_clusters[i]);
            const PangoGlyphInfo& info = item->glyphs->glyphs[i];
            if (byte >= p.start && byte < p.end) {
                if (!glyphs) {
                    glyphs = pango_glyph_string_new();
                    partX = x;
                }
                int n = glyphs->num_glyphs;
                pango_glyph_string_set_size(glyphs, n + 1);
                glyphs->glyphs[n] = info;
                glyphs->log_clusters[n] = item->glyphs->log_clusters[i];
                left = std::min(left, x);
            }
            x += pangoPoints(info.geometry.width);
        }
        if (glyphs)
            parts.push_back({ item->item->analysis.font, glyphs, partX });
    }
    cairo_save(cr);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    for (const Part& part : parts) {
        cairo_move_to(cr, topLeft.x + part.x - left, topLeft.y + p.shaped->baseline);
        pango_cairo_show_glyph_string(cr, part.font, part.glyphs);
        pango_glyph_string_free(part.glyphs);
    }
    cairo_restore(cr);
}

} // namespace ui
