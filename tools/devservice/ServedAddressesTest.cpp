// The stand-in on a port of its own: every address its replies carry is its
// own, and everything they link to (pages, pictures, songs, videos) is
// served by it.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>

using devservice::DevServer;
using devservice::ServiceMemory;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kSampleHost = "127.0.0.1:8090";

class ServedAddressesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        ASSERT_NE(server.port(), 8090);
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
    }

    httplib::Result fetch(const std::string& target)
    {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(10);
        return client.Get(target);
    }

    // Every sample file that is a reply (JSON or a page), as the request
    // that is answered with it: its served path and, for a variant, its
    // parameter.
    static std::vector<std::string> sampleTargets()
    {
        std::vector<std::string> targets;
        fs::path root = ZAVO_DEVSERVICE_DATA;
        for (auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            fs::path rel = fs::relative(entry.path(), root);
            std::string extension = rel.extension().string();
            if (extension != ".json" && extension != ".html" && extension != ".php" && !extension.empty())
                continue;
            std::string stem = rel.stem().string();
            std::string query;
            if (auto tilde = stem.find('~'); tilde != std::string::npos) {
                query = "?" + httplib::detail::encode_query_param(stem.substr(tilde + 1, stem.find('=') - tilde - 1)) + "="
                    + httplib::detail::encode_query_param(stem.substr(stem.find('=') + 1));
                stem = stem.substr(0, tilde);
            }
            targets.push_back("/" + (rel.parent_path() / (stem + extension)).generic_string() + query);
        }
        return targets;
    }

    // The addresses a reply gives the app to load: every JSON text that is
    // an address as a whole, every src, href and action of a page. (An
    // address inside a user's text is what the user wrote, not a link the
    // service gives.)
    static void collectAddresses(const Json& node, std::set<std::string>& out)
    {
        if (node.is_string()) {
            const std::string& text = node.get_ref<const std::string&>();
            if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0)
                out.insert(text);
        } else if (node.is_structured()) {
            for (const Json& value : node)
                collectAddresses(value, out);
        }
    }
    static void collectPageAddresses(const std::string& page, std::set<std::string>& out)
    {
        static const std::regex attribute(R"re((?:src|href|action)="(https?://[^"]*)")re");
        for (auto it = std::sregex_iterator(page.begin(), page.end(), attribute); it != std::sregex_iterator(); ++it)
            out.insert((*it)[1]);
    }

    // Every id of a kind the replies hand out: rows with `idKey` and `withKey`.
    static void collectIds(const Json& node, const char* idKey, const char* withKey, const char* without, std::set<std::string>& out)
    {
        if (node.is_object() && node.contains(idKey) && node.contains(withKey) && !node.contains(without)) {
            const Json& id = node[idKey];
            std::string text = id.is_string() ? id.get<std::string>() : id.dump();
            if (!text.empty() && text != "0" && text != "null")
                out.insert(text);
        }
        if (node.is_structured())
            for (const Json& value : node)
                collectIds(value, idKey, withKey, without, out);
    }

    DevServer server;
};

TEST_F(ServedAddressesTest, EveryKindOfReplyCarriesTheServersOwnAddress)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    const std::string own = server.ownAddress();
    struct Case {
        const char* kind;
        const char* target;
        const char* expected; // a text the reply holds, after the own address
    };
    const Case cases[] = {
        { "JSON", "/rest/user/login.json", "/images/avatars/u1.jpg" },
        { "JSON kept by the memory", "/rest/question/list.json?uid=100231", "/images/" },
        { "configuration", "/rest/admin/sys/config.json", "/web/topic/" },
        { "HTML", "/web/gift/401.html", "/images/shop/gift1.png" },
        { "HTML of a folder", "/web/rebate/today/", "/images/shop/goods1.png" },
        { "a page with a form", "/site/try/3101.html?uid=100231&token=abc", "/rest/try/order/apply.json" },
    };
    for (const Case& c : cases) {
        auto res = fetch(c.target);
        ASSERT_TRUE(res) << c.kind;
        EXPECT_EQ(res->status, 200) << c.kind;
        EXPECT_EQ(res->body.find(kSampleHost), std::string::npos) << c.kind;
        EXPECT_EQ(res->body.find("127.0.0.1:\\/"), std::string::npos) << c.kind;
        EXPECT_NE(res->body.find(own + c.expected), std::string::npos) << c.kind << ": " << res->body.substr(0, 400);
    }
}

