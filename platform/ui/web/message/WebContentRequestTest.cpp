/*
 * Checks that requests built with page() and layout() survive the trip through toMessage() and
 * fromMessage(), that messages of another shape are read as none, and that two ends of a channel
 * can tell each other a version. The first two tests work on strings in memory, the third on a
 * pair of connected local sockets. The refusal test frames its messages by hand, which pins the
 * layout fromMessage() reads: a four-byte head length, the JSON head, then the body.
 */
#include "platform/ui/web/message/WebContentRequest.h"

#include "platform/ui/web/message/WebContentChannel.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

namespace ui {
namespace {

// What the web view writes is what the process reads, a page's bytes as
// they came among them (ill-formed UTF-8 and NULs: the page reader takes
// them as they are).
TEST(WebContentRequestTest, ARequestReadBackIsTheRequestItWas)
{
    // The length is given because the text holds a NUL, where a string made from the literal alone
    // would end: 3 bytes of opening tag, 6 for the two characters, 1 for the ill-formed byte, 1
    // for the NUL and 4 of closing tag make 15.
    auto page = WebContentRequest::fromMessage(
        WebContentRequest::page("http://h.example/a.html", std::string("<p>孕期\xff\0</p>", 15), 20000, 320, 480).toMessage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->kind, WebContentRequest::Kind::Page);
    EXPECT_EQ(page->url, "http://h.example/a.html");
    EXPECT_EQ(page->html, std::string("<p>孕期\xff\0</p>", 15));
    EXPECT_EQ(page->maxText, 20000u);
    EXPECT_EQ(page->width, 320);
    EXPECT_EQ(page->height, 480);

    auto layout = WebContentRequest::fromMessage(
        WebContentRequest::layout(300, 400, { { "http://h.example/p.png", { 40, 30 } } }).toMessage());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->kind, WebContentRequest::Kind::Layout);
    // Asserted rather than expected, as the lines after it index the first picture.
    ASSERT_EQ(layout->pictures.size(), 1u);
    EXPECT_EQ(layout->pictures[0].first, "http://h.example/p.png");
    EXPECT_EQ(layout->pictures[0].second.width, 40);
    EXPECT_EQ(layout->pictures[0].second.height, 30);
}

// A request of another shape is none: the process then ends.
TEST(WebContentRequestTest, ARequestOfAnotherShapeIsNone)
{
    // A head and what follows it.
    auto message = [](const std::string& head, const std::string& body = {}) {
        const uint32_t n = uint32_t(head.size());
        // Lowest byte first: the head [] is preceded by the bytes 2, 0, 0, 0.
        return std::string { char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char(n >> 24) } + head + body;
    };
    EXPECT_FALSE(WebContentRequest::fromMessage("")) << "no head";
    // The length bytes give 0x00ffffff, 16,777,215, with two bytes following. That is below
    // kMaxHead, so the bound on a head would not refuse it; the comparison with the message's own
    // size must.
    EXPECT_FALSE(WebContentRequest::fromMessage(std::string("\xff\xff\xff\x00{}", 6))) << "a head longer than the message";
    EXPECT_FALSE(WebContentRequest::fromMessage(message(R"({"op":"layout","width":1,"height":1})", "<p>")))
        << "a layout with a page";
    // The numbers past a bound are finite: 1e300 exceeds kMaxViewportSide and 2e7 exceeds
    // kMaxPictureSide.
    const char* refused[] = {
        "",
        "[]",
        R"({"op":"page","url":"u","html":"h","maxText":1,"width":1})",
        R"({"op":"page","url":"u","html":"h","width":1,"height":1})",
        R"({"op":"page","url":"u","html":"h","maxText":0,"width":1,"height":1})",
        R"({"op":"page","url":"u","html":"h","maxText":-5,"width":1,"height":1})",
        R"({"op":"page","url":1,"html":"h","maxText":1,"width":1,"height":1})",
        R"({"op":"layout","width":-1,"height":1})",
        R"({"op":"layout","width":1e300,"height":1})",
        R"({"op":"layout","width":1,"height":1,"pictures":{"a":[1]}})",
        R"({"op":"layout","width":1,"height":1,"pictures":{"a":[1,"2"]}})",
        R"({"op":"layout","width":1,"height":1,"pictures":{"a":[1,2e7]}})",
        R"({"op":"layout","width":1,"height":1,"pictures":[]})",
        R"({"op":1,"width":1,"height":1})",
        R"({"op":"script","width":1,"height":1})",
    };
    for (const char* head : refused)
        EXPECT_FALSE(WebContentRequest::fromMessage(message(head))) << head;
    // The counterpart of the refusals: a right head framed by the same helper is accepted, so the
    // framing is not what refuses the others.
    EXPECT_TRUE(WebContentRequest::fromMessage(message(R"({"op":"layout","width":1,"height":1})")));
}

// Each side says its version first; what is no hello says none.
TEST(WebContentRequestTest, EachSideSaysItsVersionFirst)
{
    // fds[0] writes and fds[1] reads throughout; the stream keeps its order, so each receive meets
    // the message sent just before it.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ASSERT_TRUE(WebContentChannel::sendHello(fds[0]));
    EXPECT_EQ(WebContentChannel::receiveHello(fds[1]), WebContentChannel::kVersion);
    ASSERT_TRUE(WebContentChannel::sendHello(fds[0], 7));
    EXPECT_EQ(WebContentChannel::receiveHello(fds[1]), 7);
    for (const char* notHello : { R"({"op":"layout","width":1,"height":1})", R"({"hello":1,"version":2})",
             R"({"hello":"web-content","version":"2"})", "[]" }) {
        ASSERT_TRUE(WebContentChannel::send(fds[0], notHello));
        EXPECT_FALSE(WebContentChannel::receiveHello(fds[1])) << notHello;
    }
    ::close(fds[0]);
    // With the writing end closed the reader meets the end of the stream, which is no version
    // either.
    EXPECT_FALSE(WebContentChannel::receiveHello(fds[1]));
    ::close(fds[1]);
}

} // namespace
} // namespace ui
