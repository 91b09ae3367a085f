#pragma once
// ui::WebFormSubmission: what submitting a form sends, as a phone's web view
// sends a form without scripts: the form's fields in page order, encoded
// as application/x-www-form-urlencoded in UTF-8 (ill-formed bytes become
// U+FFFD, line breaks CRLF, a space "+", every byte but letters, digits and
// "*-._" as %XX), either as the query of the action's address (GET, the
// address's own query replaced) or as the body of a POST.
//
// Which fields: those with a name that are not disabled; a checkbox or
// radio only when ticked (its value, "on" by default); a select its picked
// option; of the buttons only the one that submitted.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ui {

struct WebFormSubmission {
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded";
    // A form's own body (or query) is sent up to this size; a larger one
    // is not sent at all.
    static constexpr size_t kMaxBodyBytes = 1024 * 1024;

    std::string method; // "GET" or "POST"
    std::string url;    // the address loaded (with the query, for GET)
    std::string body;   // POST only

    using Fields = std::vector<std::pair<std::string, std::string>>;
    static std::string encode(const Fields& fields);
    // The text as well-formed UTF-8.
    static std::string wellFormed(const std::string& text);
    // A value as a control holds it: well-formed, within `maxLength`
    // UTF-16 units when that is not 0, and within `maxBytes` bytes
    // (cut at a character's end).
    static std::string capped(const std::string& text, size_t maxLength, size_t maxBytes);
    // The address with its query (and fragment) replaced by `query`.
    static std::string withQuery(const std::string& url, const std::string& query);
};

} // namespace ui
