#pragma once
// ui::WebFormControls: the widgets the web view puts over a page's form
// controls, one of a kind for each control (a text field, a text view, a
// box for ticking, a select's button with its arrow, a button), made,
// brought up to date with what the document holds, and placed on the box
// litehtml laid out for the control. A hidden input has no widget.
//
// The widgets report through Handlers: a text field's edits as they come,
// and a tap on any other widget; text widgets also get the view's
// delegates (limits, return key, focus).
#include "platform/ui/core/Geometry.h"
#include "platform/ui/web/message/WebFormControl.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class TextFieldDelegate;
class TextViewDelegate;
class View;

class WebFormControls {
public:
    struct Handlers {
        std::weak_ptr<TextFieldDelegate> fieldDelegate;
        std::weak_ptr<TextViewDelegate> textDelegate;
        // The text of control `index`'s field, after each edit.
        std::function<void(size_t index, const std::string& text)> textChanged;
        // A tap on control `index`'s box, select or button.
        std::function<void(size_t index)> tapped;
    };

    // The widget for `control` (the `index`-th of its page), null for a
    // hidden input. A button's caption is cut as a one-line label cuts its
    // text (ui::TextFit: as much of each end as `widest` points could
    // show), so that a caption of a hundred thousand characters, which
    // shows its two ends, is not laid out whole; `widest` is the widest
    // the page can place a control.
    static std::shared_ptr<View> make(const WebFormControl& control, size_t index, const Handlers& handlers,
        double widest);
    // Shows in `view` what the document holds for `control`.
    static void refresh(View& view, const WebFormControl& control);
    // Puts `view` on the control's box and rounds or arranges it by its kind.
    static void place(View& view, const WebFormControl& control, const Rect& frame);
};

} // namespace ui
