#include "platform/ui/web/message/WebDisplayList.h"

#include "platform/ui/web/message/WebDisplayListTestSupport.h"
#include "platform/ui/web/message/WebPageLayout.h"
#include "platform/ui/web/message/WebTextRuns.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ui {
namespace {

// An answer as the process writes it, its display list's items given as
// JSON texts.
struct Answer {
    std::string text = R"({"width":375,"height":1000000000,"overBudget":false,"display":[)";
    std::string title;
    std::string more; // members besides
    bool first = true;
    void item(std::string_view item)
    {
        if (!first)
            text += ',';
        first = false;
        text += item;
    }
    std::string done() const
    {
        return text + R"(],"links":[],"labels":[],"controlFrames":[],"pictures":[],"title":")" + title + "\"" + more + "}";
    }
};

std::string fillAt(double y, double height = 10, const char* color = "4278190335") // red
{
    return "[\"f\",0," + std::to_string(y) + ",375," + std::to_string(height) + "," + color + "]";
}

// A word of `bytes` letters as one run, its one word.
std::string wordOf(size_t bytes, double y = 0)
{
    return "[\"t\",0," + std::to_string(y) + ",375,20,255,16,0,\"" + std::string(bytes, 'a') + "\",[0,0," + std::to_string(bytes) + "]]";
}

constexpr uint32_t kRed = 0xffff0000, kBlue = 0xff0000ff;

// Answers that once held the main loop for seconds or took the app past a
// gigabyte are refused as they are read, and so are those just past each
// bound; those just within are read.
TEST(WebDisplayListTest, AnAnswerPastWhatTheMainLoopCanAffordIsRefused)
{
    struct Case {
        const char* name;
        std::function<void(Answer&)> make;
        bool accepted;
        bool aListBound = true; // fromJson, which reads the list only, knows it too
    };
    auto nestedClips = [](size_t depth) {
        return [depth](Answer& a) {
            for (size_t i = 0; i < depth; ++i)
                a.item(R"(["c",0,0,375,667])");
            a.item(fillAt(0));
            for (size_t i = 0; i < depth; ++i)
                a.item(R"(["u"])");
        };
    };
    auto fills = [](size_t count) {
        return [count](Answer& a) {
            for (size_t i = 0; i < count; ++i)
                a.item(fillAt(1000 + double(i) * 20));
        };
    };
    const std::vector<Case> cases {
        { "a million nested clips", nestedClips(1'000'000), false },
        { "clips nested one past the bound", nestedClips(WebDisplayList::kMaxClipDepth + 1), false },
        { "clips nested to the bound", nestedClips(WebDisplayList::kMaxClipDepth), true },
        { "one word of 8 MB on the screen", [](Answer& a) { a.item(wordOf(8 << 20)); }, false },
        { "one word past the bound", [](Answer& a) { a.item(wordOf(WebDisplayList::kMaxWordBytes + 1)); }, false },
        { "one word at the bound", [](Answer& a) { a.item(wordOf(WebDisplayList::kMaxWordBytes)); }, true },
        { "a run past its bound",
            [](Answer& a) {
                std::string words;
                for (size_t at = 0; at <= WebDisplayList::kMaxRunBytes; at += 64)
                    words += (at ? "," : "") + std::to_string(at) + "," + std::to_string(at) + "," + std::to_string(at + 64);
                a.item("[\"t\",0,0,375,20,255,16,0,\"" + std::string(WebDisplayList::kMaxRunBytes + 64, 'a') + "\",[" + words + "]]");
            },
            false },
        { "2.49 million fills off the screen (95 MiB)",
            [](Answer& a) {
                for (size_t i = 0; i < 2'490'000; ++i)
                    a.item("[\"f\",12.125," + std::to_string(100000 + i) + ".0625,350.5,12.25,4278190335]");
            },
            false },
        { "a short answer of one fill past the items' bound", fills(WebDisplayList::kMaxItems + 1), false },
        { "fills to the items' bound", fills(WebDisplayList::kMaxItems), true },
        { "a title of megabytes", [](Answer& a) { a.title.assign(WebPageLayout::kMaxOtherTextBytes + 1, 'a'); }, false, false },
        { "more values besides the list than allowed",
            [](Answer& a) {
                a.more = ",\"more\":[0";
                for (size_t i = 0; i < WebPageLayout::kMaxOtherValues; ++i)
                    a.more += ",0";
                a.more += "]";
            },
            false, false },
    };
    for (const auto& c : cases) {
        Answer answer;
        c.make(answer);
        const std::string text = answer.done();
        EXPECT_EQ(WebPageLayout::fromText(text).has_value(), c.accepted) << c.name;
        // Read whole, as tests and fuzzing read it, the same.
        if (c.aListBound && text.size() < (8 << 20)) {
            auto whole = platform::parseJson(text);
            ASSERT_TRUE(whole) << c.name;
            EXPECT_EQ(WebPageLayout::fromJson(*whole).has_value(), c.accepted) << c.name;
        }
    }
}

