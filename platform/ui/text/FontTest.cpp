#include "platform/ui/text/Font.h"

#include "platform/ui/text/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
namespace {

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// Lays `text` out in `font` and hands each run of glyphs to `visit`.
void forEachRun(const std::string& text, const Font& font, const std::function<void(const PangoLayoutRun&)>& visit)
{
    std::unique_ptr<PangoLayout, LayoutDeleter> layout(pango_layout_new(TextLayout::pangoContext()));
    pango_layout_set_font_description(layout.get(), font.pangoDescription());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
    do {
        if (PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter))
            visit(*run);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

// The characters of `text` that no installed face drew: Pango marks each
// glyph it found no face for (drawn as a box of hex digits).
std::vector<std::string> unknownGlyphs(const std::string& text, const Font& font)
{
    std::vector<std::string> unknown;
    forEachRun(text, font, [&](const PangoLayoutRun& run) {
        for (int i = 0; i < run.glyphs->num_glyphs; ++i) {
            if (run.glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
                int start = run.item->offset + run.glyphs->log_clusters[i];
                const char* at = text.data() + start;
                unknown.emplace_back(at, g_utf8_next_char(at) - at);
            }
        }
    });
    return unknown;
}

// What people type in names, posts and questions: every letter and emoji
// draws as itself, in the regular face and the bold one, at a row's size
// and a title's.
TEST(FontTest, EmojiAndEveryScriptPeopleTypeDrawAsThemselves)
{
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        { "a name in Thai, Lao, Arabic and a mother feeding", "น้ำใส ນ້ຳໃສ مَريم 👩🏽‍🍼" },
        { "a family joined into one emoji", "我们一家 👨‍👩‍👧‍👦" },
        { "skin tones, flags, keycaps and a heart", "👍🏿 🤱🏻 ✌🏽 🇨🇳 🏳️‍🌈 1️⃣ #️⃣ ❤️ ☺️ 🧑🏿‍🤝‍🧑🏻" },
        { "Thai", "ภาษาไทย สวัสดีค่ะ ที่นี่ กิ๊" },
        { "Lao", "ພາສາລາວ ສະບາຍດີ" },
        { "Arabic", "اللغة العربية مرحبا" },
        { "Hebrew with points", "שָׁלוֹם עברית" },
        { "Devanagari", "नमस्ते हिन्दी" },
        { "Bengali", "বাংলা ভাষা" },
        { "Tamil", "தமிழ் மொழி" },
        { "Korean", "안녕하세요 한국어" },
        { "Japanese", "日本語 ひらがな カタカナ" },
        { "Khmer", "ភាសាខ្មែរ" },
        { "Myanmar", "မြန်မာဘာသာ" },
        { "Greek, Cyrillic and Vietnamese", "Ελληνικά Русский Tiếng Việt" },
        { "Chinese with emoji between", "宝宝😂哈哈🎂生日快乐" },
    };
    const Font fonts[] = { Font::systemFontOfSize(14), Font::boldSystemFontOfSize(17) };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Font& font : fonts) {
            SCOPED_TRACE(font.fontName());
            EXPECT_EQ(unknownGlyphs(c.text, font), std::vector<std::string> {});
        }
    }
}

// The faces of the runs Pango laid `text` out in, each once, in order.
std::vector<std::string> facesDrawing(const std::string& text, const Font& font)
{
    std::vector<std::string> faces;
    forEachRun(text, font, [&](const PangoLayoutRun& run) {
        if (!run.item->analysis.font)
            return;
        PangoFontDescription* described = pango_font_describe(run.item->analysis.font);
        std::string family = pango_font_description_get_family(described);
        pango_font_description_free(described);
        if (std::find(faces.begin(), faces.end(), family) == faces.end())
            faces.push_back(family);
    });
    return faces;
}

// The scripts the app names a face for draw in that face, the one a phone
// has, whatever else is installed: a face left unnamed is found by the
// system's fallback (or not at all on another machine), so drawing alone
// does not tell.
TEST(FontTest, TheScriptsTheAppNamesDrawInTheFaceItNames)
{
    struct Case {
        const char* script;
        std::string text;
        const char* face;
    };
    const Case cases[] = {
        { "Chinese", "宝宝辅食怎么加", "Noto Sans CJK SC" },
        { "Korean", "안녕하세요 한국어", "Noto Sans CJK SC" },
        { "Japanese", "ひらがな カタカナ", "Noto Sans CJK SC" },
        { "Thai", "ภาษาไทย สวัสดีค่ะ", "Noto Sans Thai" },
        { "Lao", "ພາສາລາວ ສະບາຍດີ", "Noto Sans Lao" },
        { "Arabic", "اللغة العربية مرحبا", "Noto Naskh Arabic" },
        { "Hebrew", "שָׁלוֹם עברית", "Noto Sans Hebrew" },
        { "Devanagari", "नमस्ते हिन्दी", "Noto Sans Devanagari" },
    };
    for (const Font& font : { Font::systemFontOfSize(14), Font::boldSystemFontOfSize(17) }) {
        SCOPED_TRACE(font.fontName());
        const std::string named = pango_font_description_get_family(font.pangoDescription());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.script);
            EXPECT_NE(named.find(c.face), std::string::npos) << "the app names no face for it: " << named;
            EXPECT_EQ(facesDrawing(c.text, font), std::vector<std::string> { c.face });
        }
    }
}

// An emoji draws in its colours, not as a black outline, at the sizes rows
// and titles use and at the screen's scale.
TEST(FontTest, EmojiDrawInColour)
{
    for (double size : { 12.0, 15.0, 17.0 }) {
        SCOPED_TRACE(size);
        TextStyle style;
        style.font = Font::systemFontOfSize(size);
        TextLayout layout("👩🏽‍🍼🍎", style, { TextLayout::kUnbounded, TextLayout::kUnbounded });
        const int width = static_cast<int>(layout.size().width * 2) + 4;
        const int height = static_cast<int>(layout.size().height * 2) + 4;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, 2, 2);
        layout.draw(cr, { 1, 1 }, Color::black());
        cairo_surface_flush(surface);
        int coloured = 0;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
            for (int x = 0; x < width; ++x) {
                int r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
                if (std::max({ r, g, b }) - std::min({ r, g, b }) > 60)
                    ++coloured;
            }
        }
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // Drawn in the text's black, no pixel would stand out in colour.
        EXPECT_GT(coloured, width * height / 20);
    }
}

} // namespace
} // namespace ui
