/*
 * Reads colours from CSS text and from old HTML attributes, and writes them in a form the litehtml
 * engine reads back to the same bytes. parse() sends its text to hex(), named() or function();
 * function() has arguments() split the inside and number() read each piece, then brings the
 * channels to 0 to 1 before rounding them to bytes. parseLegacy() shares the names and the short
 * hex form, but turns other text into some colour instead of failing. In the CSS path a
 * std::nullopt from any step means that the whole text is no colour.
 */
#include "platform/ui/web/content/WebColor.h"

#include "platform/ui/web/content/CssText.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <vector>

namespace ui {

// Named, not anonymous: the unity build puts this file beside others.
namespace webcolor {

// One table entry: `name` must be in lower case, since named() lowers the text before it searches,
// and `rgb` is 0xRRGGBB with no alpha.
struct Named {
    std::string_view name;
    uint32_t rgb;
};

// CSS's named colours, then its system colours as a light page shows them;
// sorted by name for the search.
constexpr Named kNamed[] {
    { "accentcolor", 0x0075ff }, { "accentcolortext", 0xffffff }, { "activetext", 0xff0000 },
    { "aliceblue", 0xf0f8ff }, { "antiquewhite", 0xfaebd7 }, { "aqua", 0x00ffff }, { "aquamarine", 0x7fffd4 },
    { "azure", 0xf0ffff }, { "beige", 0xf5f5dc }, { "bisque", 0xffe4c4 }, { "black", 0x000000 },
    { "blanchedalmond", 0xffebcd }, { "blue", 0x0000ff }, { "blueviolet", 0x8a2be2 }, { "brown", 0xa52a2a },
    { "burlywood", 0xdeb887 }, { "buttonborder", 0x767676 }, { "buttonface", 0xefefef }, { "buttontext", 0x000000 },
    { "cadetblue", 0x5f9ea0 }, { "canvas", 0xffffff }, { "canvastext", 0x000000 }, { "chartreuse", 0x7fff00 },
    { "chocolate", 0xd2691e }, { "coral", 0xff7f50 }, { "cornflowerblue", 0x6495ed }, { "cornsilk", 0xfff8dc },
    { "crimson", 0xdc143c }, { "cyan", 0x00ffff }, { "darkblue", 0x00008b }, { "darkcyan", 0x008b8b },
    { "darkgoldenrod", 0xb8860b }, { "darkgray", 0xa9a9a9 }, { "darkgreen", 0x006400 }, { "darkgrey", 0xa9a9a9 },
    { "darkkhaki", 0xbdb76b }, { "darkmagenta", 0x8b008b }, { "darkolivegreen", 0x556b2f }, { "darkorange", 0xff8c00 },
    { "darkorchid", 0x9932cc }, { "darkred", 0x8b0000 }, { "darksalmon", 0xe9967a }, { "darkseagreen", 0x8fbc8f },
    { "darkslateblue", 0x483d8b }, { "darkslategray", 0x2f4f4f }, { "darkslategrey", 0x2f4f4f },
    { "darkturquoise", 0x00ced1 }, { "darkviolet", 0x9400d3 }, { "deeppink", 0xff1493 }, { "deepskyblue", 0x00bfff },
    { "dimgray", 0x696969 }, { "dimgrey", 0x696969 }, { "dodgerblue", 0x1e90ff }, { "field", 0xffffff },
    { "fieldtext", 0x000000 }, { "firebrick", 0xb22222 }, { "floralwhite", 0xfffaf0 }, { "forestgreen", 0x228b22 },
    { "fuchsia", 0xff00ff }, { "gainsboro", 0xdcdcdc }, { "ghostwhite", 0xf8f8ff }, { "gold", 0xffd700 },
    { "goldenrod", 0xdaa520 }, { "gray", 0x808080 }, { "graytext", 0x808080 }, { "green", 0x008000 },
    { "greenyellow", 0xadff2f }, { "grey", 0x808080 }, { "highlight", 0x3399ff }, { "highlighttext", 0xffffff },
    { "honeydew", 0xf0fff0 }, { "hotpink", 0xff69b4 }, { "indianred", 0xcd5c5c }, { "indigo", 0x4b0082 },
    { "ivory", 0xfffff0 }, { "khaki", 0xf0e68c }, { "lavender", 0xe6e6fa }, { "lavenderblush", 0xfff0f5 },
    { "lawngreen", 0x7cfc00 }, { "lemonchiffon", 0xfffacd }, { "lightblue", 0xadd8e6 }, { "lightcoral", 0xf08080 },
    { "lightcyan", 0xe0ffff }, { "lightgoldenrodyellow", 0xfafad2 }, { "lightgray", 0xd3d3d3 },
    { "lightgreen", 0x90ee90 }, { "lightgrey", 0xd3d3d3 }, { "lightpink", 0xffb6c1 }, { "lightsalmon", 0xffa07a },
    { "lightseagreen", 0x20b2aa }, { "lightskyblue", 0x87cefa }, { "lightslategray", 0x778899 },
    { "lightslategrey", 0x778899 }, { "lightsteelblue", 0xb0c4de }, { "lightyellow", 0xffffe0 }, { "lime", 0x00ff00 },
    { "limegreen", 0x32cd32 }, { "linen", 0xfaf0e6 }, { "linktext", 0x0000ee }, { "magenta", 0xff00ff },
    { "mark", 0xffff00 }, { "marktext", 0x000000 }, { "maroon", 0x800000 }, { "mediumaquamarine", 0x66cdaa },
    { "mediumblue", 0x0000cd }, { "mediumorchid", 0xba55d3 }, { "mediumpurple", 0x9370db },
    { "mediumseagreen", 0x3cb371 }, { "mediumslateblue", 0x7b68ee }, { "mediumspringgreen", 0x00fa9a },
    { "mediumturquoise", 0x48d1cc }, { "mediumvioletred", 0xc71585 }, { "midnightblue", 0x191970 },
    { "mintcream", 0xf5fffa }, { "mistyrose", 0xffe4e1 }, { "moccasin", 0xffe4b5 }, { "navajowhite", 0xffdead },
    { "navy", 0x000080 }, { "oldlace", 0xfdf5e6 }, { "olive", 0x808000 }, { "olivedrab", 0x6b8e23 },
    { "orange", 0xffa500 }, { "orangered", 0xff4500 }, { "orchid", 0xda70d6 }, { "palegoldenrod", 0xeee8aa },
    { "palegreen", 0x98fb98 }, { "paleturquoise", 0xafeeee }, { "palevioletred", 0xdb7093 }, { "papayawhip", 0xffefd5 },
    { "peachpuff", 0xffdab9 }, { "peru", 0xcd853f }, { "pink", 0xffc0cb }, { "plum", 0xdda0dd },
    { "powderblue", 0xb0e0e6 }, { "purple", 0x800080 }, { "rebeccapurple", 0x663399 }, { "red", 0xff0000 },
    { "rosybrown", 0xbc8f8f }, { "royalblue", 0x4169e1 }, { "saddlebrown", 0x8b4513 }, { "salmon", 0xfa8072 },
    { "sandybrown", 0xf4a460 }, { "seagreen", 0x2e8b57 }, { "seashell", 0xfff5ee }, { "selecteditem", 0x3399ff },
    { "selecteditemtext", 0xffffff }, { "sienna", 0xa0522d }, { "silver", 0xc0c0c0 }, { "skyblue", 0x87ceeb },
    { "slateblue", 0x6a5acd }, { "slategray", 0x708090 }, { "slategrey", 0x708090 }, { "snow", 0xfffafa },
    { "springgreen", 0x00ff7f }, { "steelblue", 0x4682b4 }, { "tan", 0xd2b48c }, { "teal", 0x008080 },
    { "thistle", 0xd8bfd8 }, { "tomato", 0xff6347 }, { "turquoise", 0x40e0d0 }, { "violet", 0xee82ee },
    { "visitedtext", 0x551a8b }, { "wheat", 0xf5deb3 }, { "white", 0xffffff }, { "whitesmoke", 0xf5f5f5 },
    { "yellow", 0xffff00 }, { "yellowgreen", 0x9acd32 },
};

// Each cast keeps the low eight bits, so 0x663399 gives 0x66, 0x33 and 0x99.
WebColor fromRgb(uint32_t rgb) { return WebColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)); }

