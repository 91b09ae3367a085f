/*
 * Gives a form control's box its size and place in the litehtml layout, and paints its background
 * and border. The control's type, read from the tag and the type attribute, steers the rest:
 * parse_styles takes a hidden control out of the layout, and intrinsicSize picks the formula for
 * its size. render falls back on that size where the style sheet names none, then keeps the width
 * within the line. The formulas build on the element's font size, so styles must be parsed before
 * render.
 */
#include "platform/ui/web/content/WebFormElement.h"

#include "platform/ui/web/content/WebAttributeKeyword.h"

#include <litehtml/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ui {

namespace {

// A count attribute (size, cols, rows) within sensible bounds, else the default.
int countAttribute(const char* text, int fallback, int most)
{
    if (!text)
        return fallback;
    long value = std::strtol(text, nullptr, 10);
    // Text without leading digits reads as 0, so "abc", "0" and "-3" give the default, while
    // "12px" counts as 12. The bound is applied as a long, before the narrowing to int: 5000 with
    // a bound of 1000 gives 1000.
    return value >= 1 ? int(std::min<long>(value, most)) : fallback;
}

} // namespace

WebFormElement::WebFormElement(WebMatchBudget& budget, const std::shared_ptr<litehtml::document>& document)
    : WebBudgetedElement<litehtml::html_tag>(budget, document)
{
}

std::string WebFormElement::controlType() const
{
    std::string tag = webAttributeKeyword(get_tagName());
    if (tag != "input")
        return tag;
    std::string type = webAttributeKeyword(get_attr("type"));
    return type.empty() ? std::string("text") : type;
}

std::string WebFormElement::buttonCaption() const
{
    // A value that is present but empty is still the caption; only a missing attribute leads to
    // the default.
    if (const char* value = get_attr("value"))
        return value;
    return controlType() == "submit" ? "提交" : "";
}

void WebFormElement::parse_styles(bool is_reparse)
{
    // The base call sets the display the style sheet asks for, so the override has to come after
    // it, or a page's rule could show a hidden input.
    litehtml::html_tag::parse_styles(is_reparse);
    if (controlType() == "hidden")
        m_display = litehtml::display_none;
}

litehtml::size WebFormElement::intrinsicSize()
{
    const std::string type = controlType();
    const int font = std::max(1, get_font_size());
    // With a font of 16 a line is 20 high and a character 8.8 wide: size="7" gives 61.6, rounded
    // up to 62, and a textarea of two rows is 40 high.
    const int line = int(std::ceil(font * 1.25));
    const double character = font * 0.55; // an average character of the font
    litehtml::size size;
    if (type == "checkbox" || type == "radio") {
        size.width = size.height = std::max(12, int(std::round(font * 0.9)));
    } else if (type == "textarea") {
        size.width = int(std::ceil(countAttribute(get_attr("cols"), 20, 1000) * character));
        size.height = countAttribute(get_attr("rows"), 2, 1000) * line;
    } else if (type == "submit" || type == "button" || type == "reset") {
        auto* container = get_document()->container();
        std::string caption = buttonCaption();
        // The extra font size leaves space around the text; with an empty caption and a font of 16
        // the line height wins, 20 over 16.
        size.width = std::max(line, container->text_width(caption.c_str(), get_font()) + font);
        size.height = line;
    } else if (type == "select") {
        auto* container = get_document()->container();
        int widest = 0;
        for (auto& option : const_cast<WebFormElement*>(this)->select_all("option")) {
            std::string text;
            option->get_text(text);
            widest = std::max(widest, container->text_width(text.c_str(), get_font()));
        }
        size.width = widest + font + 8; // room for the arrow
        size.height = line;
    } else {
        size.width = int(std::ceil(countAttribute(get_attr("size"), 20, 1000) * character));
        size.height = line;
    }
    return size;
}

int WebFormElement::render(int x, int y, int max_width, bool)
{
    const int parentWidth = max_width;
    // Resolves margins, borders and padding against the parent's width; the content margins read
    // below depend on it.
    calc_outlines(parentWidth);
    m_pos.move_to(x, y);
    litehtml::size intrinsic = intrinsicSize();
    m_pos.width = m_css_width.is_predefined() ? intrinsic.width : m_css_width.calc_percent(parentWidth);
    int height = 0;
    m_pos.height = !m_css_height.is_predefined() && get_predefined_height(height) ? height : intrinsic.height;
    if (!m_css_max_width.is_predefined())
        m_pos.width = std::min(m_pos.width, m_css_max_width.calc_percent(parentWidth));
    // A control never reaches past the line it sits in.
    const int room = max_width - content_margins_left() - content_margins_right();
    // Margins wider than the line make the room negative, hence the floor of 0. A width of 400 in
    // a line of 320 with 10 taken on each side becomes 300.
    m_pos.width = std::max(0, std::min(m_pos.width, room));
    m_pos.height = std::max(0, m_pos.height);
    // Auto margins share out what the final width leaves, so this follows the clamping and
    // precedes the shift of the position from the outer edge to the content.
    calc_auto_margins(parentWidth);
    m_pos.x += content_margins_left();
    m_pos.y += content_margins_top();
    return m_pos.width + content_margins_left() + content_margins_right();
}

void WebFormElement::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip)
{
    draw_background(hdc, x, y, clip);
}

} // namespace ui
