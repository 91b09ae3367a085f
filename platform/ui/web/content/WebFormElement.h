#pragma once
// ui::WebFormElement: the box litehtml lays out for a form control the web
// view draws with its own widgets (an input, a textarea, a select). The
// page's style sheets give it its margins, border, padding and, when they
// say so, its width and height; otherwise it takes the size such a control
// has on a phone: a text input about twenty characters wide and one line
// high, a textarea its cols by its rows, a box for ticking, a button as
// wide as its caption, a select as wide as its longest option. It draws
// only its background and border: the widget over it shows the rest. A
// hidden input takes no room at all.
#include "platform/ui/web/content/WebBudgetedElement.h"

#include <litehtml/litehtml.h>

#include <string>

namespace ui {

class WebFormElement final : public WebBudgetedElement<litehtml::html_tag> {
public:
    WebFormElement(WebMatchBudget& budget, const std::shared_ptr<litehtml::document>& document);

    bool is_replaced() const override { return true; }
    int line_height() const override { return height(); }
    int render(int x, int y, int max_width, bool second_pass = false) override;
    void parse_styles(bool is_reparse = false) override;
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;

    // The input's type in lower case; "textarea", "select" for those.
    std::string controlType() const;
    // The caption of a button input, as the page gives it or by default.
    std::string buttonCaption() const;

private:
    litehtml::size intrinsicSize();
};

} // namespace ui
