/*
 * Carries whole messages over a byte stream, which may split or join them anywhere, so sending and
 * reading both loop until the full count is through. receive takes the length and then the body
 * through readAll, and the hellos are ordinary messages built on send and receive. Failures come
 * back without their cause. After a failed read the stream may stand in the middle of a message,
 * so the next bytes can't be taken for a length.
 */
#include "platform/ui/web/message/WebContentChannel.h"

#include "platform/foundation/Json.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

// The deadline is a point in time shared by all rounds, so a peer sending one byte at a time can't
// stretch it. Without one, read blocks.
bool readAll(int fd, char* out, size_t length, std::optional<double> deadline)
{
    while (length > 0) {
        if (deadline) {
            double left = *deadline - WebContentChannel::now();
            if (left <= 0)
                return false;
            pollfd p { fd, POLLIN, 0 };
            // Rounded up, since 0.4 ms cut down to 0 would make poll return at once and count as a
            // timeout; the cap keeps the milliseconds within an int.
            int ready = ::poll(&p, 1, int(std::ceil(std::min(left, 3600.0) * 1000)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                return false;
        }
        ssize_t n = ::read(fd, out, length);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed its end; bytes already read are then of no use, as the count
        // was not reached.
        if (n <= 0)
            return false;
        out += n;
        length -= size_t(n);
    }
    return true;
}

} // namespace

double WebContentChannel::now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool WebContentChannel::send(int fd, std::string_view message)
{
    // Refused before a byte is written, so the stream stays in step for the next message.
    if (message.size() > kMaxMessage)
        return false;
    const uint32_t length = uint32_t(message.size());
    // Lowest byte first: a length of 300 goes out as 44, 1, 0, 0.
    const unsigned char head[4] = { uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24) };
    std::string whole(reinterpret_cast<const char*>(head), 4);
    whole += message;
    size_t sent = 0;
    while (sent < whole.size()) {
        // A socket whose reader went must not end the writer by a signal.
        ssize_t n = ::send(fd, whole.data() + sent, whole.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

std::optional<std::string> WebContentChannel::receive(int fd, size_t maxBytes, std::optional<double> deadline)
{
    unsigned char head[4];
    if (!readAll(fd, reinterpret_cast<char*>(head), 4, deadline))
        return std::nullopt;
    const size_t length = size_t(head[0]) | size_t(head[1]) << 8 | size_t(head[2]) << 16 | size_t(head[3]) << 24;
    // Checked before the string is allocated, because four bytes can announce up to 4 GB.
    if (length > maxBytes)
        return std::nullopt;
    std::string message(length, '\0');
    if (!readAll(fd, message.data(), length, deadline))
        return std::nullopt;
    return message;
}

bool WebContentChannel::sendHello(int fd, int version)
{
    return send(fd, platform::Json({ { "hello", "web-content" }, { "version", version } }).dump());
}

std::optional<int> WebContentChannel::receiveHello(int fd, std::optional<double> deadline)
{
    // A hello is small: a peer that sends more is no peer of ours.
    auto message = receive(fd, 256, deadline);
    if (!message)
        return std::nullopt;
    auto json = platform::parseJson(*message);
    if (!json || !json->is_object())
        return std::nullopt;
    auto hello = json->find("hello");
    if (hello == json->end() || !hello->is_string() || *hello != "web-content")
        return std::nullopt;
    auto version = json->find("version");
    if (version == json->end() || !version->is_number_integer())
        return std::nullopt;
    // The number is handed back as said; comparing it with kVersion is the caller's part.
    return version->get<int>();
}

} // namespace ui
