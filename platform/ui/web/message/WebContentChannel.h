#pragma once
// ui::WebContentChannel: how the web view and its web-content process talk
// over their socket: each message is its length (four bytes, little end
// first) and its bytes, a JSON text. A message longer than the reader's
// bound, a socket closed in the middle or an error ends the talk: the
// reader gets nothing.
//
// The messages (WebContentRequest, WebPageLayout) have a version: each side
// says its own first (a hello), and a side whose peer speaks another
// version talks no further: the process ends, the web view tells a failed
// load and logs both versions.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class WebContentChannel {
public:
    // The most either side sends: a request holds a page already within
    // HtmlLimiter's bytes; an answer a display list of such a page.
    static constexpr size_t kMaxMessage = 96 * 1024 * 1024;

    // Writes one message whole; false when the socket is gone.
    static bool send(int fd, std::string_view message);
    // Reads one message; nothing at the end of the socket, on an error, or
    // for a message over `maxBytes`. With `deadline` (a steady-clock time
    // in seconds), nothing once it passed.
    static std::optional<std::string> receive(int fd, size_t maxBytes = kMaxMessage,
        std::optional<double> deadline = std::nullopt);
    // The version of the messages this build speaks; raised with every
    // change of their shape.
    static constexpr int kVersion = 2;
    static bool sendHello(int fd, int version = kVersion);
    // The version the peer said; nothing when its first message is no hello
    // (or the socket ended, or the deadline passed).
    static std::optional<int> receiveHello(int fd, std::optional<double> deadline = std::nullopt);
    // Seconds of the steady clock (deadlines are read against it).
    static double now();
};

} // namespace ui
