#include "platform/ui/text/Font.h"

#include "platform/ui/text/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace ui {

namespace {
// The faces a phone has for what people type, in the order a character is
// looked for in them: Chinese, Latin, Greek, Cyrillic, Korean and Japanese
// in the CJK face, then the scripts it lacks. A script named nowhere here
// (Khmer, Myanmar, Ethiopic, ...) is found by fontconfig's fallback among
// the installed faces. Emoji are not named: Pango gives an emoji run to the
// colour emoji face itself, and naming it here would lend its wide blank to
// the spaces beside an emoji. The first face alone sets the metrics.
constexpr const char* kFamilies = "Noto Sans CJK SC,Noto Sans Thai,Noto Sans Lao,Noto Naskh Arabic,Noto Sans Hebrew,"
                                  "Noto Sans Devanagari";

struct FaceMapping {
    const char* name;
    bool bold;
};
// The app's typeface names and the names of the platform's own faces that
// code may ask for. Any other name falls back to the regular face.
constexpr FaceMapping kFaces[] = {
    { "HiraginoSansGB-W3", false },
    { "HiraginoSansGB-W6", true },
    { "System", false },
    { "System-Bold", true },
};

bool isBoldName(const std::string& name)
{
    for (const auto& f : kFaces)
        if (name == f.name)
            return f.bold;
    auto lower = name;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("bold") != std::string::npos || lower.find("-w6") != std::string::npos;
}

struct Metrics {
    double ascent, descent, height;
};

Metrics metricsFor(const Font& font)
{
    static std::mutex mutex;
    static std::map<std::pair<bool, double>, Metrics> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_pair(font.isBold(), font.pointSize());
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    PangoFontMetrics* m = pango_context_get_metrics(TextLayout::pangoContext(), font.pangoDescription(), nullptr);
    Metrics result { pango_font_metrics_get_ascent(m) / double(PANGO_SCALE), pango_font_metrics_get_descent(m) / double(PANGO_SCALE),
        pango_font_metrics_get_height(m) / double(PANGO_SCALE) };
    pango_font_metrics_unref(m);
    cache[key] = result;
    return result;
}
} // namespace

Font::Font() : Font("System", kFamilies, false, 17) {}

Font::Font(std::string name, std::string family, bool bold, double size)
    : m_name(std::move(name)), m_family(std::move(family)), m_bold(bold), m_size(size > 0 ? size : 17)
{
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, m_family.c_str());
    pango_font_description_set_weight(d, m_bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Absolute size: one point of ours is one unit of the layout's space.
    pango_font_description_set_absolute_size(d, m_size * PANGO_SCALE);
    m_description = std::shared_ptr<PangoFontDescription>(d, pango_font_description_free);
}

Font Font::fontWithName(const std::string& name, double size) { return Font(name, kFamilies, isBoldName(name), size); }
Font Font::systemFontOfSize(double size) { return Font("System", kFamilies, false, size); }
Font Font::boldSystemFontOfSize(double size) { return Font("System-Bold", kFamilies, true, size); }
Font Font::fontWithSize(double size) const { return Font(m_name, m_family, m_bold, size); }

double Font::ascender() const { return metricsFor(*this).ascent; }
double Font::descender() const { return metricsFor(*this).descent; }
double Font::lineHeight() const
{
    auto m = metricsFor(*this);
    return std::max(m.height, m.ascent + m.descent);
}
double Font::leading() const
{
    auto m = metricsFor(*this);
    return std::max(0.0, m.height - m.ascent - m.descent);
}

PangoFontDescription* Font::pangoDescription() const { return m_description.get(); }

} // namespace ui
