#pragma once
// ui::WebContentFaces: every face a web page's text may be drawn in, loaded
// and held open by the web-content process before its sandbox closes.
//
// A page's text is set in the system font, regular or bold (WebDocument),
// and falls back, character by character, to any face fontconfig lists for
// it: which one depends on the script, so a page in a script seen for the
// first time would load a face late. Inside the sandbox nothing may be
// opened, so every face of both fontsets is loaded first: its shaping data
// (HarfBuzz, kept by Pango's font map) and its FreeType face (cairo's), the
// latter locked for the process's life, since cairo closes faces beyond its
// few open ones and would open the file again for the next size.
#include <cstddef>

namespace ui {

class WebContentFaces {
public:
    // Loads and holds every face; answers how many fonts were loaded.
    static size_t holdAll();
};

} // namespace ui
