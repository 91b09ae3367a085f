/*
 * Checks the two gates a page's answer passes on its way from the content process: the reading of
 * its JSON into a layout, and the framing of messages on a socket. The first test starts from one
 * small answer that must be accepted, then spoils a copy of it in one way per case and expects
 * nothing back. The second writes raw and framed bytes into one end of a socket pair and reads
 * them at the other, so it needs no real content process.
 */
#include "platform/ui/web/message/WebPageLayout.h"

#include "platform/ui/web/message/WebContentChannel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace ui {
namespace {

using platform::Json;

// What comes from the process is not trusted: an answer of the wrong form
// or out of its bounds is refused whole.
TEST(WebPageLayoutTest, AnAnswerOutOfItsBoundsIsRefusedWhole)
{
    // The text item's last array holds a triple per word, its second and third numbers being byte
    // offsets into "ab cd": 0 to 2 is "ab", 3 to 5 is "cd". The cases below index into this item,
    // so changing its order or length means changing them too.
    const Json good = { { "title", "" }, { "width", 320 }, { "height", 100 }, { "overBudget", false },
        { "display", Json::array({ Json::array({ "t", 0, 0, 20, 16, 255, 16, 0, "ab cd", Json::array({ 0, 0, 2, 10, 3, 5 }) }),
                         Json::array({ "c", 0, 0, 10, 10 }), Json::array({ "u" }) }) },
        { "links", Json::array() }, { "labels", Json::array() }, { "controlFrames", Json::array() }, { "pictures", Json::array() } };
    // Must hold first: were this answer refused, every refusal below would pass without showing
    // anything.
    ASSERT_TRUE(WebPageLayout::fromJson(good));
    struct Case {
        const char* name;
        std::function<void(Json&)> spoil;
    };
    // The clip opened by "c" is already ended by "u", so one more "u" has none to end. "孕" takes
    // three bytes, so a word from 0 to 1 ends inside it.
    const std::vector<Case> cases {
        { "not an object", [](Json& j) { j = Json::array(); } },
        { "no height", [](Json& j) { j.erase("height"); } },
        { "a negative height", [](Json& j) { j["height"] = -1; } },
        { "a height past any page", [](Json& j) { j["height"] = 1e300; } },
        { "an unknown item", [](Json& j) { j["display"].push_back(Json::array({ "z" })); } },
        { "a clip ended twice", [](Json& j) { j["display"].push_back(Json::array({ "u" })); } },
        { "a box of negative width", [](Json& j) { j["display"][1][3] = -5; } },
        { "a word past its run", [](Json& j) { j["display"][0][9][5] = 99; } },
        { "words out of order", [](Json& j) { j["display"][0][9][1] = 4; } },
        { "a word inside a character", [](Json& j) { j["display"][0][8] = "孕"; j["display"][0][9] = Json::array({ 0, 0, 1 }); } },
        { "a colour past 32 bits", [](Json& j) { j["display"][0][5] = 1ull << 40; } },
        { "a font of no size", [](Json& j) { j["display"][0][6] = 0; } },
        { "a link box of text", [](Json& j) { j["links"] = Json::array({ { { "boxes", Json::array({ "x" }) }, { "frame", Json::array({ 0, 0, 1, 1 }) }, { "target", -1 } } }); } },
        { "a label for no control", [](Json& j) { j["labels"] = Json::array({ { { "boxes", Json::array() }, { "frame", Json::array({ 0, 0, 1, 1 }) }, { "target", 3 } } }); } },
        { "a picture that is no text", [](Json& j) { j["pictures"] = Json::array({ 5 }); } },
        { "a control in no form", [](Json& j) {
             // The control names form 2 while the list of forms is empty.
             j["forms"] = { { "url", "http://a.example/" }, { "base", "http://a.example/" }, { "forms", Json::array() },
                 { "controls", Json::array({ { { "kind", 0 }, { "type", "text" }, { "name", "" }, { "id", "" }, { "value", "" },
                     { "placeholder", "" }, { "caption", "" }, { "maxLength", 0 }, { "checked", false }, { "disabled", false },
                     { "readOnly", false }, { "required", false }, { "drawnByPage", false }, { "options", Json::array() },
                     { "selected", -1 }, { "form", 2 } } }) } };
         } },
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so that no case inherits another's damage.
        Json spoilt = good;
        c.spoil(spoilt);
        EXPECT_FALSE(WebPageLayout::fromJson(spoilt)) << c.name;
    }
}

// A message is its length and its bytes: one past the reader's bound, or
// cut short by the socket's end, is nothing.
TEST(WebPageLayoutTest, ChannelMessagesAreBoundedAndWhole)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    std::thread writer([&] {
        WebContentChannel::send(fds[1], "{\"a\":1}");
        WebContentChannel::send(fds[1], std::string(100, 'x'));
        const unsigned char cut[] = { 50, 0, 0, 0, 'y' };
        ::send(fds[1], cut, sizeof cut, MSG_NOSIGNAL);
        ::close(fds[1]);
    });
    EXPECT_EQ(WebContentChannel::receive(fds[0], 64), "{\"a\":1}");
    EXPECT_EQ(WebContentChannel::receive(fds[0], 64), std::nullopt) << "over the bound";
    // Joined before `fds` is filled again, since the thread reads it by reference.
    writer.join();
    ::close(fds[0]);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // The length says 50, but one byte follows before the end closes.
    const unsigned char cut[] = { 50, 0, 0, 0, 'y' };
    ::send(fds[1], cut, sizeof cut, MSG_NOSIGNAL);
    ::close(fds[1]);
    EXPECT_EQ(WebContentChannel::receive(fds[0]), std::nullopt) << "cut short";
    ::close(fds[0]);
}

} // namespace
} // namespace ui
