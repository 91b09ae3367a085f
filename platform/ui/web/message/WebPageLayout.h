#pragma once
// ui::WebPageLayout: one layout of a page as the web-content process hands
// it back to the web view: what to draw (WebDisplayList), the page's size,
// where its links, labels and form controls lie, the pictures it asked
// for, its title, and (with the first layout) its forms. The web view draws
// it, hit-tests taps against it and puts its widgets in its boxes
// (WebPage); it never lays a page out itself.
//
// fromJson() trusts nothing it reads (it comes from a process that ran a
// page from anyone): a value of the wrong kind or out of its bounds makes
// the whole answer refused, and the web view tells the load as failed.
// fromText() reads the answer's text so: the display list item by item as
// the text is parsed (never the whole list as JSON values), everything else
// within kMaxOtherValues values and kMaxOtherTextBytes of strings, and the
// text itself at most kMaxAnswerBytes long.
#include "platform/foundation/Json.h"
#include "platform/ui/core/Geometry.h"
#include "platform/ui/web/message/WebDisplayList.h"
#include "platform/ui/web/message/WebForms.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct WebPageLayout {
    // A link or a label: its boxes, in page coordinates (a link over two
    // lines has a box on each).
    struct Area {
        std::vector<Rect> boxes;
        Rect frame;                     // where it starts (a link's first box)
        std::optional<std::string> url; // a link's address, resolved (none: an <a> with no href)
        int target = -1;                // a label's control
    };
    static constexpr size_t kMaxAreas = 20'000;
    static constexpr size_t kMaxBoxes = 1'000'000;
    static constexpr size_t kMaxControls = 1'000;
    static constexpr size_t kMaxPictures = 20'000;
    static constexpr size_t kMaxAnswerBytes = 32 * 1024 * 1024;
    static constexpr size_t kMaxOtherValues = 500'000;
    static constexpr size_t kMaxOtherTextBytes = 4 * 1024 * 1024;

    std::string title;
    double width = 0;
    double height = 0;
    // Styling passed the selector budget (WebMatchBudget): the page is not
    // to be shown.
    bool overBudget = false;
    WebDisplayList display;
    std::vector<Area> links;  // in page order
    std::vector<Area> labels; // in page order
    std::vector<std::optional<Rect>> controlFrames; // by control; none for one not shown
    std::vector<std::string> pictures;              // every address the page asked for so far
    // Of those, the pictures whose every box the page sized itself (an
    // <img> given its width and height): their arrival changes no layout,
    // only what is drawn in their boxes.
    std::vector<std::string> sizedPictures;
    // The process spent its CPU for pictures: it lays the page out for
    // them no more, and later pictures show in the boxes they have.
    bool picturesSettled = false;
    std::optional<WebForms> forms;                  // with the first layout of a page
    // How the process's page reader bounded the page (with the first
    // layout), for the app's log.
    struct Bounded {
        bool cut = false;      // past its bytes
        bool elements = false; // ended at its elements or form controls
        bool text = false;     // ended at its text
        size_t flattened = 0;  // elements nested too deep, flattened
    };
    Bounded bounded;

    platform::Json toJson() const;
    static std::optional<WebPageLayout> fromJson(const platform::Json& json);
    // `cancel` set stops the reading early (nothing).
    static std::optional<WebPageLayout> fromText(std::string_view text, const std::atomic<bool>* cancel = nullptr);

private:
    // All but the display list.
    static std::optional<WebPageLayout> withDisplay(const platform::Json& json, WebDisplayList display);
};

} // namespace ui