std::optional<WebColor> named(std::string_view text)
{
    std::string name = CssText::lower(text);
    auto found = std::lower_bound(std::begin(kNamed), std::end(kNamed), name,
        [](const Named& entry, const std::string& key) { return entry.name < key; });
    // This one name is handled apart because the table's entries have no room for an alpha.
    if (name == "transparent")
        return WebColor(0, 0, 0, 0);
    // lower_bound gives the first entry not less than the name, which may be another one: "blu"
    // lands on "blue".
    if (found == std::end(kNamed) || found->name != name)
        return std::nullopt;
    return fromRgb(found->rgb);
}

// Reads the digits after a "#": one digit a channel for 3 or 4 of them, two for 6 or 8. Any other
// count, or a character that is no hex digit, gives nothing.
std::optional<WebColor> hex(std::string_view digits)
{
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    // Alpha starts at 255, so the forms of 3 and 6 digits, which never write it, are opaque.
    std::array<int, 4> channels { 0, 0, 0, 255 };
    const bool shortForm = digits.size() <= 4;
    for (size_t i = 0; i < digits.size(); ++i) {
        int d = CssText::hexDigit(digits[i]);
        if (d < 0)
            return std::nullopt;
        // Times 17 doubles the digit: "a" is 10 and gives 170, the same as "aa". In the long form
        // the first digit of a pair sets the channel to its 16s and the second adds the ones.
        if (shortForm)
            channels[i] = d * 17;
        else if (i % 2 == 0)
            channels[i / 2] = d * 16;
        else
            channels[i / 2] += d;
    }
    return WebColor(uint8_t(channels[0]), uint8_t(channels[1]), uint8_t(channels[2]), uint8_t(channels[3]));
}

