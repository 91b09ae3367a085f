/*
 * Checks the long text view on large repeated texts: how little it lays out, that the labels join
 * up and cover the screen, and where pieces are cut. The helpers build a text and a styled view;
 * the tests then scroll, force a layout and look at the labels shown.
 */
#include "frame/widgets/ZAVOLongTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/text/Font.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t kMegabyte = 1 << 20;

// Whole copies only, so the result may pass `bytes` by less than one piece.
std::string repeated(const std::string& piece, size_t bytes = kMegabyte)
{
    std::string out;
    while (out.size() < bytes)
        out += piece;
    return out;
}

std::shared_ptr<ZAVOLongTextView> viewWith(const std::string& text)
{
    auto view = ui::View::make<ZAVOLongTextView>(ui::Rect { 0, 64, 375, 603 }, [](MLLinkLabel& label) {
        label.setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        label.setNumberOfLines(0);
        label.setDataDetectorTypes(MLDataDetectorType::URL);
        label.setAllowLineBreakInsideLinks(false);
    });
    // Set before the text, because setText places the first pieces at once and uses the inset for
    // their left, top and width (375 - 30 = 345).
    view->setTextInset(15);
    view->setText(text);
    view->layoutIfNeeded();
    return view;
}

// The labels laid out hold consecutive pieces of the text, and cover what
// shows.
void expectShowsWhatIsVisible(const ZAVOLongTextView& view)
{
    auto labels = view.shownLabels();
    ASSERT_FALSE(labels.empty());
    const double top = view.contentOffset().y, bottom = top + view.height();
    // At the very start the first label begins at the inset, 15, below the offset 0; the last one
    // likewise ends 15 short of the content's height.
    EXPECT_LE(labels.front()->top(), std::max(top, 15.0));
    EXPECT_GE(labels.back()->bottom(), std::min(bottom, view.contentSize().height - 15));
    std::string together;
    for (size_t i = 0; i < labels.size(); ++i) {
        together += labels[i]->text();
        if (i > 0) {
            // Each piece's top is the running sum of the heights above it, so neighbours meet
            // without a gap.
            EXPECT_DOUBLE_EQ(labels[i]->top(), labels[i - 1]->bottom());
        }
    }
    EXPECT_NE(view.text().find(together), std::string::npos);
}

TEST(ZAVOLongTextViewTest, AMegabyteOfEachShapeLaysOutOnlyWhatIsNearTheScreen)
{
    const struct {
        const char* what;
        std::string text;
    } shapes[] = {
        { "plain", repeated("宝宝晚上总是醒好几次，白天睡得也不多。") },
        { "emoticons", repeated("[#微笑]") },
        { "numbers, addresses and tags", repeated("0571-88886666 help@example.com @小雨妈妈 #辅食# ") },
        { "right-to-left overrides", repeated("\u202e\u05d0\u202d") },
        { "links", repeated("http://m.example.com/t/88") },
        { "joined emoji", repeated("👩\u200d👩\u200d👧\u200d👦") },
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        auto view = viewWith(shape.text);
        // A loose lower bound: 1048576 / 4000 = 262 pieces. UTF-8 takes at most three bytes per
        // UTF-16 unit, so pieces of 1000 units cannot be fewer than 350.
        EXPECT_GT(view->pieceCount(), kMegabyte / (4 * ZAVOLongTextView::kPieceUnits));
        // Three screens' worth of pieces at most, whatever the text.
        EXPECT_LE(view->shownLabels().size(), 3 * 603 / 18 + 2u);
        // At least a line a piece: a text of characters that take no room
        // (overrides) lays out the most.
        EXPECT_LT(view->laidOutBytes(), 128u * 1024);
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(view->text().rfind(view->shownLabels().front()->text(), 0), 0u) << "the text's start shows first";
        expectShowsWhatIsVisible(*view);

        // The middle: the pieces there, and the ones above let go.
        view->setContentOffset({ 0, view->contentSize().height / 2 });
        // Heights here are still estimates; the layout measures the pieces near the new offset and
        // may shift both the offset and the content height, so later checks read them afresh.
        view->layoutIfNeeded();
        EXPECT_LT(view->laidOutBytes(), 128u * 1024);
        expectShowsWhatIsVisible(*view);
        view->setContentOffset({ 0, view->contentSize().height - view->height() });
        view->layoutIfNeeded();
        expectShowsWhatIsVisible(*view);
        EXPECT_EQ(view->shownLabels().back()->text(),
            view->text().substr(view->text().size() - view->shownLabels().back()->text().size()))
            << "the end shows last";
    }
}

TEST(ZAVOLongTextViewTest, PiecesEndAtBreaksAndNeverInsideACharacterOrACode)
{
    const struct {
        const char* what;
        std::string text;
        std::string pieceStart; // every piece after the first starts so
    } cases[] = {
        { "lines", repeated("第一行\n"), "第" },
        { "words", repeated("word "), "w" },
        { "emoticon codes", repeated("[#微笑]"), "[#" },
        { "pairs", repeated("😀"), "😀" },
        { "combining marks", repeated("e\u0301"), "e" },
        { "joined emoji", repeated("👩\u200d👩\u200d👧\u200d👦"), "👩\u200d👩\u200d👧\u200d👦" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = viewWith(c.text.substr(0, 64 * 1024));
        std::string together;
        // Steps one screen at a time and reads the height again on each turn, since measuring
        // changes it.
        for (double y = 0; y < view->contentSize().height; y += view->height()) {
            view->setContentOffset({ 0, y });
            view->layoutIfNeeded();
            for (const auto& label : view->shownLabels()) {
                EXPECT_TRUE(platform::isValidUtf8(label->text()));
                EXPECT_LE(platform::utf16Length(label->text()), ZAVOLongTextView::kPieceUnits);
                // A label equal to the text's start is exempt, as the first piece is. A joined
                // emoji takes 11 units, so 90 of them fill 990 and the bound of 1000 falls inside
                // the next; the cut has to go back to 990 for the following piece to start with a
                // whole one.
                if (label->text() != view->text().substr(0, label->text().size())) {
                    EXPECT_EQ(label->text().rfind(c.pieceStart, 0), 0u) << label->text().substr(0, 16);
                }
            }
        }
    }
}

} // namespace
