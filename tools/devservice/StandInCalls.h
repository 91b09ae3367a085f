#pragma once
// Test support: asks a service stand-in over HTTP as the app asks it, with
// the caller's "uid", and reads the JSON reply (null when none came).
#include "tools/devservice/DevServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class StandInCalls {
public:
    using Json = nlohmann::json;
    using Params = std::vector<std::pair<std::string, std::string>>;

    explicit StandInCalls(const DevServer& server)
        : m_server(server)
    {
    }

    // `path` under "/rest/", or a whole path when it starts with "/". A uid
    // of 0 sends none.
    Json call(const std::string& method, const std::string& path, Params params, int64_t uid) const
    {
        httplib::Client client("127.0.0.1", m_server.port());
        client.set_read_timeout(10);
        if (uid > 0)
            params.emplace_back("uid", std::to_string(uid));
        httplib::Params form(params.begin(), params.end());
        std::string target = path.rfind("/", 0) == 0 ? path : "/rest/" + path;
        auto res = method == "GET" ? client.Get(target, form, httplib::Headers {}) : client.Post(target, form);
        if (!res)
            return Json();
        return Json::parse(res->body, nullptr, false);
    }

    static int code(const Json& reply) { return reply.is_object() ? reply.value("code", -9999) : -9999; }
    static Json rows(const Json& reply) { return reply.is_object() ? reply.value("result", Json::array()) : Json::array(); }

private:
    const DevServer& m_server;
};

} // namespace devservice