// A number as CSS writes it, with what follows it (a unit or "%").
struct Number {
    // In the scale of its unit: "50%" is 50 here, not 0.5.
    double value;
    std::string unit; // lower case
};

// Finds by hand where the number ends, lets from_chars convert exactly that stretch, and takes the
// rest as the unit. Whether the unit makes sense is left to the callers.
std::optional<Number> number(std::string_view text)
{
    size_t p = 0;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        ++p;
    size_t digits = p;
    while (p < text.size() && text[p] >= '0' && text[p] <= '9')
        ++p;
    // At least one digit is needed on either side of the point: ".5" is a number, "." is not.
    bool any = p > digits;
    if (p < text.size() && text[p] == '.') {
        size_t fraction = ++p;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9')
            ++p;
        any = any || p > fraction;
    }
    if (!any)
        return std::nullopt;
    // An "e" belongs to the number only when digits follow, after a sign or not: "1e3" is 1000,
    // while "1em" is 1 with the unit "em".
    if (p + 1 < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-'))
            ++q;
        if (q < text.size() && text[q] >= '0' && text[q] <= '9') {
            while (q < text.size() && text[q] >= '0' && text[q] <= '9')
                ++q;
            p = q;
        }
    }
    // from_chars takes no leading "+"; it reads the rest as CSS wrote it.
    size_t start = text[0] == '+' ? 1 : 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + p, value);
    // A number beyond the range of a double, such as "1e999", fails here rather than becoming
    // infinite.
    if (error != std::errc() || end != text.data() + p || !std::isfinite(value))
        return std::nullopt;
    std::string unit = CssText::lower(text.substr(p));
    // Letters and "%" only, so leftovers are refused: "1.2.3" stops after "1.2" and leaves ".3",
    // and "3 / 4" leaves " / 4".
    for (char c : unit)
        if (!((c >= 'a' && c <= 'z') || c == '%'))
            return std::nullopt;
    return Number { value, unit };
}

// std::clamp would hand a NaN back, and lround has no defined result for one.
double clamp01(double v) { return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0); }

// Rounds to the nearest byte: 0.13 * 255 is 33.15, which gives 33 (0x21).
uint8_t byteOf(double unit) { return uint8_t(std::lround(clamp01(unit) * 255)); }

// An alpha: a number (0 to 1) or a percentage.
std::optional<double> alphaOf(const Number& n)
{
    if (n.unit == "%")
        return clamp01(n.value / 100);
    if (n.unit.empty())
        return clamp01(n.value);
    return std::nullopt;
}

