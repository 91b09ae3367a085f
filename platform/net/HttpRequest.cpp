/*
 * Builds a plain GET and edits a request's header list by linear, case-blind name search, so the
 * order of the headers survives a replacement.
 */
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <strings.h>

namespace platform::net {

namespace {
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}
} // namespace

HttpRequest HttpRequest::get(std::string url)
{
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

std::optional<std::string> HttpRequest::header(const std::string& name) const
{
    for (auto& [k, v] : headers)
        if (sameName(k, name))
            return v;
    return std::nullopt;
}

void HttpRequest::setHeader(const std::string& name, std::string value)
{
    // A replaced header keeps its place and the spelling of its name. If the list holds
    // duplicates, only the first changes, while removeHeader drops them all.
    for (auto& [k, v] : headers) {
        if (sameName(k, name)) {
            v = std::move(value);
            return;
        }
    }
    headers.emplace_back(name, std::move(value));
}

void HttpRequest::removeHeader(const std::string& name)
{
    headers.erase(std::remove_if(headers.begin(), headers.end(), [&](auto& h) { return sameName(h.first, name); }),
        headers.end());
}

} // namespace platform::net
