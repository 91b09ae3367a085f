/*
 * Holds the scanner to the platform's regular expressions, which serve as the reference. Each
 * finder pairs one expression with the scanner method that must give the same matches, and
 * expectSameAsTheEngine compares the two on a text. Hand-picked texts cover the edge cases, and
 * generated ones mix the pieces the expressions react to. The last two tests go through
 * MLLinkLabel with texts far longer than those, so they check counts of links or pictures instead
 * of comparing with the engine.
 */
#include "frame/widgets/MLLinkScanner.h"

#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVOEmoticonTable.h"
#include "platform/foundation/Regex.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Scan = std::function<std::vector<MLLinkScanner::Found>(const MLLinkScanner&)>;

struct Finder {
    // The name is more than a label for failures: expectSameAsTheEngine compares the code names
    // only when it is "emoticon".
    const char* name;
    // Borrowed, not owned: the expression must outlive the Finder.
    const platform::Regex* regex;
    Scan scan;
};

const platform::Regex& detectorRegex(uint32_t bit)
{
    // The reference is to the object behind `second`, not to the returned list, so it is good for
    // as long as something else keeps that object.
    return *MLLinkLabel::regexpsWithDataDetectorTypes(bit).at(0).second;
}

std::vector<Finder> finders()
{
    // Static because the returned finders keep its address after this function ends; it is also
    // compiled just once that way.
    static const platform::Regex emoticons = *platform::Regex::make(ZAVOEmoticonTable::kPattern, platform::Regex::CaseInsensitive);
    return {
        { "url", &detectorRegex(MLDataDetectorType::URL), [](const MLLinkScanner& s) { return s.urls(); } },
        { "phone", &detectorRegex(MLDataDetectorType::PhoneNumber), [](const MLLinkScanner& s) { return s.phoneNumbers(); } },
        { "email", &detectorRegex(MLDataDetectorType::Email), [](const MLLinkScanner& s) { return s.emails(); } },
        { "emoticon", &emoticons, [](const MLLinkScanner& s) { return s.emoticonCodes(); } },
    };
}

// The scanner and the engine agree on every match: range and text (and the
// code's name for emoticons).
void expectSameAsTheEngine(const Finder& finder, const std::string& text)
{
    SCOPED_TRACE(std::string(finder.name) + ": \"" + text + "\"");
    auto engine = finder.regex->matches(text);
    // The scanner holds a view of `text` and lives only for this statement; the results own their
    // strings, so they can be read afterwards.
    auto scanned = finder.scan(MLLinkScanner(text));
    // Stops here when the counts differ, as the loop below indexes both lists by the engine's
    // count.
    ASSERT_EQ(scanned.size(), engine.size());
    for (size_t i = 0; i < engine.size(); ++i) {
        EXPECT_EQ(scanned[i].range, engine[i].range()) << i;
        EXPECT_EQ(scanned[i].text, engine[i].text()) << i;
        // Group 2 of the emoticon expression is the name between the brackets; a group that took
        // no part counts as an empty name.
        if (std::string(finder.name) == "emoticon") {
            EXPECT_EQ(scanned[i].name, engine[i].textAt(2).value_or("")) << i;
        }
    }
}

TEST(MLLinkScanner, FindsWhatTheExpressionsFind)
{
    // The near misses matter as much as the matches. The run of 20 digits, for example, gives two
    // phone numbers of 8 digits and leaves 4, which are too few for a third.
    const char* texts[] = {
        "",
        "看这里 http://m.example.com/article/12 写得很详细",
        "https://www.example.com/coffee?week=12 [#惊讶]",
        "HTTPS://WWW.EXAMPLE.COM:8080/A/B",
        "ftp://files.example.org",
        "http://localhost 没有点",
        "http://a.b.c.d.ex 和 http://a.b.c1.d",
        "http://example.comabc/path",
        "http://example.c",
        "www.example.com/food 与 wwwxexample.com",
        "www\nexample.com",
        "awww.example.com",
        "http://example.com:abc http://example.com:80x",
        "0571-88886666 或 021-1234567 或 13812345678 和 1113588887777766666",
        "12345678901234567890",
        "111111111111111111111111",
        "1585858585858585858585",
        "１２３４５６７８ 和 ١٢٣٤٥٦٧٨",
        "help@example.com, a.b+c@mail.example.co.uk; x@y",
        "a@b.c1.de@f.gh",
        "name@-x.example.com name@x..com name@@x.com",
        "[#微笑][#微笑] [#] [#未闭合\n[#下一行] [#[#嵌套]]",
        "[#没有结束",
        "😀http://e.co/😀 😀13812345678😀 😀a@b.cd😀 😀[#哈]😀",
        "@小雨妈妈 #辅食# help@example.com",
    };
    // Each finder gets each text, so one written for phone numbers also checks that the other
    // finders agree with their expressions on it.
    for (const auto& finder : finders())
        for (const char* text : texts)
            expectSameAsTheEngine(finder, text);
}