// A hue in degrees: a bare number, or an angle.
std::optional<double> hueOf(const Number& n)
{
    // The result is not brought within one turn here, as hslToRgb() does that: "100grad" gives 90
    // and "2turn" gives 720.
    if (n.unit.empty() || n.unit == "deg")
        return n.value;
    if (n.unit == "grad")
        return n.value * 0.9;
    if (n.unit == "rad")
        return n.value * 180 / std::numbers::pi;
    if (n.unit == "turn")
        return n.value * 360;
    return std::nullopt;
}

// A fraction from a percentage (or, as the space syntax allows, a number
// standing for one).
std::optional<double> percentOf(const Number& n, bool numberAllowed)
{
    if (n.unit == "%" || (numberAllowed && n.unit.empty()))
        return clamp01(n.value / 100);
    return std::nullopt;
}

// The red, green and blue (0 to 1) of a hue (degrees), saturation and
// lightness (0 to 1), as CSS converts them.
std::array<double, 3> hslToRgb(double hue, double saturation, double lightness)
{
    // fmod keeps the sign of the hue, so a negative one needs a turn added: -30 becomes 330.
    hue = std::fmod(hue, 360);
    if (hue < 0)
        hue += 360;
    // The offsets 0, 8 and 4 pick red, green and blue. For hue 120, saturation 1 and lightness
    // 0.5, a is 0.5 and k is 4, 0 and 8; the inner term is then 1, -1 and 1, which gives 0, 1 and
    // 0, pure green.
    auto f = [&](double n) {
        double k = std::fmod(n + hue / 30, 12);
        double a = saturation * std::min(lightness, 1 - lightness);
        return lightness - a * std::max(-1.0, std::min({ k - 3, 9 - k, 1.0 }));
    };
    return { f(0), f(8), f(4) };
}

// The arguments of a colour function: three channels and an alpha (none
// given: 1). With commas (the older syntax) each channel is one value; with
// spaces, "none" stands for zero and the alpha follows a "/".
struct Arguments {
    // Still in the units they were written in, since what a channel means depends on the
    // function's name.
    std::array<Number, 3> channels;
    std::optional<Number> alpha;
    bool commas = false;
};

