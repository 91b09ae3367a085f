#include "platform/ui/web/content/WebColorDeclarations.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(WebColorDeclarationsTest, ColoursAreWrittenAsTheEngineReadsThem)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        // Longhands of one colour.
        { "background-color: hsl(0, 0%, 100%); color: hsl(0, 0%, 13%)", "background-color: #ffffff; color: #212121" },
        { "color:#c00a", "color: rgba(204,0,0,0.6676)" },
        { "COLOR: RebeccaPurple !important", "COLOR: #663399 !important" },
        { "border-top-color: rgb(0 0 0 / 10%)", "border-top-color: rgba(0,0,0,0.1029)" },
        { "outline-color: hsl(0 100% 50%)", "outline-color: #ff0000" },
        { "text-decoration-color: #0f08", "text-decoration-color: rgba(0,255,0,0.5343)" },
        { "color: currentcolor", "color: inherit" },
        { "color: unset", "color: inherit" },
        { "color: initial", "color: #000000" },
        { "color: inherit", "color: inherit" },
        { "background-color: initial", "background-color: rgba(0,0,0,0)" },
        // Names the engine's table holds wrong (as old tables had them),
        // written out; those it holds right, as written.
        { "color: mediumpurple", "color: #9370db" },
        { "background-color: PaleVioletRed", "background-color: #db7093" },
        { "border: 1px solid mediumpurple", "border: 1px solid #9370db" },
        { "color: red; background: navy", "color: red; background: navy" },
        // Already in the engine's forms: as written.
        { "color: #333; margin: 0", "color: #333; margin: 0" },
        { " color : #ff0000 ", " color : #ff0000 " },
        // Several colours: border-color (the engine splits it at spaces).
        { "border-color: hsl(0,0%,0%) rgba(0, 0, 0, 0.5)", "border-color: #000000 rgba(0,0,0,0.5029)" },
        // Shorthands the engine reads token by token.
        { "border: 1px solid hsl(210, 10%, 80%)", "border: 1px solid #c7ccd1" },
        { "border-left: thick dashed #c00a", "border-left: 5px dashed rgba(204,0,0,0.6676)" },
        { "border-bottom: solid thin", "border-bottom: solid 1px" },
        { "border: 1px solid currentColor", "border: 1px solid" },
        { "border: none", "border: none" },
        { "background: hsl(0 0% 97%) url(a.png) no-repeat", "background: #f7f7f7 url(a.png) no-repeat" },
        { "background: url(\"a b.png\") center/cover no-repeat #fff",
            "background: url(\"a b.png\") center no-repeat #fff" },
        { "background: url(a.png) 0 0 / 10px auto", "background: url(a.png) 0 0" },
        { "background: linear-gradient(to right, red, hsl(0 0% 0%)) #eee", "background: #eee" },
        { "background: linear-gradient(red, blue)", "background: none" },
        { "background: URL(a.png) Repeat-X", "background: url(a.png) repeat-x" },
        { "background: url(a.png), hsl(0, 0%, 95%)", "background: #f2f2f2" },
        { "background: none", "background: none" },
        { "background: initial", "background: none" },
        { "background: inherit", "background: inherit" },
        // Colours among other values.
        { "box-shadow: 0 1px 2px hsla(0, 0%, 0%, .2), inset 0 0 0 1px #0001",
            "box-shadow: 0 1px 2px rgba(0,0,0,0.2010), inset 0 0 0 1px rgba(0,0,0,0.0676)" },
        { "text-decoration: underline dotted Red", "text-decoration: underline dotted Red" },
        { "text-decoration: underline dotted IndianRed", "text-decoration: underline dotted #cd5c5c" },
        { "text-shadow: none", "text-shadow: none" },
        // Declarations that take no colour, and text that is no declaration.
        { "content: \"hsl(0,0%,0%); color: nope\"; width: 1px", "content: \"hsl(0,0%,0%); color: nope\"; width: 1px" },
        { "font: 12px/1.5 serif;;x", "font: 12px/1.5 serif;;x" },
        { "", "" },
    };
    for (const auto& [written, engine] : cases)
        EXPECT_EQ(WebColorDeclarations::rewrite(written), engine) << written;
}

// A colour the engine cannot read would be drawn black: the declaration
// goes, as CSS leaves out an invalid one, and what stood before it holds.
TEST(WebColorDeclarationsTest, AnUnreadableColourLeavesItsDeclarationOut)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "color: #333; color: var(--text)", "color: #333;" },
        { "background-color: nope; margin: 0", "; margin: 0" },
        { "background-color: #ff", "" },
        { "color: hsl(0, 0%)", "" },
        { "color: lab(50% 40 59)", "" },
        { "color: red blue", "" },
        { "border-color: red nope", "" },
        { "border-color: currentcolor", "" },
        { "border-left-color: initial", "" },
        { "border: 1px solid hsl(0 0% )", "" },
        { "border: 1px solid #12345", "" },
        { "border: calc(1px + 1px) solid red", "" },
        { "border: 1px wobbly red", "" },
        // No value at all is no declaration (never "none" over the border
        // an earlier one gave).
        { "border: 1px solid red; border:", "border: 1px solid red;" },
        { "border: !important", "" },
        { "background:", "" },
        { "background: url(a.png) var(--bg)", "" },
        { "background: rgb(1, 2) url(a.png)", "" },
        { "background: url(a.png) sideways", "" },
        { "box-shadow: 0 0 1px #ggg", "" },
        { "text-decoration: underline color(display-p3 1 0 0)", "" },
        { "color: rgb(var(--r), 0, 0) !important", "" },
    };
    for (const auto& [written, engine] : cases)
        EXPECT_EQ(WebColorDeclarations::rewrite(written), engine) << written;
}

// What it writes it leaves as it is: a sheet read twice is read once.
TEST(WebColorDeclarationsTest, RewritingTwiceChangesNothingMore)
{
    for (std::string written : { "color: hsl(0 0% 13%)", "background: url(a) center/cover hsl(0 0% 97%)",
             "border: medium solid #c00a", "box-shadow: 0 0 1px hsl(0 0% 0% / 20%)", "color: currentcolor" }) {
        std::string once = WebColorDeclarations::rewrite(written);
        EXPECT_EQ(WebColorDeclarations::rewrite(once), once) << written;
    }
}

} // namespace
} // namespace ui
