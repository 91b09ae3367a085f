/*
 * Drives WebDocument with small pages written inline: each test builds a document from HTML and an
 * address, lays it out, then reads heights, frames, picture requests or form submissions. Layout
 * comes first because frames, the recorded page and the final word on styling cost depend on it.
 * Two tests also send the recorded page through JSON and check that the copy answers or draws like
 * its source. Where the input fixes the result, as with addresses and bodies, values are compared
 * exactly; where fonts decide, mostly bounds are checked.
 */
#include "platform/ui/web/content/WebDocument.h"

#include "platform/ui/text/RepeatedText.h"
#include "platform/ui/web/content/HtmlLimiter.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/message/WebFormSubmission.h"
#include "platform/ui/web/message/WebDisplayListTestSupport.h"
#include "platform/ui/web/message/WebPageLayout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ui {
namespace {

// Only the outermost tag is `open`; a depth of 60 gives that one, 59 plain divs and 60 closing
// tags. `depth` must be at least 1, as depth - 1 is cast to an unsigned count and 0 would wrap to
// a huge one.
std::string nestedDivs(int depth, const std::string& open = "<div>")
{
    return open + repeatedText("<div>", size_t(depth - 1)) + "深" + repeatedText("</div>", size_t(depth));
}

// A page's layout as its process hands it over, read back as the web view
// reads it: the same page, the same boxes, the same forms.
TEST(WebDocumentTest, ALayoutReadBackIsThePageItWas)
{
    // The label is no control, so the text input is control 0 and the submit button control 1, the
    // indices used below.
    WebDocument document("<title>题</title><p>孕期 <a href=\"/b.html\">下一页</a></p><ul><li>一</li></ul>"
                         "<form action=\"/send\" method=\"post\"><label for=\"n\">名</label><input id=\"n\" name=\"n\" value=\"王\">"
                         "<input type=\"submit\" value=\"发\"></form><img src=\"/p.png\">",
        "http://page.example/a.html");
    document.layout(320, 480);
    auto read = WebPageLayout::fromJson(document.record(true).toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->title, "题");
    EXPECT_EQ(read->height, document.height());
    EXPECT_EQ(read->pictures, (std::vector<std::string> { "http://page.example/p.png" }));
    ASSERT_TRUE(read->forms);
    // The layout is moved into the page here, so everything read from `read` itself has to come
    // before this line.
    WebPage page(std::move(*read));
    auto link = page.frameOfLink("http://page.example/b.html");
    ASSERT_TRUE(link);
    EXPECT_EQ(page.linkAt({ link->midX(), link->midY() }), "http://page.example/b.html");
    EXPECT_EQ(page.linkAt({ 1, 1 }), std::nullopt);
    ASSERT_EQ(page.controls().size(), 2u);
    EXPECT_EQ(page.controls()[0].value, "王");
    EXPECT_EQ(page.frameOfControl(0), document.frameOfControl(0));
    // Form 0 submitted by control 1, the button; "/send" is resolved against the page's address.
    auto submission = page.submission(0, 1);
    EXPECT_EQ(submission.url, "http://page.example/send");
    EXPECT_EQ(submission.method, "POST");
    // The words are drawn as runs: the paragraph's two words in one.
    bool textDrawn = false;
    auto list = WebDisplayList::fromJson(document.record(false).display.toJson());
    ASSERT_TRUE(list);
    for (const auto& item : list->items())
        textDrawn |= item.kind == WebDisplayList::Kind::Text && item.text.find("孕期") != std::string::npos;
    EXPECT_TRUE(textDrawn);
}

TEST(WebDocumentTest, ResolvesOnlyWebAddressesForPictures)
{
    std::vector<std::string> asked;
    WebDocument document("<base href=\"/sub/\"><img src=\"a.png\"><img src=\"file:///x.png\"><img src=\"javascript:1\">"
                         "<img src=\"//other.example/b.png\"><img src=\"a.png\">",
        "http://h.example/page/index.html", [&](const std::string& url) { asked.push_back(url); });
    document.layout(320, 480);
    EXPECT_EQ(asked, (std::vector<std::string> { "http://h.example/sub/a.png", "http://other.example/b.png" }));
    EXPECT_EQ(document.linkAddress("zavo://dl/welfare/list"), "zavo://dl/welfare/list");
    EXPECT_EQ(document.linkAddress("../x.html"), "http://h.example/x.html");
}

// A page's style sheets apply, however their text is handed to the
// engine; the text after an empty <style> is the page's and wraps.
TEST(WebDocumentTest, StyleSheetsApplyAndTheTextAfterAnEmptyOneWraps)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "宝宝";
    // Each call builds a temporary document and keeps only the height, so the pages compared share
    // no state.
    auto height = [](const std::string& html) { return WebDocument(html, "http://h.example/").layout(200, 480); };
    const double plain = height("<p>" + text + "</p>");
    // A larger font adds height twice over: lines are taller and fewer characters fit in the 200
    // points, so doubling the plain height is an easy bound.
    EXPECT_GT(height("<style>\nbody { margin: 0 }\np { font-size: 40px; }\n</style><p>" + text + "</p>"), plain * 2);
    // The first sheet only takes margin away, so the growth has to come from the second, whose tag
    // is written in capitals.
    EXPECT_GT(height("<style media=\"all\">p { margin: 0 }</style><STYLE>p { line-height: 80px }</STYLE><p>" + text + "</p>"), plain * 2)
        << "two sheets, both applied";
    WebDocument afterEmpty("<body><style></style>" + text + "<style>p { margin: 0 }</style></body>", "http://h.example/");
    EXPECT_GT(afterEmpty.layout(200, 480), 60) << "several lines";
    EXPECT_LE(afterEmpty.width(), 200);
}

