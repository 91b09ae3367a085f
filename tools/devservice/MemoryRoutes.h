#pragma once
// What the remembering route sets (the question, community and account
// paths) share: routing a path of the service to a handler that keeps the
// set (and through it its state) alive for as long as the server has the
// route, reading what the app sends, and the reply shapes they all answer
// with. A set derives from this, is made with std::make_shared and routes
// its paths once made.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/Outcome.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace devservice {

class MemoryRoutes : public std::enable_shared_from_this<MemoryRoutes> {
public:
    virtual ~MemoryRoutes() = default;

protected:
    using Json = nlohmann::json;
    using Handler = std::function<Reply(const RecordedRequest&)>;

    explicit MemoryRoutes(DevServer& server);

    // Every method of `path` under the service's prefix ("/rest/"), or
    // under `prefix`.
    void on(const std::string& path, Handler handler);
    void onAt(const std::string& prefix, const std::string& path, Handler handler);

    // The "jsonContent" a create sends, as an object ({} when it holds none).
    static Json sent(const RecordedRequest& r);
    // The user a list or profile is of: "queryUid", else the caller.
    static int64_t queryUid(const RecordedRequest& r);

    // The sample reply with the outcome's result in place of its own (kept
    // when the outcome has none), or the service's refusal.
    static Reply outcomeReply(Json envelope, const Outcome& outcome);

    // A first page with what the run wrote at its head: `head` (newest
    // first), then the sample rows of `envelope`; with `idKey`, without the
    // sample rows `head` holds already.
    static void headFirstPage(Json& envelope, const Json& head, const char* idKey = nullptr);

    DevServer& m_server;
};

} // namespace devservice
