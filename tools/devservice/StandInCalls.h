#pragma once
// Test support: asks a service stand-in over HTTP as the app asks it, with
// the caller's "uid" (and, given the stand-in's logins, a "token" issued to
// her, unless the call names one), from the device it names in the header
// the app names its device in (none: no such header), and reads the JSON
// reply (null when none came).
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/Sessions.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace devservice {

class StandInCalls {
public:
    using Json = nlohmann::json;
    using Params = std::vector<std::pair<std::string, std::string>>;

    explicit StandInCalls(const DevServer& server, std::shared_ptr<Sessions> sessions = nullptr, std::string device = {})
        : m_server(server)
        , m_sessions(std::move(sessions))
        , m_device(std::move(device))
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
        bool namesToken = std::any_of(params.begin(), params.end(), [](const auto& p) { return p.first == "token"; });
        if (uid > 0 && m_sessions && !namesToken) {
            std::string& token = m_tokens[uid];
            if (token.empty())
                token = m_sessions->issue(uid);
            params.emplace_back("token", token);
        }
        httplib::Params form(params.begin(), params.end());
        std::string target = path.rfind("/", 0) == 0 ? path : "/rest/" + path;
        httplib::Headers headers;
        if (!m_device.empty())
            headers.emplace(ServiceReplies::kDeviceHeader, m_device);
        auto res = method == "GET" ? client.Get(target, form, headers) : client.Post(target, headers, form);
        if (!res)
            return Json();
        return Json::parse(res->body, nullptr, false);
    }

    static int code(const Json& reply) { return reply.is_object() ? reply.value("code", -9999) : -9999; }
    static Json rows(const Json& reply) { return reply.is_object() ? reply.value("result", Json::array()) : Json::array(); }

private:
    const DevServer& m_server;
    std::shared_ptr<Sessions> m_sessions;
    std::string m_device;
    mutable std::map<int64_t, std::string> m_tokens;
};

} // namespace devservice