// Styling tries every rule on every element, and a descendant or sibling
// selector on every choice of ancestors or earlier siblings: a page whose
// selectors would hold the loop for seconds is refused within the bound; one
// whose selectors match as deep at once is styled.
// " z0 z1 ... z{n-1}".
std::string classList(int n)
{
    // The leading space is harmless, since a class attribute is a list separated by white space.
    std::string list;
    for (int i = 0; i < n; ++i)
        list += " z" + std::to_string(i);
    return list;
}

// `rules` rules "div.z0.z1....z{classes-1}.r{rule}".
std::string manyClassRules(int rules, int classes)
{
    // The z classes are all on the elements these rules are tried against, but no element carries
    // an r class, so a rule can name many classes that are present and still not match. The rule
    // number also keeps the selectors distinct.
    std::string sheet;
    for (int r = 0; r < rules; ++r) {
        sheet += "div";
        for (int k = 0; k < classes; ++k)
            sheet += ".z" + std::to_string(k);
        sheet += ".r" + std::to_string(r) + " { color: red }\n";
    }
    return sheet;
}

// `rules` rules "i:not([a="vvv..."][b{rule}])" of a value of `bytes`.
std::string notRules(int rules, int bytes)
{
    // With 100 rules of 900 bytes over 3,000 elements there are 300,000 tries, and parsing the
    // value again at each would read 270 million bytes.
    std::string sheet;
    for (int r = 0; r < rules; ++r)
        sheet += "i:not([a=\"" + std::string(size_t(bytes), 'v') + "\"][b" + std::to_string(r) + "]) { color: red }\n";
    return sheet;
}