// Splits the inside of a colour function and reads each part as a number. A single comma anywhere
// selects the older syntax for the whole text. The count of parts is checked before any is read,
// so the loop at the end never writes past the three channels.
std::optional<Arguments> arguments(std::string_view inside)
{
    std::vector<std::string_view> parts;
    Arguments args;
    std::optional<size_t> slash;
    if (inside.find(',') != std::string_view::npos) {
        args.commas = true;
        size_t start = 0;
        while (true) {
            size_t comma = inside.find(',', start);
            // After the last comma the length passed is npos, which takes the rest of the text.
            // Two commas in a row give an empty part, which number() refuses.
            parts.push_back(CssText::trim(inside.substr(start, comma == std::string_view::npos ? comma : comma - start)));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        if (parts.size() != 3 && parts.size() != 4)
            return std::nullopt;
    } else {
        size_t p = 0;
        while (p < inside.size()) {
            if (CssText::isSpace(inside[p])) {
                ++p;
                continue;
            }
            if (inside[p] == '/') {
                if (slash)
                    return std::nullopt;
                // Keeps how many parts came before the slash, to check its place once all are
                // read.
                slash = parts.size();
                ++p;
                continue;
            }
            size_t start = p;
            while (p < inside.size() && !CssText::isSpace(inside[p]) && inside[p] != '/')
                ++p;
            parts.push_back(inside.substr(start, p - start));
        }
        // "1 2 3 / 4" has its slash after three of four parts and passes; "1 2 / 3 4" has it after
        // two, and "1 2 3 4" has four parts without one, so both fail.
        if (slash ? (*slash != 3 || parts.size() != 4) : parts.size() != 3)
            return std::nullopt;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        std::optional<Number> n;
        // Zero with an empty unit suits every later reader: an rgb channel, a hue, an alpha, and a
        // percentage too, since the space syntax allows bare numbers there.
        if (!args.commas && CssText::lower(parts[i]) == "none")
            n = Number { 0, "" };
        else
            n = number(parts[i]);
        if (!n)
            return std::nullopt;
        if (i < 3)
            args.channels[i] = *n;
        else
            args.alpha = *n;
    }
    return args;
}

// Turns a function's name, which must be in lower case, and the text between its parentheses into
// a colour. Out-of-range channels and alphas are clamped rather than refused; a unit that does not
// fit its place is refused.
std::optional<WebColor> function(std::string_view name, std::string_view inside)
{
    auto args = arguments(inside);
    if (!args)
        return std::nullopt;
    double alpha = 1;
    if (args->alpha) {
        auto a = alphaOf(*args->alpha);
        if (!a)
            return std::nullopt;
        alpha = *a;
    }
    std::array<double, 3> rgb {};
    if (name == "rgb" || name == "rgba") {
        // Each channel is judged by its own unit, so numbers and percentages may be mixed: 204 and
        // "80%" both come to 0.8.
        for (size_t i = 0; i < 3; ++i) {
            const Number& n = args->channels[i];
            if (n.unit == "%")
                rgb[i] = clamp01(n.value / 100);
            else if (n.unit.empty())
                rgb[i] = clamp01(n.value / 255);
            else
                return std::nullopt;
        }
    } else if (name == "hsl" || name == "hsla" || name == "hwb") {
        auto hue = hueOf(args->channels[0]);
        // hwb() is written with spaces only; hsl() takes numbers for its
        // percentages only so written.
        bool numbers = !args->commas;
        auto second = percentOf(args->channels[1], numbers);
        auto third = percentOf(args->channels[2], numbers);
        if (!hue || !second || !third || (name == "hwb" && args->commas))
            return std::nullopt;
        if (name == "hwb") {
            double white = *second, black = *third;
            // White and black that fill the whole leave no room for the hue, only a grey in their
            // proportion: 60% and 60% give 0.6 / 1.2, which is 0.5. The sum is at least 1 here, so
            // the division is sound.
            if (white + black >= 1) {
                double gray = white / (white + black);
                rgb = { gray, gray, gray };
            } else {
                // Starts from the pure hue, shrinks it to the share left over and lifts it by the
                // white. Hue 0 with 20% white and 20% black turns 1, 0, 0 into 0.8, 0.2, 0.2, the
                // bytes 204, 51, 51.
                rgb = hslToRgb(*hue, 1, 0.5);
                for (auto& channel : rgb)
                    channel = channel * (1 - white - black) + white;
            }
        } else {
            rgb = hslToRgb(*hue, *second, *third);
        }
    } else {
        return std::nullopt;
    }
    return WebColor(byteOf(rgb[0]), byteOf(rgb[1]), byteOf(rgb[2]), byteOf(alpha));
}

} // namespace webcolor

WebColor::WebColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    : m_red(red)
    , m_green(green)
    , m_blue(blue)
    , m_alpha(alpha)
{
}

// Chooses the reader by shape: a leading "#" means hex digits, no parenthesis means a name, and
// anything else must be a function that ends in ")".
std::optional<WebColor> WebColor::parse(std::string_view text)
{
    text = CssText::trim(text);
    if (text.empty())
        return std::nullopt;
    if (text[0] == '#')
        return webcolor::hex(text.substr(1));
    size_t open = text.find('(');
    if (open == std::string_view::npos)
        return webcolor::named(text);
    if (text.back() != ')')
        return std::nullopt;
    std::string name = CssText::lower(text.substr(0, open));
    // The text ends in ")" and has a "(" before it, so the length cannot fall below zero; "rgb()"
    // passes an empty inside, which arguments() refuses.
    return webcolor::function(name, text.substr(open + 1, text.size() - open - 2));
}

