#pragma once
// ui::WebColor: a colour as a page writes it, read as CSS reads it today and
// written back in the forms the layout engine reads. The engine knows only
// "#rgb", "#rrggbb", "rgb(r, g, b)" and "rgba(r, g, b, a)" in numbers, and
// the older named colours; anything else (hsl(), "#c00a", "rgb(0 0 0 / 50%)",
// percentages, rebeccapurple, a misspelt name) it draws black, so a page
// written today would come out black with its text invisible.
//
// parse() reads a CSS colour: hex of three, four, six or eight digits;
// rgb()/rgba() and hsl()/hsla() with commas or with spaces and "/ alpha",
// numbers or percentages, hue in deg, grad, rad or turn (a bare number is
// degrees), alpha as a number or a percentage; hwb(); the named colours of
// CSS and its system colours (as a light page shows them); any case.
// "currentcolor" is a keyword, not a colour: nothing to parse here.
//
// parseLegacy() reads a colour attribute of old HTML (bgcolor, <font
// color>) by HTML's own rules, which make a colour of nearly anything
// ("ff0000", "chucknorris"); it fails only for an empty value or
// "transparent", where the attribute means nothing.
//
// engineText() is "#rrggbb" for an opaque colour and "rgba(r,g,b,a)" (no
// spaces: the engine splits some values at spaces) for one that is not.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class WebColor {
public:
    WebColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255);

    static std::optional<WebColor> parse(std::string_view text);
    static std::optional<WebColor> parseLegacy(std::string_view text);

    std::string engineText() const;
    // Whether the engine reads `text` (a colour parse() reads) as the same
    // colour: "#rgb", "#rrggbb" and the names it knows rightly. Such a
    // colour is left as the page wrote it.
    static bool engineReadsAsWritten(std::string_view text);

    uint8_t red() const { return m_red; }
    uint8_t green() const { return m_green; }
    uint8_t blue() const { return m_blue; }
    uint8_t alpha() const { return m_alpha; }

    bool operator==(const WebColor&) const = default;

private:
    uint8_t m_red;
    uint8_t m_green;
    uint8_t m_blue;
    uint8_t m_alpha;
};

} // namespace ui
