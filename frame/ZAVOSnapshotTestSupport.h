#pragma once
// Tests of screens and views drawn headless: a picture of a view tree and
// whether it shows anything.
#include "platform/ui/Image.h"
#include "platform/ui/ViewSnapshot.h"

#include <set>
#include <tuple>

namespace snapshottest {

// Distinct colours on a grid of samples every `step` pixels: 1 means blank.
inline size_t distinctColours(const ui::Image& image, int step = 4)
{
    std::set<std::tuple<int, int, int, int>> colours;
    for (int y = 0; y < image.pixelHeight(); y += step)
        for (int x = 0; x < image.pixelWidth(); x += step) {
            auto p = image.pixelAt(x, y);
            colours.insert({ p.r, p.g, p.b, p.a });
        }
    return colours.size();
}

// The view drawn at scale 2 over white, with what was drawn kept as a PNG
// under `pngPath` when given (to look at by hand).
inline std::shared_ptr<ui::Image> snapshot(ui::View& view, const std::string& pngPath = {})
{
    auto image = ui::snapshotView(view, 2, true);
    if (image && !pngPath.empty()) {
        std::string png = image->pngData();
        if (FILE* f = std::fopen(pngPath.c_str(), "wb")) {
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        }
    }
    return image;
}

} // namespace snapshottest
