// Answers of the web-content process: any bytes read as the web view reads
// an answer (WebPageLayout::fromText: the display list item by item, within
// its bounds), and an answer read made the shown page (WebPage), probed for
// links, labels and controls as taps would, given its pictures and drawn at
// the top, in the middle and at the end of the page. The seeds are the
// answers of sample pages of the service stand-in.
//
// scripts/fuzz runs it with a time limit of ten seconds and a largest
// allocation of 256 MB per input: any answer the app accepts must be cheap
// to read, hold and draw.
//
// Holds: an answer read as text is read the same when parsed whole
// (WebPageLayout::fromJson); written back and read again it is the same
// answer; it holds no more than the display list's bounds; sizes are
// finite and not negative; a label's control is one of the page's;
// drawing an area looks at no more items than the list holds.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/message/WebPageLayout.h"

#include <cairo.h>

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRoot();
    return 0;
}

namespace {

void checkList(const ui::WebDisplayList& list)
{
    size_t words = 0, bytes = 0;
    for (const auto& item : list.items()) {
        FUZZ_CHECK(item.text.size() <= ui::WebDisplayList::kMaxRunBytes || item.kind != ui::WebDisplayList::Kind::Text);
        words += item.words.size();
        bytes += item.text.size();
    }
    FUZZ_CHECK(list.items().size() <= ui::WebDisplayList::kMaxItems);
    FUZZ_CHECK(words <= ui::WebDisplayList::kMaxWords && bytes <= ui::WebDisplayList::kMaxTextBytes);
}

void drawAt(ui::WebPage& page, double top)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 0.5, 0.5);
    cairo_translate(cr, 0, -top);
    {
        ui::Canvas canvas(cr, 0.5);
        page.draw(canvas, { 0, top, 320, 480 });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzzsupport::bytes(data, size);
    auto layout = ui::WebPageLayout::fromText(text);
    if (!layout)
        return 0;
    auto whole = platform::parseJson(text);
    FUZZ_CHECK(whole.has_value());
    auto readWhole = ui::WebPageLayout::fromJson(*whole);
    FUZZ_CHECK(readWhole.has_value());
    const platform::Json written = layout->toJson();
    FUZZ_CHECK(readWhole->toJson() == written);
    auto again = ui::WebPageLayout::fromText(written.dump());
    FUZZ_CHECK(again.has_value() && again->toJson() == written);
    checkList(layout->display);
    FUZZ_CHECK(std::isfinite(layout->width) && layout->width >= 0 && std::isfinite(layout->height) && layout->height >= 0);
    const bool hasForms = layout->forms.has_value();

    ui::WebPage page(std::move(*layout));
    if (hasForms)
        FUZZ_CHECK(page.controls().size() <= ui::WebPageLayout::kMaxControls);
    for (const auto& url : page.takeNewPictures())
        page.setImage(url, ui::Image::imageWithColor(0.2, 0.4, 0.6, 1, { 4, 4 }));
    const double height = std::min(page.height(), ui::WebDisplayList::kMaxCoordinate);
    for (double top : { 0.0, std::floor(height / 2), std::max(0.0, height - 480) })
        drawAt(page, top);
    for (double y = 4; y < std::min(height, 480.0); y += 37)
        for (double x = 4; x < 320; x += 53) {
            (void)page.linkAt({ x, y });
            if (auto control = page.labelTargetAt({ x, y }))
                FUZZ_CHECK(*control < page.controls().size());
        }
    for (size_t i = 0; i < page.controls().size(); ++i)
        (void)page.frameOfControl(i);
    return 0;
}
