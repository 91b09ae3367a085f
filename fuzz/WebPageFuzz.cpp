// Web pages: any bytes read as the HTML of a page at a fixed address,
// bounded as the web view bounds a page, laid out at a phone's width, drawn,
// and probed for links as taps would. Inputs go up to the page size limit,
// the seeds include deeply nested pages.
//
// Holds: the bounded page is no longer than the limit nor than the page;
// the layout has a finite, non-negative size; every picture the page
// asks for is an http or https address (never a file, a script or another
// scheme); a link found under a point is an address with a scheme; drawing
// and probing never fail.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Url.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/web/HtmlLimiter.h"
#include "platform/ui/web/WebDocument.h"

#include <cairo.h>

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string html(fuzzsupport::bytes(data, size));
    auto limited = ui::HtmlLimiter::limit(html);
    FUZZ_CHECK(limited.html.size() <= ui::HtmlLimiter::kMaxBytes && limited.html.size() <= html.size());
    std::vector<std::string> asked;
    ui::WebDocument page(limited.html, "http://page.example/dir/index.html", [&](const std::string& url) { asked.push_back(url); });
    double height = page.layout(320, 480);
    FUZZ_CHECK(std::isfinite(height) && height >= 0);
    FUZZ_CHECK(std::isfinite(page.width()) && page.width() >= 0);
    for (const auto& url : asked) {
        platform::Url parsed(url);
        FUZZ_CHECK(parsed.isValid());
        FUZZ_CHECK(parsed.scheme() == "http" || parsed.scheme() == "https");
    }

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 0.5, 0.5);
    {
        ui::Canvas canvas(cr, 0.5);
        page.draw(canvas, { 0, 0, 320, 480 });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);

    for (double y = 4; y < std::min(height, 480.0); y += 37) {
        for (double x = 4; x < 320; x += 53) {
            if (auto link = page.linkAt({ x, y })) {
                platform::Url parsed(*link);
                FUZZ_CHECK(parsed.isValid() && !parsed.scheme().empty());
            }
        }
    }
    return 0;
}