// The costly selectors mostly start from a class no element has, so failure shows only after the
// choices are exhausted. For ".never div div div div div" over 60 nested divs, the innermost has
// 59 ancestors, and choosing 5 of them gives about 5 million combinations. With .top on the
// outermost div the same shape succeeds at once, which is why depth alone must not refuse a page.
TEST(WebDocumentTest, StylingPassesItsBoundOnlyForCostlyPages)
{
    // All 4,000 paragraphs are siblings, so the last has 3,999 before it; trying every pair of
    // earlier siblings for each paragraph comes to over 10 billion choices.
    const std::string paragraphs = "<div>" + repeatedText("<p>段</p>", 4000) + "</div>";
    std::string positions;
    // k runs from 2 to 59, giving 58 rules, or 232,000 position tests over the 4,000 paragraphs.
    for (int k = 2; k < 60; ++k)
        positions += "p:nth-child(" + std::to_string(k) + "n+1) { margin: 1px }";
    struct Case {
        const char* what;
        std::string html;
        bool refused;
    } cases[] {
        { "six parts whose left end never matches over 60 nested",
            "<style>.never div div div div div { color: red }</style>" + nestedDivs(60), true },
        { "eight parts over 100 nested", "<style>.never div div div div div div div { color: red }</style>" + nestedDivs(100), true },
        { "earlier siblings over thousands", "<style>.never ~ p ~ p { color: red }</style>" + paragraphs, true },
        { "child positions over thousands", "<style>" + positions + "</style>" + paragraphs, true },
        { "a hundred classes named against an element of 100,000",
            "<style>" + manyClassRules(20, 100) + "</style><div class=\"" + classList(100000) + "\">字</div>", true },
        { "a :not() of 900 bytes, parsed again at every try, in 100 rules over 3,000 elements",
            "<style>" + notRules(100, 900) + "</style>" + repeatedText("<i>字</i>", 3000), true },
        { "ten classes named against an element of sixty", "<style>" + manyClassRules(50, 10) + "</style>"
                + repeatedText("<div class=\"" + classList(60) + "\">字</div>", 200),
            false },
        { "six parts matching at once over 60 nested",
            "<style>.top div div div div div { font-size: 40px }</style>" + nestedDivs(60, "<div class=top>"), false },
        { "ordinary rules over thousands", "<style>div > p { margin: 2px } p + p { color: #333 } p:first-child { margin: 0 }</style>" + paragraphs,
            false },
    };
    for (const auto& c : cases) {
        // The document is given the limiter's output, not the raw text, so the bound is tested on
        // what remains after limiting.
        WebDocument page(HtmlLimiter::limit(c.html).html, "http://h.example/");
        double height = page.layout(320, 480);
        EXPECT_EQ(page.overBudget(), c.refused) << c.what;
        // A page past the bound may be left partly unstyled, so its height says nothing and is not
        // checked.
        if (!c.refused) {
            EXPECT_GT(height, 40) << c.what;
        }
    }
    // The two pages differ only in the style sheet and hold a single character, so the extra
    // height is that of one line at 40px. The rule needs .top and five divs below it, so it first
    // applies at the sixth level and the innermost div is well inside.
    WebDocument matched("<style>.top div div div div div { font-size: 40px }</style>" + nestedDivs(60, "<div class=top>"), "http://h.example/");
    WebDocument plain(nestedDivs(60, "<div class=top>"), "http://h.example/");
    EXPECT_GT(matched.layout(320, 480), plain.layout(320, 480) + 20) << "the deep rule applies";
}

TEST(WebDocumentTest, ChineseTextWrapsWithinTheWidth)
{
    std::string text;
    // The 80 characters contain no space, so wrapping relies on breaks between the characters
    // themselves.
    for (int i = 0; i < 40; ++i)
        text += "宝宝";
    WebDocument document("<p>" + text + "</p>", "http://h.example/");
    double height = document.layout(200, 480);
    EXPECT_LE(document.width(), 200);
    EXPECT_GT(height, 60) << "several lines";
}

