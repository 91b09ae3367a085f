#pragma once
// The web fuzz programs lay their pages out as the web view does: in a
// web-content process (one kept while it lasts, with the web view's limits
// but one second of CPU a page, eight under the sanitizers, within the
// programs' time limits, and no bound in all), its answer read back as the
// web view reads it (WebPageLayout::fromText) and made the shown page
// (WebPage). A page that passes the CPU limit is refused, as the web view
// refuses it (nothing to check; a new process takes the next page); one
// whose process ends any other way (it crashed, a sanitizer stopped it, its
// answer could not be read) is a finding, and so is a page the program
// spends longer on than its own limit: time the process's limit does not
// bound. The page is then drawn once, at half size, so drawing the display
// list is tried on whatever the page became.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/CompanionProgram.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/web/WebContentProcess.h"
#include "platform/ui/web/WebPage.h"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <optional>

namespace fuzzsupport {

// The page as the web view shows it; null when refused for its CPU.
// One try: the answer, or nothing with whether the CPU limit refused it.
inline std::optional<ui::WebPageLayout> askTheProcess(const std::string& html, const std::string& url, bool& byCpu)
{
    // The loop first: it outlives the process, whose worker posts to it.
    auto& loop = platform::RunLoop::main();
    static std::unique_ptr<ui::WebContentProcess> process;
    if (!process || process->failed()) {
        // Not beside the app: the program the build made.
        platform::CompanionProgram::setForTesting(ui::WebContentProcess::kProgramName, ZAVO_WEB_CONTENT_BUILT);
        auto limits = ui::WebContentProcess::limits();
        limits.cpuSecondsPerRequest = 1;
        limits.cpuSecondsInAll = 0;
        limits.answerSeconds = 600;
        ui::WebContentProcess::setLimitsForTesting(limits);
        process = ui::WebContentProcess::start();
        FUZZ_CHECK(process != nullptr);
    }
    std::optional<ui::WebPageLayout> answer;
    bool answered = false;
    process->send(ui::WebContentRequest::page(url, html, ui::WebContentRequest::kDefaultMaxText, 320, 480),
        [&](std::optional<ui::WebPageLayout> layout) {
            answer = std::move(layout);
            answered = true;
        });
    loop.runUntil([&] { return answered; }, 1200);
    FUZZ_CHECK(answered);
    byCpu = !answer && process->endedByCpuLimit();
    return answer;
}

inline std::unique_ptr<ui::WebPage> laidOutByTheProcess(const std::string& html, const std::string& url)
{
    bool byCpu = false;
    auto answer = askTheProcess(html, url, byCpu);
    // Any other end is a finding, one that comes only now and then too: a
    // page the engine lays out differently from run to run was one.
    if (!answer) {
        FUZZ_CHECK(byCpu);
        return nullptr;
    }
    FUZZ_CHECK(answer->forms.has_value());
    return std::make_unique<ui::WebPage>(std::move(*answer));
}

inline void drawAtHalfSize(ui::WebPage& page)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 160, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 0.5, 0.5);
    {
        ui::Canvas canvas(cr, 0.5);
        page.draw(canvas, { 0, 0, 320, 480 });
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Lays a limited page out through the process and draws what it became;
// a page refused for its CPU is left there, as the web view leaves it.
inline void layOutAndDraw(const std::string& limitedHtml, const std::string& url)
{
    auto page = laidOutByTheProcess(limitedHtml, url);
    if (!page)
        return;
    FUZZ_CHECK(std::isfinite(page->height()) && page->height() >= 0);
    drawAtHalfSize(*page);
}

} // namespace fuzzsupport
