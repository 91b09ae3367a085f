#include "platform/ui/web/content/WebColor.h"

#include <gtest/gtest.h>

#include <litehtml/litehtml.h>

namespace ui {
namespace {

// Each text of `cases` read by `read` is the colour the engine reads as
// the text beside it.
void expectRead(std::optional<WebColor> (*read)(std::string_view), const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [text, engine] : cases) {
        auto color = read(text);
        ASSERT_TRUE(color) << text;
        EXPECT_EQ(color->engineText(), engine) << text;
    }
}

TEST(WebColorTest, ReadsColoursAsCssWritesThemToday)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        // Hex of every length, any case.
        { "#fff", "#ffffff" },
        { "#C00", "#cc0000" },
        { "#c00a", "rgba(204,0,0,0.6676)" },
        { "#cc0000", "#cc0000" },
        { "#CC0000AA", "rgba(204,0,0,0.6676)" },
        { "#00000000", "rgba(0,0,0,0)" },
        // rgb() and rgba() with commas or spaces, numbers or percentages.
        { "rgb(1, 2, 3)", "#010203" },
        { "RGB(1,2,3)", "#010203" },
        { "rgba(1, 2, 3, 0.5)", "rgba(1,2,3,0.5029)" },
        { "rgba(1, 2, 3, 50%)", "rgba(1,2,3,0.5029)" },
        { "rgb(1 2 3)", "#010203" },
        { "rgb(1 2 3 / .5)", "rgba(1,2,3,0.5029)" },
        { "rgba(0 0 0/25%)", "rgba(0,0,0,0.2520)" },
        { "rgb(100%, 50%, 0%)", "#ff8000" },
        { "rgb(300 -5 127.6)", "#ff0080" },
        { "rgb(1e2 +2 3)", "#640203" },
        { "rgb(none 255 none)", "#00ff00" },
        { " rgb( 1 , 2 , 3 ) ", "#010203" },
        // hsl() and hsla(): angles in every unit, alpha both ways.
        { "hsl(0, 0%, 100%)", "#ffffff" },
        { "hsl(0, 0%, 13%)", "#212121" },
        { "hsl(0 0% 13%)", "#212121" },
        { "hsl(120deg 100% 25%)", "#008000" },
        { "hsl(-240, 100%, 25%)", "#008000" },
        { "hsl(480 100% 25%)", "#008000" },
        { "hsl(0.5turn 50% 50%)", "#40bfbf" },
        { "hsl(200grad 100% 50%)", "#00ffff" },
        { "hsl(3.14159265rad 100% 50%)", "#00ffff" },
        { "hsla(240, 100%, 50%, 0.25)", "rgba(0,0,255,0.2520)" },
        { "hsl(240 100% 50% / 25%)", "rgba(0,0,255,0.2520)" },
        { "HSLA(240 100 50)", "#0000ff" },
        { "hwb(0 0% 0%)", "#ff0000" },
        { "hwb(0 60% 60%)", "#808080" },
        // The named colours of CSS, in any case, and its system colours.
        { "red", "#ff0000" },
        { "RebeccaPurple", "#663399" },
        { "mediumpurple", "#9370db" },
        { "indigo", "#4b0082" },
        { "transparent", "rgba(0,0,0,0)" },
        { "Canvas", "#ffffff" },
        { "CanvasText", "#000000" },
    };
    expectRead(&WebColor::parse, cases);
}

TEST(WebColorTest, WhatIsNoColourIsNone)
{
    for (std::string text : { "", "#", "#ff", "#fffff", "#fffffff", "#ggg", "rgb(1, 2)", "rgb(1, 2, 3, 4, 5)",
             "rgb(1 2 3 4)", "rgb(1 2 / 3)", "rgb(1 2 3 / 4 / 5)", "rgb(1px, 2, 3)", "rgb(a, b, c)", "rgb(1, 2, 3",
             "hsl(0, 0, 13)", "hsl(0deg 10% 13px)", "hsl(1parsec 0% 0%)", "hwb(0, 0%, 0%)", "lab(50% 40 59)",
             "color(srgb 1 0 0)", "var(--x)", "currentcolor", "inherit", "nope", "reds", "rgb(inf, 0, 0)",
             "rgb(nan 0 0)", "rgb(1e999 0 0)", "rgb(+ 0 0)", "rgb(. 0 0)", "red blue" })
        EXPECT_FALSE(WebColor::parse(text)) << text;
}

// HTML's rules for old colour attributes make a colour of nearly anything.
TEST(WebColorTest, ReadsOldColourAttributesByHtmlsRules)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "red", "#ff0000" },
        { " Navy ", "#000080" },
        { "#fff", "#ffffff" },
        { "ff0000", "#ff0000" },
        { "#ffff", "#ffff00" },
        { "chucknorris", "#c00000" },
        { "ninjaturtle", "#00a000" },
        { "#1234567890", "#125690" },
        { "000000000000000000ff", "#0000ff" },
        { "\xf0\x9f\x98\x80", "#000000" },
        { "hsl(0, 0%, 100%)", "#000100" },
    };
    expectRead(&WebColor::parseLegacy, cases);
    EXPECT_FALSE(WebColor::parseLegacy(""));
    EXPECT_FALSE(WebColor::parseLegacy("  "));
    EXPECT_FALSE(WebColor::parseLegacy("Transparent"));
}

// What this writes is what the engine reads, alpha and all.
TEST(WebColorTest, TheEngineReadsWhatItWrites)
{
    for (int alpha = 0; alpha < 256; ++alpha) {
        WebColor color(12, 200, 34, uint8_t(alpha));
        auto read = litehtml::web_color::from_string(color.engineText().c_str(), nullptr);
        EXPECT_EQ(read.red, 12);
        EXPECT_EQ(read.green, 200);
        EXPECT_EQ(read.blue, 34);
        EXPECT_EQ(read.alpha, alpha) << color.engineText();
    }
}

} // namespace
} // namespace ui