// The largest list the app accepts, its fills down a page far longer than
// the screen within the deepest clips it accepts: drawing the screen looks
// at the few items near it, not at every one, and draws them in their clips.
TEST(WebDisplayListTest, DrawingAScreenOfTheLongestListLooksOnlyAtWhatIsNearIt)
{
    Answer answer;
    for (size_t i = 0; i < WebDisplayList::kMaxClipDepth; ++i)
        answer.item(i == 0 ? R"(["c",0,0,375,1e8])" : R"(["c",0,0,200,1e8])");
    const size_t fills = WebDisplayList::kMaxItems - 2 * WebDisplayList::kMaxClipDepth;
    for (size_t i = 0; i < fills; ++i)
        answer.item(fillAt(double(i) * 20, 10));
    for (size_t i = 0; i < WebDisplayList::kMaxClipDepth; ++i)
        answer.item(R"(["u"])");
    auto layout = WebPageLayout::fromText(answer.done());
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->display.items().size(), WebDisplayList::kMaxItems);

    WebTextRuns runs;
    const Rect screen { 0, 2'000'000, 375, 667 };
    Drawn shown = drawn(layout->display, runs, screen);
    EXPECT_LT(shown.visited, 100u) << "of " << layout->display.items().size();
    // A fill is drawn within the innermost clip, nothing right of it.
    EXPECT_EQ(pixelAt(shown.bytes, 100, 5), kRed);
    EXPECT_EQ(pixelAt(shown.bytes, 100, 15), 0u);
    EXPECT_EQ(pixelAt(shown.bytes, 250, 5), 0u);
}

// A pile of boxes on one place, which no page shows, is drawn up to what a
// frame affords: the box on top of thousands is left out, and so are the
// words past it.
TEST(WebDisplayListTest, APileOnOnePlaceIsDrawnUpToWhatAFrameAffords)
{
    Answer answer;
    for (int i = 0; i < 1000; ++i)
        answer.item(fillAt(0, 667));
    answer.item(fillAt(0, 667, "65535")); // blue on top
    auto layout = WebPageLayout::fromText(answer.done());
    ASSERT_TRUE(layout);
    WebTextRuns runs;
    EXPECT_EQ(pixelAt(drawn(layout->display, runs, { 0, 0, 375, 667 }).bytes, 10, 10), kRed);

    // A page's few boxes on a place are all drawn.
    Answer few;
    for (int i = 0; i < 8; ++i)
        few.item(fillAt(0, 667));
    few.item(fillAt(0, 667, "65535"));
    auto shown = WebPageLayout::fromText(few.done());
    ASSERT_TRUE(shown);
    EXPECT_EQ(pixelAt(drawn(shown->display, runs, { 0, 0, 375, 667 }).bytes, 10, 10), kBlue);
}

// An answer's runs come split into their words where it was read (the web
// view's worker), so that the main loop does not split them: the page
// takes them once and draws its words with them; a list changed after it
// was read holds none, so no word of an earlier list is drawn from them.
TEST(WebDisplayListTest, AnAnswersRunsComeSplitWithItAndAreTakenOnce)
{
    Answer answer;
    answer.item(wordOf(8));
    auto layout = WebPageLayout::fromText(answer.done());
    ASSERT_TRUE(layout);
    auto runs = layout->display.takeRuns();
    ASSERT_TRUE(runs);
    EXPECT_FALSE(layout->display.takeRuns()) << "taken once";
    const auto bytes = drawn(layout->display, *runs, { 0, 0, 375, 667 }).bytes;
    bool inked = false;
    for (int x = 0; x < 60 && !inked; ++x)
        for (int y = 0; y < 20 && !inked; ++y)
            inked = pixelAt(bytes, x, y) != 0;
    EXPECT_TRUE(inked) << "the word is drawn with the runs taken";

    auto changed = WebPageLayout::fromText(answer.done());
    ASSERT_TRUE(changed);
    changed->display.fill({ 0, 40, 10, 10 }, Color::rgb(255, 0, 0));
    EXPECT_FALSE(changed->display.takeRuns());
}

} // namespace
} // namespace ui
