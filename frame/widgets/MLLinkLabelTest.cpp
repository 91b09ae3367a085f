/*
 * Drives the link label through its own calls and compares the links it finds, the looks it lays
 * out and the taps it reports with expected values. The finding and allow-list tests set options
 * on a fresh label, give it a text and flatten its links into records that compare by value. The
 * touch tests put a label in a parent view inside a test window, work out from the label's layout
 * where a character lies, and send touches there. Options that steer the search go in before the
 * text, as setting the text starts the search.
 */
#include "frame/widgets/MLLinkLabel.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/text/MenuController.h"
#include "platform/ui/text/Pasteboard.h"

#include <gtest/gtest.h>

namespace {

using Types = std::vector<uint32_t>;

// A link reduced to the parts that compare by value, since the label hands out shared pointers. In
// the expected rows type 1 is a web address, 2 a phone number, 3 a mail address, 4 a handle and 5
// a hashtag.
struct Found {
    uint32_t type;
    std::string value;
    platform::Range range;
    bool operator==(const Found&) const = default;
};

void PrintTo(const Found& f, std::ostream* os) { *os << f.type << " " << f.value << " @" << f.range.location << "+" << f.range.length; }

// Keeps the label's own order, so expected rows must be listed in the order of links(), which in
// these cases is the order in the text.
std::vector<Found> found(const MLLinkLabel& label)
{
    std::vector<Found> out;
    for (const auto& l : label.links())
        out.push_back({ l->linkType(), l->linkValue(), l->linkRange() });
    return out;
}

TEST(MLLinkLabelFinding, KindsOverlapAndRanges)
{
    struct Case {
        const char* name;
        bool custom; // krCustomInit (web links only) or the default bits
        std::string text;
        std::vector<Found> links;
    };
    // 22 units long, the length that the rows below count with.
    const std::string u = "http://m.example.com/a";
    // Ranges count UTF-16 units. In the second row "看 " takes 2, so the address covers 2 to 24; "
    // 电话 " takes 4 more, which puts the phone number at 28. The mail address after a web host's
    // slash gives no second link, because its characters already belong to the web link. In the
    // row with the open code, "[#微笑]" is 5 units and "[#" 2 more, hence 7.
    const Case cases[] = {
        { "custom finds only the web link", true, "看 " + u + " 电话 0571-12345678", { { 1, u, { 2, 22 } } } },
        { "default bits find the phone too", false, "看 " + u + " 电话 0571-12345678", { { 1, u, { 2, 22 } }, { 2, "0571-12345678", { 28, 13 } } } },
        { "an address inside a web link is skipped", false, "http://m.example.com/a@b.com", { { 1, "http://m.example.com/a@b.com", { 0, 28 } } } },
        { "address alone", false, "写信 mama@example.com", { { 3, "mama@example.com", { 3, 16 } } } },
        { "emoji before a link counts two units", true, "😀看" + u, { { 1, u, { 3, 22 } } } },
        { "codes and an open code before a link", true, "[#微笑][#" + u, { { 1, u, { 7, 22 } } } },
        { "a path-like code is text", true, "[#../x]" + u, { { 1, u, { 7, 22 } } } },
        { "only codes", true, "[#微笑][#大笑]", {} },
        { "empty", false, "", {} },
        { "a link without a scheme", true, "去 www.example.com 看", { { 1, "www.example.com", { 2, 15 } } } },
        { "capitals", true, "去 WWW.EXAMPLE.COM 或 HTTPS://M.EXAMPLE.COM", { { 1, "WWW.EXAMPLE.COM", { 2, 15 } }, { 1, "HTTPS://M.EXAMPLE.COM", { 20, 21 } } } },
        { "a phone number in full-width digits", false, "电话 ０５７１-１２３４５６７８", { { 2, "０５７１-１２３４５６７８", { 3, 13 } } } },
        { "nothing to find", false, "宝宝湿疹反反复复，求推荐 www", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = c.custom ? MLLinkLabel::krCustomInit() : std::make_shared<MLLinkLabel>();
        label->setText(c.text);
        EXPECT_EQ(found(*label), c.links);
        // Codes may be drawn as pictures, but text() must still give back the string as it was
        // set.
        EXPECT_EQ(label->text(), c.text);
    }

    // Handles and hashtags when their bits are on.
    auto label = std::make_shared<MLLinkLabel>();
    // The new bits replace the default ones, so just handles and hashtags are looked for from here
    // on.
    label->setDataDetectorTypes(MLDataDetectorType::UserHandle | MLDataDetectorType::Hashtag);
    label->setText("@小雨妈妈 说 #辅食#");
    // "@小雨妈妈" is 5 units and " 说 " 3, so the hashtag starts at 8. Its closing "#" is not part of
    // the link.
    EXPECT_EQ(found(*label), (std::vector<Found> { { 4, "@小雨妈妈", { 0, 5 } }, { 5, "#辅食", { 8, 3 } } }));
    EXPECT_EQ(MLLinkLabel::linkTypeOfString("13812345678", MLDataDetectorType::URL | MLDataDetectorType::PhoneNumber), 2u);
    // The match has to cover the whole string: the leading character is outside the number, so the
    // answer is 31, the value for no type.
    EXPECT_EQ(MLLinkLabel::linkTypeOfString("看13812345678", MLDataDetectorType::PhoneNumber), 31u);
    EXPECT_EQ(MLLinkLabel::linkTypeOfString("http://a.b.com", 0), 31u);
}

// Here the links come from attributes on ranges of the text, so the visible words differ from the
// link values.
TEST(MLLinkLabelFinding, LinkAttributesOfAnAttributedText)
{
    auto label = std::make_shared<MLLinkLabel>();
    ui::AttributedString text("点这里 或 那里");
    ui::TextAttributes a;
    a.link = "http://m.example.com/x";
    text.addAttributes(a, { 0, 3 });
    // What stands before the "@" is the user part of an address, not its host, although it ends
    // like an allowed host.
    a.link = "http://a.example.com@evil.net/";
    text.addAttributes(a, { 6, 2 });
    label->setDataDetectorTypesOfAttributedLinkValue(MLDataDetectorType::URL);
    // The setter just stores the list. It has to run before the text is set, or the links would be
    // found without it.
    label->setAllowLinkArray(std::vector<std::string> { ".example.com" });
    label->setAttributedText(text);
    // The second value's host is evil.net: no link.
    EXPECT_EQ(found(*label), (std::vector<Found> { { 1, "http://m.example.com/x", { 0, 3 } } }));
    // The link attribute is not drawn as such; the link look is.
    for (const auto& span : label->textStorage().spans())
        EXPECT_FALSE(span.attributes.link);
}

// A "#…" inside an emoticon code is a link (a tap there still finds it),
// but its characters are the picture's, which take no room and draw
// nothing: a look that only colours it is left out of what is laid out,
// while the same link outside a code, and a look that sets a font, keep
// theirs.
TEST(MLLinkLabelLooks, ALinkHiddenInsideAPictureGetsNoColourOfItsOwn)
{
    const std::string text = "[#微笑]#宝宝 好";
    // The "#" of the code is at 1; the code is 5 units long, so the hashtag after it starts at 5.
    const size_t inside = 1, outside = platform::utf16Length("[#微笑]");
    // The first pass keeps the default look, the second sets one with a font as well as a colour.
    for (bool withFont : { false, true }) {
        SCOPED_TRACE(withFont);
        auto label = std::make_shared<MLLinkLabel>();
        label->setDataDetectorTypes(MLDataDetectorType::Hashtag);
        if (withFont) {
            ui::TextAttributes look;
            look.foregroundColor = ui::Color(1, 0, 0);
            look.font = ui::Font::systemFontOfSize(20);
            label->setLinkTextAttributes(look);
        }
        label->setText(text);
        // Stops the test here on a wrong count, as the next line indexes the list.
        ASSERT_EQ(label->links().size(), 2u);
        EXPECT_EQ(label->links()[0]->linkRange().location, inside);
        bool picture = false, lookInside = false, lookOutside = false;
        for (const auto& span : label->textStorage().spans()) {
            picture |= span.attributes.attachment.has_value() && span.range.location == 0;
            // A span as long as the whole text is not counted, so that a colour laid over all of
            // it is not taken for a link's look.
            bool look = span.range.length < label->textStorage().length() && span.attributes.foregroundColor;
            lookInside |= look && span.range.location == inside;
            lookOutside |= look && span.range.location == outside;
        }
        ASSERT_TRUE(picture);
        EXPECT_EQ(lookInside, withFont);
        EXPECT_TRUE(lookOutside);
    }
}

TEST(MLLinkLabelAllowList, HostsMatchAtADotBoundary)
{
    struct Case {
        // No list and an empty list are opposites: without a list every address passes, with an
        // empty one none does.
        std::optional<std::vector<std::string>> list;
        std::string url;
        bool allowed;
    };
    using L = std::vector<std::string>;
    const Case cases[] = {
        { L { ".example.com" }, "http://m.example.com/x", true },
        { L { ".Example.COM" }, "HTTP://M.EXAMPLE.COM/x", true },
        { L { ".example.com" }, "http://example.com/x", true }, // the bare domain too
        { L { ".example.com" }, "http://badexample.com/x", false },
        { L { ".127.0.0.1" }, "http://127.0.0.1:8090/site/q.html", true },
        { L { "." }, "http://example.com/", false },
        { L { ".example.com" }, "http://a.example.com.evil.net/", false },
        { L { ".example.com" }, "http://evil-example.com/", false },
        { L { ".example.com" }, "http://a.example.com@evil.net/", false },
        { L { ".example.com" }, "www.m.example.com", false }, // no scheme, no host
        { L { "example.com" }, "http://example.com/", true },
        { L { "example.com" }, "http://m.example.com/", true },
        { L { "example.com" }, "http://evil-example.com/", false },
        { L {}, "http://m.example.com/", false },
        { std::nullopt, "http://anything.net/", true },
        { std::nullopt, "13812345678", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        MLLinkLabel label;
        label.setAllowLinkArray(c.list);
        EXPECT_EQ(label.linkInAllowLinkArray(c.url), c.allowed);
    }
    // On a label with a list only web links with an allowed host remain.
    auto label = std::make_shared<MLLinkLabel>();
    label->setAllowLinkArray(L { ".example.com" });
    // The phone number and the mail address have no host and drop out, yet still count in the
    // offsets: 22 + 1 + 13 + 1 + 16 + 1 puts the second web link at 54.
    label->setText("http://m.example.com/a 0571-12345678 mama@example.com http://example.com/");
    EXPECT_EQ(found(*label),
        (std::vector<Found> { { 1, "http://m.example.com/a", { 0, 22 } }, { 1, "http://example.com/", { 54, 19 } } }));
}

TEST(MLLinkLabelAdding, LinksBeyondTheTextAreSkipped)
{
    auto label = std::make_shared<MLLinkLabel>();
    label->setText("宝宝好");
    std::vector<std::shared_ptr<MLLink>> seen;
    label->setBeforeAddLinkBlock([&](const std::shared_ptr<MLLink>& l) { seen.push_back(l); });
    // The text is 3 units long. The first range ends at 2 and fits; the second would end at 4 and
    // is left out, both from the result and from the calls to the block.
    auto added = label->addLinks({ MLLink::linkWithType(31, "a", { 0, 2 }), MLLink::linkWithType(31, "b", { 2, 2 }) });
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->linkValue(), "a");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(label->links().size(), 1u);
    EXPECT_FALSE(label->shouldBreakLineByWordBeforeCharacterAtIndex(1) && !label->allowLineBreakInsideLinks());
}

// Puts the label inside a parent that counts finished touches, so a test can tell a touch the
// label kept from one it passed on.
class MLLinkLabelTouches : public ui::WindowTestFixture {
protected:
    // Records the touches that the label passes on.
    class Holder : public ui::View {
    public:
        using View::View;
        // Does not call the base class, so the count is all that comes of a touch that gets here.
        void touchesEnded(const std::vector<ui::Touch>&) override { ++ended; }
        int ended = 0;
    };

    void SetUp() override
    {
        WindowTestFixture::SetUp();
        // The menu and the pasteboard are shared by the whole process; without the reset a menu or
        // a copied string from one test could show up in the next.
        ui::MenuController::shared().reset();
        ui::Pasteboard::general().reset();
        holder = ui::View::make<Holder>(ui::Rect { 0, 0, 320, 480 });
        window->addSubview(holder);
        label = MLLinkLabel::krCustomInit();
        label->setFrame({ 10, 100, 300, 60 });
        label->setText(kText);
        holder->addSubview(label);
    }
    void TearDown() override
    {
        ui::MenuController::shared().reset();
        WindowTestFixture::TearDown();
    }
    // A point on the character at a UTF-16 index, in window coordinates.
    ui::Point pointOn(size_t index)
    {
        const auto& layout = label->layoutForBounds();
        ui::Point offset = label->textOffsetForUsedSize(layout.size());
        // The layout counts UTF-8 bytes, the tests UTF-16 units. In kText index 5 is byte 9,
        // because each of the two leading characters takes 3 bytes.
        const std::string& s = label->textStorage().string();
        ui::Rect a = layout.caretRect(platform::utf8OffsetOfUtf16Index(s, index));
        ui::Rect b = layout.caretRect(platform::utf8OffsetOfUtf16Index(s, index + 1));
        // Aims at the middle between this caret and the next. When the next one is on another line
        // its x says nothing about this character's width, so the point is 2 to the right of the
        // caret instead.
        double x = b.y() == a.y() ? (a.x() + b.x()) / 2 : a.x() + 2;
        return label->convertPointTo({ offset.x + x, offset.y + a.y() + a.height() / 2 }, nullptr);
    }

    // The link covers units 3 to 25, so index 0 is plain text and index 5 lies in the link.
    static constexpr const char* kText = "推荐 http://m.example.com/a 谢谢";
    std::shared_ptr<Holder> holder;
    std::shared_ptr<MLLinkLabel> label;
};

// Adds the callbacks one at a time, from the last in line to the first, and checks that each new
// one keeps the tap from those after it.
TEST_F(MLLinkLabelTouches, ATapOnALinkGoesToTheFirstCallbackThereAndStaysLitAMoment)
{
    struct Delegate : MLLinkLabelDelegate {
        void didClickLink(const std::shared_ptr<MLLink>&, const std::string& text, MLLinkLabel&) override { taps.push_back(text); }
        std::vector<std::string> taps;
    };
    // The label holds its delegate weakly; this pointer keeps it alive for the test.
    auto delegate = std::make_shared<Delegate>();
    label->setDelegate(delegate);
    ASSERT_EQ(label->links().size(), 1u);
    auto link = label->links()[0];

    window->tap(pointOn(5));
    EXPECT_EQ(delegate->taps, std::vector<std::string> { "http://m.example.com/a" });
    EXPECT_EQ(label->activeLink(), link);
    // The default delay is 0.3 seconds: at 0.29 the link is still lit, and 0.02 later, at 0.31, it
    // no longer is.
    settle(0.29);
    EXPECT_EQ(label->activeLink(), link);
    settle(0.02);
    EXPECT_EQ(label->activeLink(), nullptr);

    std::string labelSaw;
    label->setDidClickLinkBlock([&](const std::shared_ptr<MLLink>&, const std::string& t, MLLinkLabel&) { labelSaw = t; });
    window->tap(pointOn(5));
    EXPECT_EQ(labelSaw, "http://m.example.com/a");
    // Still the one entry from the first tap: the label's callback took the second.
    EXPECT_EQ(delegate->taps.size(), 1u);

    int own = 0;
    link->setDidClickLinkBlock([&](const std::shared_ptr<MLLink>&, const std::string&, MLLinkLabel&) { ++own; });
    labelSaw.clear();
    window->tap(pointOn(5));
    EXPECT_EQ(own, 1);
    EXPECT_EQ(labelSaw, "");
    // None of the three taps on the link reached the parent.
    EXPECT_EQ(holder->ended, 0);
}

TEST_F(MLLinkLabelTouches, PlainTextPassesTheTouchOnAndSlidingOffALinkReportsNothing)
{
    int taps = 0;
    label->setDidClickLinkBlock([&](const std::shared_ptr<MLLink>&, const std::string&, MLLinkLabel&) { ++taps; });
    window->tap(pointOn(0));
    EXPECT_EQ(holder->ended, 1);
    EXPECT_EQ(label->activeLink(), nullptr);

    window->sendTouch(ui::TouchPhase::Began, pointOn(5));
    EXPECT_NE(label->activeLink(), nullptr);
    // Leaving the link clears the highlight at once, without waiting for the finger to lift.
    window->sendTouch(ui::TouchPhase::Moved, pointOn(0));
    EXPECT_EQ(label->activeLink(), nullptr);
    window->sendTouch(ui::TouchPhase::Ended, pointOn(0));
    EXPECT_EQ(taps, 0);
}

TEST_F(MLLinkLabelTouches, ALongPressOnTextOffersCopyOfTheWholeTextAndOnALinkReportsIt)
{
    window->press(pointOn(0), 0.8);
    auto& menu = ui::MenuController::shared();
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.visibleItems().size(), 1u);
    EXPECT_EQ(menu.visibleItems()[0].title, "复制");
    auto button = menu.itemButtons().at(0);
    tapView(*button);
    // The whole text is copied, not just the character or word under the finger.
    EXPECT_EQ(ui::Pasteboard::general().string(), kText);

    // The attributed text last given is what is copied, without its looks.
    ui::AttributedString styled("[#微笑]加油");
    styled.setForegroundColor(ui::Color::red(), { 0, 2 });
    label->setAttributedText(styled);
    // In this text index 5 is the first character after the code, so the press lands on plain
    // text.
    window->press(pointOn(5), 0.8);
    ASSERT_TRUE(menu.isMenuVisible());
    button = menu.itemButtons().at(0);
    tapView(*button);
    EXPECT_EQ(ui::Pasteboard::general().string(), "[#微笑]加油");

    // Brings back the text in which index 5 lies in a link.
    label->setText(kText);
    std::string pressed;
    label->setDidLongPressLinkBlock([&](const std::shared_ptr<MLLink>&, const std::string& t, MLLinkLabel&) { pressed = t; });
    window->press(pointOn(5), 0.8);
    EXPECT_EQ(pressed, "http://m.example.com/a");
    // This is the same shared menu as before, so the check also fails if the earlier one were
    // still up.
    EXPECT_FALSE(menu.isMenuVisible());
}

TEST_F(MLLinkLabelTouches, ALinkThatDoesNotFitMovesWholeToTheNextLine)
{
    // Long enough that the link starts on the first line and cannot end there.
    const std::string text = "宝宝辅食添加的顺序 http://m.example.com/abcdefgh";
    label->setFont(ui::Font::systemFontOfSize(15));
    // Nine full-width characters at size 15 take about 135 of the 220 points, too little room left
    // for the 29 characters of the link; the height leaves space for a second line.
    label->setFrame({ 10, 100, 220, 80 });
    label->setText(text);
    size_t start = 10; // the link's first character
    ASSERT_EQ(label->links().at(0)->linkRange().location, start);
    // Positions are in window coordinates and the label starts at x 10, so a small x means the
    // start of a line.
    EXPECT_LT(pointOn(start).x, 60); // krCustomInit: no break inside links

    // The text is not set again: changing the setting alone must lay it out anew.
    label->setAllowLineBreakInsideLinks(true);
    EXPECT_GT(pointOn(start).x, 100); // now it starts on the first line
    EXPECT_TRUE(label->shouldBreakLineByWordBeforeCharacterAtIndex(start + 3));
    label->setAllowLineBreakInsideLinks(false);
    EXPECT_FALSE(label->shouldBreakLineByWordBeforeCharacterAtIndex(start + 3));
    // Character wrapping ignores the setting.
    label->setLineBreakMode(ui::LineBreakMode::ByCharWrapping);
    // Breaks inside links are still turned off here, yet the link starts on the first line again.
    EXPECT_GT(pointOn(start).x, 100);
}

} // namespace
