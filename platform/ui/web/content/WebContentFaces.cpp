#include "platform/ui/web/content/WebContentFaces.h"

#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <cairo-ft.h>
#include <pango/pangocairo.h>

#include <vector>

namespace ui {

namespace {

// Held until the process ends: the fonts keep their faces locked open.
std::vector<PangoFont*>& held()
{
    static auto* fonts = new std::vector<PangoFont*>;
    return *fonts;
}

gboolean hold(PangoFontset*, PangoFont* font, gpointer)
{
    // The shaping face is opened and kept by the font map; the drawing
    // face is opened by cairo and kept while it is locked.
    pango_font_get_hb_font(font);
    if (PANGO_IS_CAIRO_FONT(font)) {
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        if (scaled && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS)
            cairo_ft_scaled_font_lock_face(scaled);
    }
    held().push_back(PANGO_FONT(g_object_ref(font)));
    return FALSE;
}

} // namespace

size_t WebContentFaces::holdAll()
{
    const size_t before = held().size();
    PangoContext* context = TextLayout::pangoContext();
    PangoFontMap* map = pango_context_get_font_map(context);
    for (const Font& font : { Font::systemFontOfSize(16), Font::boldSystemFontOfSize(16) }) {
        PangoFontset* set = pango_font_map_load_fontset(map, context, font.pangoDescription(), nullptr);
        if (!set)
            continue;
        pango_fontset_foreach(set, hold, nullptr);
        g_object_unref(set);
    }
    return held().size() - before;
}

} // namespace ui
