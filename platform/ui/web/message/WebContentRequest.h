#pragma once
// ui::WebContentRequest: what the web view asks of its web-content process,
// typed as the answer (WebPageLayout) is, and written and read here only.
//   Page:   a page's bytes as they came (within the transfer bound; the
//           process reads and bounds them, HtmlLimiter), its address, the
//           bound of its text the app is configured with, and the viewport;
//           answered with the page's first layout, with its forms.
//   Layout: the viewport again and the sizes of pictures that arrived;
//           answered with the page laid out again.
// A message is its head (JSON: what is asked, the address, the viewport,
// the pictures' sizes) and then a page's bytes as they came. fromMessage()
// trusts nothing: a request of the wrong shape is none (the process then
// ends, and the web view tells a failed load).
#include "platform/foundation/Json.h"
#include "platform/ui/core/Geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

struct WebContentRequest {
    enum class Kind { Page, Layout };
    // Characters of a page's text kept by default; the configuration's
    // "limit_web_page_text" sets another bound.
    static constexpr size_t kDefaultMaxText = 100000;
    static constexpr const char* kMaxTextKey = "limit_web_page_text";
    // A viewport side or a picture's side past these is no request.
    static constexpr double kMaxViewportSide = 100000;
    static constexpr double kMaxPictureSide = 1e6;
    // Pictures one layout request may tell (a page asks at most
    // WebPageLayout::kMaxPictures in all).
    static constexpr size_t kMaxPicturesTold = 20'000;
    // The most a request's head (all but the page's bytes) may hold: the
    // addresses of the pictures told.
    static constexpr size_t kMaxHead = 64 * 1024 * 1024;

    Kind kind = Kind::Layout;
    double width = 0;
    double height = 0;
    // Page.
    std::string url;
    std::string html;
    size_t maxText = kDefaultMaxText;
    // Layout: each picture's address and the size it came in.
    std::vector<std::pair<std::string, Size>> pictures;

    static WebContentRequest page(std::string url, std::string html, size_t maxText, double width, double height);
    static WebContentRequest layout(double width, double height, std::vector<std::pair<std::string, Size>> pictures);
    // The bound of a page's text now (the configuration is read at each call).
    static size_t configuredMaxText();

    std::string toMessage() const;
    static std::optional<WebContentRequest> fromMessage(std::string_view message);
};

} // namespace ui
