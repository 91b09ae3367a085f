// The floor of a cold start on this machine, for ColdStartBench: a bare
// program that opens an SDL surface of the phone's pixel size, lays out one
// line of text with Pango in the app's font, draws it with cairo into the
// surface's pixels and writes them as a PNG; then it prints "first frame
// drawn", as zavo does when its first frame is drawn.
//
//   ColdStartFloor FILE.png
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ColdStartFloor FILE.png\n");
        return 2;
    }
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 750, 1334, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!pixels) {
        std::fprintf(stderr, "ColdStartFloor: %s\n", SDL_GetError());
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->pixels),
        CAIRO_FORMAT_ARGB32, pixels->w, pixels->h, pixels->pitch);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Sans CJK SC 30");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, "禾禾育儿 first frame", -1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, 20, 40);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);
    bool written = cairo_surface_write_to_png(surface, argv[1]) == CAIRO_STATUS_SUCCESS;
    pango_font_description_free(font);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    SDL_FreeSurface(pixels);
    if (!written) {
        std::fprintf(stderr, "ColdStartFloor: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("first frame drawn\n");
    std::fflush(stdout);
    return 0;
}