TEST(WebDocumentFormTest, FormValuesAreSentAsWellFormedUtf8AndBoundedInSize)
{
    struct Case {
        const char* name;
        std::string html;
        std::string url;         // the submission's address ("" when refused)
        std::string body;
        WebDocument::Submission::Refused refused;
        std::optional<std::string> typed = std::nullopt; // into the first control
    };
    using R = WebDocument::Submission::Refused;
    std::string many;
    // All inputs share one name, and the cycling digits make a lost or reordered field show up in
    // the body, which should be f=0&f=1&f=2 and so on.
    for (int i = 0; i < 3000; ++i)
        many += "<input name=\"f\" value=\"" + std::to_string(i % 10) + "\">";
    std::string manyBody;
    for (int i = 0; i < 3000; ++i)
        manyBody += (i ? "&f=" : "f=") + std::to_string(i % 10);
    std::string big;
    // Twenty values of 60 KiB make 1,200 KiB, over the 1,024 KiB of 1 MiB, though each alone is
    // far below it.
    for (int i = 0; i < 20; ++i)
        big += "<textarea name=\"t\">" + std::string(60 * 1024, 'y') + "</textarea>";
    // In the first case 0xFF cannot start a UTF-8 sequence and 0xC3 lacks its second byte, so each
    // becomes U+FFFD, sent as %EF%BF%BD; the control characters are kept and percent-encoded. A
    // form without an action is sent to the page's own address.
    const std::vector<Case> cases {
        { "control characters and ill-formed bytes typed", "<form method=post><input name=\"a\"></form>",
            "http://h.example/p/form.html", "a=x%01%7F%09%EF%BF%BD%EF%BF%BD", R::No, "x\x01\x7f\t\xff\xc3" },
        { "ill-formed bytes in the page's value", "<form method=post><input name=\"a\" value=\"x\xff\"></form>",
            "http://h.example/p/form.html", "a=x%EF%BF%BD", R::No },
        { "a value longer than its maxlength is cut", "<form method=post><input name=\"a\" maxlength=\"2\" value=\"abc\"></form>",
            "http://h.example/p/form.html", "a=ab", R::No },
        { "unnamed, disabled and unticked fields stay home",
            "<form method=post><input value=\"1\"><input name=\"d\" disabled value=\"2\"><input type=checkbox name=\"c\">"
            "<input type=checkbox name=\"k\" checked><select name=\"s\"><option>甲</option></select></form>",
            "http://h.example/p/form.html", "k=on&s=%E7%94%B2", R::No },
        { "thousands of inputs", "<form method=post>" + many + "</form>", "http://h.example/p/form.html", manyBody, R::No },
        { "a body over 1 MiB is not sent", "<form method=post>" + big + "</form>", "", "", R::TooLarge },
        { "a GET with spaces in the action", "<form action=\" next.html \"><input name=\"q\" value=\"&lt;b&gt;\"></form>",
            "http://h.example/p/next.html?q=%3Cb%3E", "", R::No },
        { "a form with a vbscript action", "<form action=\"vbscript:x\"><input name=\"q\"></form>", "", "", R::NotAWebAddress },
    };
    for (const auto& c : cases) {
        WebDocument document("<html><body>" + c.html + "</body></html>", "http://h.example/p/form.html");
        document.layout(320, 480);
        ASSERT_EQ(document.formCount(), 1u) << c.name;
        if (c.typed)
            document.setControlValue(0, *c.typed);
        // No submitter is given, so no button adds a field of its own.
        auto sent = document.submission(0, std::nullopt);
        EXPECT_EQ(sent.refused, c.refused) << c.name;
        if (c.refused != R::No)
            continue;
        EXPECT_EQ(sent.url, c.url) << c.name;
        EXPECT_EQ(sent.body, c.body) << c.name;
        EXPECT_LE(sent.body.size(), WebFormSubmission::kMaxBodyBytes) << c.name;
    }
}

TEST(WebDocumentFormTest, FormControlsGetBoxesOfTheirKindInsideTheLayout)
{
    WebDocument document(
        "<form><input name=\"a\" placeholder=\"请输入\"><input type=\"checkbox\" name=\"b\"><textarea name=\"c\" rows=\"4\"></textarea>"
        "<select name=\"d\"><option>一个很长很长的选项</option></select><input type=\"submit\" value=\"提交申请\">"
        "<input type=\"hidden\" name=\"e\" value=\"1\"><input name=\"f\" style=\"width: 250px\">"
        "<input name=\"g\" size=\"400\"><button name=\"h\">按钮<b>粗</b></button></form>",
        "http://h.example/");
    document.layout(320, 480);
    const auto& controls = document.controls();
    ASSERT_EQ(controls.size(), 9u);
    // A missing frame is reported with its index and replaced by an empty rectangle, so the checks
    // after it can go on without reading an empty optional.
    auto frame = [&](size_t i) {
        auto f = document.frameOfControl(i);
        EXPECT_TRUE(f) << i;
        return f.value_or(Rect {});
    };
    EXPECT_EQ(controls[0].placeholder, "请输入");
    EXPECT_GT(frame(0).width(), 100) << "about twenty characters";
    EXPECT_GT(frame(0).height(), 14);
    EXPECT_NEAR(frame(1).width(), frame(1).height(), 0.5) << "a square box";
    EXPECT_LT(frame(1).width(), 30);
    // Both frames are content boxes, so padding and borders do not blur the comparison of four
    // rows with one line.
    EXPECT_GT(frame(2).height(), 3 * frame(0).height()) << "four rows";
    EXPECT_GT(frame(3).width(), 100) << "as wide as its option";
    EXPECT_GT(frame(4).width(), 60) << "as wide as its caption";
    // A hidden input keeps its place in the numbering but has no box; the document is asked
    // directly because the helper would count the missing frame as a failure.
    EXPECT_FALSE(document.frameOfControl(5)) << "hidden";
    EXPECT_NEAR(frame(6).width(), 250, 1) << "the page's own width";
    EXPECT_LE(frame(7).maxX(), 320) << "never past the line";
    EXPECT_EQ(controls[8].kind, WebFormControl::Kind::Submit);
    // The caption is the button's text with the markup inside it flattened.
    EXPECT_EQ(controls[8].caption, "按钮粗");
    EXPECT_GT(frame(8).width(), 30);
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ(controls[i].form, 0) << i;
}