TEST(MLLinkScanner, AgreesWithTheExpressionsOnGeneratedTexts)
{
    // Texts made of the characters the expressions care about, short enough
    // for the engine to be quick on them.
    const std::vector<std::string> pieces = { "a", "Z", "w", "www", "http://", "https://", "ftp://", "1", "3", "5", "8",
        "0", ".", "-", "@", "/", ":", "_", "%", "+", "[#", "]", "#", "\n", " ", "中", "😀", "٣", "com", "co" };
    // A fixed seed, so a failing round comes back on the next run with the same standard library.
    std::mt19937 random(65);
    std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1);
    // Counts pieces, not characters: 0 gives the empty text, and 24 pieces of at most 8 characters
    // stay within 192.
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += pieces[piece(random)];
        for (const auto& finder : finders())
            expectSameAsTheEngine(finder, text);
        // Ends after the first text that fails, once the four finders have run on it, so the log
        // shows one text and not thousands.
        if (HasFailure())
            return;
    }
}

TEST(MLLinkScanner, HostileTextsGiveTheirLinksThroughTheLabel)
{
    // Each of these held the engine for minutes at a megabyte: the scanner
    // reads them once. 200,000 characters keep the test quick and would
    // still take the engine far past the test's time-out.
    const size_t n = 200000;
    struct Case {
        const char* name;
        std::string text;
        uint32_t types;
        size_t links;
    };
    const Case cases[] = {
        { "a long word", std::string(n, 'a'), ~0u, 0 },
        { "a long word then an address", std::string(n, 'a') + "@example.com", ~0u, 1 },
        { "a long host without a dot", "http://" + std::string(n, 'h'), ~0u, 0 },
        { "w without end", std::string(n, 'w'), ~0u, 0 },
        { "www. repeated", [&] { std::string s; while (s.size() < n) s += "www."; return s; }(), ~0u, 1 },
        { "ones", std::string(n, '1'), MLDataDetectorType::PhoneNumber, n / 8 },
        { "ones then fives", std::string(n / 2, '1') + std::string(n / 2, '5'), MLDataDetectorType::PhoneNumber, 1 },
        { "names and at signs", [&] { std::string s; while (s.size() < n) s += "a@"; return s; }(),
            MLDataDetectorType::URL | MLDataDetectorType::Email | MLDataDetectorType::PhoneNumber, 0 },
    };
    // One label takes the cases in turn, so links left over from the text before would show up as
    // a wrong count.
    auto label = MLLinkLabel::krCustomInit();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label->setDataDetectorTypes(c.types);
        label->setText(c.text);
        EXPECT_EQ(label->links().size(), c.links);
    }
}

TEST(MLLinkScanner, EmoticonCodesWithoutAnEndStayTextAndCodesShowAsPictures)
{
    auto label = MLLinkLabel::krCustomInit();
    std::string open;
    while (open.size() < 300000)
        open += "[#";
    std::string codes;
    for (int i = 0; i < 20000; ++i)
        codes += "[#微笑]";
    // Pointers, so that the check below can tell the two texts apart by address.
    for (const std::string* text : { &open, &codes }) {
        label->setText(*text);
        size_t pictures = 0;
        for (const auto& span : label->textStorage().spans())
            pictures += span.attributes.attachment ? 1 : 0;
        // The && binds before the ?:, so 20000 is expected only for the closed codes and only if
        // the table has a picture for the name; without that picture both texts must show none.
        EXPECT_EQ(pictures, text == &codes && ZAVOEmoticonTable::imageForName("微笑") ? 20000u : 0u);
    }
}

} // namespace
