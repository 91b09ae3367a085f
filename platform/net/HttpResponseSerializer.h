#pragma once
// Checks a reply and decodes its body.
//
// Every kind checks the status (200 to 299 by default). The JSON kind also
// checks the content type against its acceptable types ("application/json",
// "text/json", "text/javascript" unless changed) and parses the body; an
// empty body decodes to null, a body that is not JSON is an error, and so is
// one nested deeper than kMaxJsonDepth (a bad server response). The data
// kind keeps the body as it is and decodes nothing.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <set>
#include <string>

namespace platform::net {

class HttpResponseSerializer {
public:
    enum class Kind { Json, Data };

    explicit HttpResponseSerializer(Kind kind = Kind::Json);

    Kind kind() const { return m_kind; }
    const std::set<std::string>& acceptableContentTypes() const { return m_contentTypes; }
    void setAcceptableContentTypes(std::set<std::string> types) { m_contentTypes = std::move(types); }
    void addAcceptableContentType(std::string type) { m_contentTypes.insert(std::move(type)); }
    void setAcceptableStatusCodes(long first, long last) { m_firstStatus = first, m_lastStatus = last; }

    struct Result {
        Json object;                // null for the data kind or an empty body
        std::optional<Error> error; // set: the reply is a failure
    };
    // `reason` is the status line's reason phrase, for the error message.
    Result decode(long status, const std::string& contentType, const std::string& body,
        const std::string& reason = {}) const;
    // Only the status check (replies written to a file).
    std::optional<Error> validateStatus(long status, const std::string& reason = {}) const;

    // "application/json" from "Application/JSON; charset=utf-8".
    static std::string mimeType(const std::string& contentType);

private:
    Kind m_kind;
    std::set<std::string> m_contentTypes;
    long m_firstStatus = 200;
    long m_lastStatus = 299;
};

} // namespace platform::net