TEST_F(ServedAddressesTest, ServedFilesAreRewrittenWithoutTheMemoryToo)
{
    // A test's stand-in serves the samples with its own address; what a
    // test routes itself is left as the test wrote it.
    server.route("GET", "/routed.json", devservice::Reply::json(R"({"url":"http://127.0.0.1:8090/a.png"})"));
    auto served = fetch("/rest/gift/list.json");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->body.find(kSampleHost), std::string::npos);
    EXPECT_NE(served->body.find(server.ownAddress() + "/images/shop/gift1.png"), std::string::npos);
    auto routed = fetch("/routed.json");
    ASSERT_TRUE(routed);
    EXPECT_EQ(routed->body, R"({"url":"http://127.0.0.1:8090/a.png"})");
    // Pictures are bytes: never rewritten.
    auto picture = fetch("/images/shop/gift1.png");
    ASSERT_TRUE(picture);
    std::ifstream in(fs::path(ZAVO_DEVSERVICE_DATA) / "images/shop/gift1.png", std::ios::binary);
    EXPECT_EQ(picture->body, std::string((std::istreambuf_iterator<char>(in)), {}));
}

TEST_F(ServedAddressesTest, TheTrialPageFormPostsToTheApplicationForTheUserItWasOpenedFor)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    struct Case {
        const char* query;
        const char* uidField;
    };
    const Case cases[] = {
        { "?uid=100231&token=5f0c2a7d&tryItemId=3101", R"(name="uid" value="100231")" },
        { "?uid=1%22%3E%3Cscript%3E&token=x", R"(name="uid" value="1script")" }, // nothing ends the attribute
        { "", R"(name="uid" value="")" },
    };
    for (const Case& c : cases) {
        auto res = fetch(std::string("/site/try/3101.html") + c.query);
        ASSERT_TRUE(res);
        const std::string& page = res->body;
        EXPECT_NE(page.find(R"(<form method="post" action=")" + server.ownAddress() + "/rest/try/order/apply.json\">"), std::string::npos);
        EXPECT_NE(page.find(c.uidField), std::string::npos) << c.query;
        EXPECT_NE(page.find(R"(name="tryItemId" value="3101")"), std::string::npos);
        EXPECT_NE(page.find(R"(type="text" name="reason")"), std::string::npos);
        EXPECT_NE(page.find(R"(type="submit")"), std::string::npos);
    }
}

TEST_F(ServedAddressesTest, EveryAddressInEveryReplyIsServedByTheStandInItself)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    const std::string own = server.ownAddress() + "/";
    std::map<std::string, std::string> addresses; // address -> the reply that gave it
    for (const std::string& target : sampleTargets()) {
        auto res = fetch(target);
        ASSERT_TRUE(res) << target;
        std::set<std::string> found;
        if (res->get_header_value("Content-Type").rfind("text/html", 0) == 0)
            collectPageAddresses(res->body, found);
        else
            collectAddresses(Json::parse(res->body, nullptr, false), found);
        for (const std::string& address : found)
            addresses.emplace(address, target);
    }
    ASSERT_GT(addresses.size(), 100u);
    size_t fetched = 0;
    for (const auto& [address, from] : addresses) {
        EXPECT_EQ(address.rfind(own, 0), 0u) << address << " (in " << from << ") points outside the stand-in";
        if (address.rfind(own, 0) != 0)
            continue;
        std::string target = address.substr(own.size() - 1);
        // The service's own interfaces (the payment notice, the shopping
        // bridges' JSON) are called, not shown.
        std::string path = target.substr(0, target.find('?'));
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0)
            continue;
        if (path == "/rest/shopOrder/notify")
            continue;
        auto res = fetch(target);
        ASSERT_TRUE(res) << address;
        EXPECT_EQ(res->status, 200) << address << " (in " << from << ")";
        ++fetched;
    }
    EXPECT_GT(fetched, 100u);
}

TEST_F(ServedAddressesTest, EveryIdAListHandsOutHasItsOwnDetail)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    struct Kind {
        const char* what;
        const char* idKey;
        const char* withKey;
        const char* without;
        const char* detailPath;
        const char* parameter;
    };
    const Kind kinds[] = {
        { "board", "boardId", "boardName", "-", "/rest/board/detail.json", "boardId" },
        { "post", "topicId", "title", "postId", "/rest/topic/detail.json", "topicId" },
        { "question", "questionId", "content", "answerId", "/rest/question/detail.json", "questionId" },
        { "user", "uid", "nickname", "-", "/rest/user/profile/view.json", "queryUid" },
    };
    std::vector<Json> replies;
    for (const std::string& target : sampleTargets()) {
        if (target.find(".json") == std::string::npos && target.find("/market/") == std::string::npos)
            continue;
        auto res = fetch(target);
        ASSERT_TRUE(res) << target;
        Json reply = Json::parse(res->body, nullptr, false);
        if (!reply.is_discarded())
            replies.push_back(std::move(reply));
    }
    for (const Kind& kind : kinds) {
        std::set<std::string> ids;
        for (const Json& reply : replies)
            collectIds(reply, kind.idKey, kind.withKey, kind.without, ids);
        EXPECT_GT(ids.size(), 3u) << kind.what;
        for (const std::string& id : ids) {
            auto res = fetch(std::string(kind.detailPath) + "?uid=100231&" + kind.parameter + "="
                + httplib::detail::encode_query_param(id));
            ASSERT_TRUE(res) << kind.what << " " << id;
            Json detail = Json::parse(res->body, nullptr, false);
            ASSERT_TRUE(detail.is_object()) << kind.what << " " << id;
            EXPECT_EQ(detail.value("code", -9999), 0) << kind.what << " " << id;
            const Json& result = detail.value("result", Json::object()).is_object() ? detail["result"] : Json::object();
            const Json& about = std::string(kind.what) == "post" && result.contains("topic") ? result["topic"] : result;
            Json got = about.value(kind.idKey, Json());
            EXPECT_EQ(got.is_string() ? got.get<std::string>() : got.dump(), id) << "the " << kind.what << " detail answers another";
        }
    }
}

} // namespace
