/*
 * Checks HtmlTagRewriter::rewrite() on whole start tags, with one table for cell spans and one for
 * colours. Each row holds the element's name in lower case, the tag as a page writes it and the
 * exact text expected back, so spacing, quotes and letter case are checked along with the values.
 * Rows whose tag and result are equal show what must be left alone.
 */
#include "platform/ui/web/content/HtmlTagRewriter.h"

#include "platform/ui/text/RepeatedText.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(HtmlTagRewriterTest, SpansAreClampedAsHtmlReadsThem)
{
    // A value that already equals its clamped self keeps its own quotes and case, as colspan=1000
    // and COLSPAN='3' do. The string of nines is held at 1L << 40 while it is read, then cut to
    // 1000. A dropped duplicate leaves the space before it, so 100,000 copies end as one attribute
    // and 99,999 spaces.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases {
        { "td", "<td colspan=\"2147483647\">", "<td colspan=\"1000\">" },
        { "td", "<td colspan=\"1000000\">", "<td colspan=\"1000\">" },
        { "td", "<td colspan=1000>", "<td colspan=1000>" },
        { "th", "<th COLSPAN='3'>", "<th COLSPAN='3'>" },
        { "td", "<td colspan=\"0\">", "<td colspan=\"1\">" },
        { "td", "<td colspan=\"-2\">", "<td colspan=\"1\">" },
        { "td", "<td colspan=\"-0\">", "<td colspan=\"1\">" },
        { "td", "<td colspan=\"x\">", "<td colspan=\"1\">" },
        { "td", "<td colspan=\"\">", "<td colspan=\"1\">" },
        { "td", "<td colspan>", "<td colspan=\"1\">" },
        { "td", "<td colspan=\" +12px\">", "<td colspan=\"12\">" },
        { "td", "<td colspan=\"99999999999999999999999\">", "<td colspan=\"1000\">" },
        { "td", "<td rowspan=\"2147483647\">", "<td rowspan=\"65534\">" },
        { "td", "<td rowspan=\"65534\">", "<td rowspan=\"65534\">" },
        { "td", "<td rowspan=\"0\">", "<td rowspan=\"1\">" },
        { "td", "<td rowspan=\"abc\">", "<td rowspan=\"1\">" },
        { "td", "<td class=a rowspan=9999999 colspan=5000 title=\"x\">",
            "<td class=a rowspan=\"65534\" colspan=\"1000\" title=\"x\">" },
        // The parser keeps the first of two; the second goes.
        { "td", "<td colspan=\"5000\" colspan=\"2\">", "<td colspan=\"1000\" >" },
        { "td", "<td" + repeatedText(" colspan=5000", 100000) + ">", "<td colspan=\"1000\"" + std::string(99999, ' ') + ">" },
        // Only cells span.
        { "div", "<div colspan=\"5000\">", "<div colspan=\"5000\">" },
    };
    // A failing row prints its tag, and the loop goes on to the others.
    for (const auto& [name, tag, rewritten] : cases)
        EXPECT_EQ(HtmlTagRewriter::rewrite(name, tag), rewritten) << tag;
}

TEST(HtmlTagRewriterTest, ColoursOfAttributesAreMadeReadable)
{
    // #c00a has alpha 0xaa, which is 170 and is written as 0.6676. The quotes around the font name
    // become &quot; because the rewritten value itself stands in double quotes. On the tr, the
    // first bgcolor means no colour and goes, and the red one goes too, as a repeat.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases {
        { "p", "<p style=\"color: hsl(0, 0%, 13%)\">", "<p style=\"color: #212121\">" },
        { "p", "<p style='color: #c00a; font-family: \"A B\"'>",
            "<p style=\"color: rgba(204,0,0,0.6676); font-family: &quot;A B&quot;\">" },
        { "p", "<p style=color:hsl(0,0%,0%)>", "<p style=\"color: #000000\">" },
        { "p", "<p style=\"color: var(--x); margin: 0\">", "<p style=\"; margin: 0\">" },
        { "p", "<p style=\"color: #333\">", "<p style=\"color: #333\">" },
        { "body", "<body bgcolor=\"ffffff\" text=\"#000\">", "<body bgcolor=\"#ffffff\" text=\"#000\">" },
        { "td", "<td bgcolor=chucknorris>", "<td bgcolor=\"#c00000\">" },
        { "table", "<table bgcolor=\"\">", "<table >" },
        { "tr", "<tr bgcolor=\"transparent\" bgcolor=\"red\">", "<tr  >" },
        { "font", "<font color=\"RebeccaPurple\" size=2>", "<font color=\"#663399\" size=2>" },
        { "font", "<font color=\"#ff0000\">", "<font color=\"#ff0000\">" },
        // color means a colour on <font> only.
        { "hr", "<hr color=\"red\">", "<hr color=\"red\">" },
        { "a", "<a href=\"x\" title='style=\"color:nope\"'>", "<a href=\"x\" title='style=\"color:nope\"'>" },
    };
    for (const auto& [name, tag, rewritten] : cases)
        EXPECT_EQ(HtmlTagRewriter::rewrite(name, tag), rewritten) << tag;
}

} // namespace
} // namespace ui