// A real page, with clips in clips and a line of `pre` longer than the
// screen, drawn a screen at a time through the index looks as it does
// drawn by a walk of every item.
TEST(WebDocumentTest, APageDrawnAScreenAtATimeThroughTheIndexLooksAsDrawnWhole)
{
    std::string html = "<style>.box{overflow:hidden;height:300px;border:2px solid #c33;background:#fee;margin:8px}"
                       ".inner{overflow:hidden;width:150px;height:60px;background:#eef}</style><h1>孕期饮食</h1>";
    for (int i = 0; i < 12; ++i) {
        html += "<p>第" + std::to_string(i) + "段：孕期饮食要注意营养均衡，多吃新鲜蔬菜和水果，少吃辛辣油腻的食物。<a href=\"/x\">链接</a></p>";
        html += "<div class=box><div class=inner>裁剪里的裁剪，文字超出了盒子的宽度和高度，被裁掉的部分不会画出来。</div>"
                "<ul><li>一</li><li>二</li></ul>盒子里的文字也很长很长很长很长很长很长很长很长很长很长很长很长很长。</div>";
    }
    // These 3,000 letters offer no place to break, and `pre` keeps them on one line running far
    // past the 375 points.
    html += "<pre>" + std::string(3000, 'x') + "</pre>";
    WebDocument document(html, "http://page.example/a.html");
    const double height = document.layout(375, 667);
    // The list drawn below has been through serialized text, so the index is tested on a layout as
    // it is read back.
    auto layout = WebPageLayout::fromText(document.record(true).toJson().dump());
    ASSERT_TRUE(layout);
    const auto& list = layout->display;
    size_t clips = 0;
    for (const auto& item : list.items())
        clips += item.kind == WebDisplayList::Kind::Clip;
    ASSERT_GE(clips, 12u);
    // Twelve boxes of 300 points already make 3,600, above the 2,001 asked for, so the screens
    // below cover different parts of the page.
    ASSERT_GT(height, 3 * 667.0);

    WebTextRuns wholeRuns, screenRuns;
    // Screens overlapping, starting anywhere in the index's bands.
    for (double top = 0; top < height; top += 250) {
        // Tops advance by 250 under a height of 667, so neighbouring screens share 417 points and
        // the last ones reach past the page's end.
        const Rect screen { 0, top, 375, 667 };
        // The switch is static and outlives this test, so it is turned off straight after the
        // walk, before any check and before the indexed drawing.
        WebDisplayList::setWalksEveryItemForTesting(true);
        Drawn walked = drawn(list, wholeRuns, screen);
        WebDisplayList::setWalksEveryItemForTesting(false);
        // Confirms that the switch took effect; otherwise the index would be compared with itself.
        EXPECT_EQ(walked.visited, list.items().size());
        Drawn shown = drawn(list, screenRuns, screen);
        // Comparing inside EXPECT_TRUE keeps a failure from printing both byte buffers.
        EXPECT_TRUE(walked.bytes == shown.bytes) << "the screen at " << top;
        // Equal pictures alone would not show that the index was used; visiting under half the
        // items does.
        EXPECT_LT(shown.visited, list.items().size() / 2) << "the screen at " << top;
    }
}

} // namespace
} // namespace ui