std::optional<WebColor> WebColor::parseLegacy(std::string_view text)
{
    text = CssText::trim(text);
    if (text.empty() || CssText::lower(text) == "transparent")
        return std::nullopt;
    // Names come before the digit rules, which would otherwise turn "red" into a different colour.
    if (auto color = webcolor::named(text))
        return color;
    // Only "#" and three digits get the doubling of hex(). "#abc" gives aa, bb, cc, while a bare
    // "abc" goes on to the rules below and gives 0a, 0b, 0c.
    if (text.size() == 4 && text[0] == '#') {
        if (auto color = webcolor::hex(text.substr(1)))
            return color;
    }
    // Anything else is read as hex digits, whatever stands in it: a
    // character outside the Basic Multilingual Plane as two zeros, any other
    // that is not a hex digit as one; split into three equal parts, each
    // cut to its last eight digits, then leading zeros dropped while all
    // three have one and they are longer than two, then to two digits.
    std::string digits;
    for (size_t i = 0; i < text.size() && digits.size() < 128;) {
        auto c = static_cast<unsigned char>(text[i]);
        // The first byte of a UTF-8 sequence tells its length, so that a character of several
        // bytes counts once and not once for each byte.
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length == 4)
            digits += "00";
        else
            digits += CssText::hexDigit(text[i]) >= 0 && length == 1 ? text[i] : '0';
        i += length;
    }
    // The two zeros of a four-byte character can take 127 digits to 129, past the loop's limit.
    digits.resize(std::min<size_t>(digits.size(), 128));
    // The "#" went through the loop as a "0", so it is that digit which is taken off.
    if (!digits.empty() && text[0] == '#')
        digits.erase(0, 1);
    // Pads to a multiple of three, and to "000" when nothing is left. "chucknorris" reads as
    // "c00c0000000" and becomes "c00c00000000": the parts are c00c, 0000 and 0000, and their first
    // two digits give #c00000.
    while (digits.empty() || digits.size() % 3)
        digits += '0';
    size_t length = digits.size() / 3;
    std::array<std::string, 3> parts;
    for (size_t i = 0; i < 3; ++i) {
        parts[i] = digits.substr(i * length, length);
        if (parts[i].size() > 8)
            parts[i] = parts[i].substr(parts[i].size() - 8);
    }
    // The parts have equal lengths, so the first one's size speaks for all three. "0ab0cd0ef"
    // loses a zero from each part and gives ab, cd, ef.
    while (parts[0].size() > 2 && parts[0][0] == '0' && parts[1][0] == '0' && parts[2][0] == '0')
        for (auto& part : parts)
            part.erase(0, 1);
    std::array<uint8_t, 3> channels {};
    for (size_t i = 0; i < 3; ++i) {
        // A part of one digit is that value alone and is not doubled.
        std::string_view part = std::string_view(parts[i]).substr(0, 2);
        int value = 0;
        for (char c : part)
            value = value * 16 + CssText::hexDigit(c);
        channels[i] = uint8_t(value);
    }
    return WebColor(channels[0], channels[1], channels[2]);
}

// Tells whether the engine, given the text unchanged, would see the colour that parse() sees. A
// function is refused even when it is valid, as is hex with an alpha.
bool WebColor::engineReadsAsWritten(std::string_view text)
{
    text = CssText::trim(text);
    auto color = parse(text);
    if (!color)
        return false;
    if (text[0] == '#')
        return text.size() == 4 || text.size() == 7;
    // The engine's table lacks some names and has two of old.
    std::string name(text);
    if (text.find('(') != std::string_view::npos || litehtml::web_color::resolve_name(name.c_str(), nullptr).empty())
        return false;
    // A name known to both sides may still stand for different colours, so all four channels are
    // compared.
    auto read = litehtml::web_color::from_string(name.c_str(), nullptr);
    return read.red == color->red() && read.green == color->green() && read.blue == color->blue()
        && read.alpha == color->alpha();
}

std::string WebColor::engineText() const
{
    // The longest text, such as "rgba(255,255,255,0.9971)", is 24 characters and fits with room to
    // spare.
    char text[40];
    if (m_alpha == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", m_red, m_green, m_blue);
    } else {
        // The engine takes the alpha times 255 cut to a whole number, and
        // parse() rounds it: a quarter of the byte's step above it keeps it
        // exact both ways.
        long tenThousandths = std::lround((m_alpha + 0.25) / 255 * 10000);
        // The four digits need their leading zeros: alpha 1 gives 49 and must read "0.0049", which
        // times 255 is 1.2495 and is 1 both cut and rounded. The largest alpha to get here, 254,
        // gives 9971, so the number never needs a fifth digit.
        if (m_alpha == 0)
            std::snprintf(text, sizeof text, "rgba(%d,%d,%d,0)", m_red, m_green, m_blue);
        else
            std::snprintf(text, sizeof text, "rgba(%d,%d,%d,0.%04ld)", m_red, m_green, m_blue, tenThousandths);
    }
    return text;
}

} // namespace ui
