#pragma once
// One HTTP request as the client sends it: method, absolute URL, headers in
// order, and a body (bytes, or a multipart form whose content type with its
// boundary is set when it is sent).
#include "platform/net/MultipartFormData.h"

#include <optional>
#include <string>
#include <utility>
#include <cstdint>
#include <vector>

namespace platform::net {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<MultipartFormData> multipart;
    // Seconds the whole exchange may take; 0: no limit. For a request whose
    // reply streams into a file it is the longest silence instead.
    double timeoutInterval = 60;
    // Off: a redirect reply is handed back as it is (its "Location" read by
    // the caller, which decides whether to go there).
    bool followRedirects = true;
    // On: the reply's body is read and dropped, never kept (a request that
    // only needs the status and the headers); nothing counts against the
    // body limit, the time-out still bounds the transfer.
    bool discardBody = false;
    // Above 0: the most bytes this reply may bring, when lower than its
    // kind's limit (a stream of a song spools no more than a song can be).
    int64_t maxBodyBytes = 0;
    // On: no compression is asked for, and a reply that comes compressed
    // all the same fails with the bad-server-response error (media, whose
    // bytes a compression could only multiply).
    bool plainEncodingOnly = false;

    // A plain GET of `url` with no headers.
    static HttpRequest get(std::string url);

    // Header names compare without regard to case; setting replaces.
    std::optional<std::string> header(const std::string& name) const;
    void setHeader(const std::string& name, std::string value);
    void removeHeader(const std::string& name);
};

} // namespace platform::net
