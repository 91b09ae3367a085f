// The stand-in on a port of its own: every address its replies carry is its
// own, and everything they link to (pages, pictures, songs, videos) is
// served by it.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

TEST_F(ServedAddressesTest, EveryUserHasAToolsPage)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    struct Case {
        const char* path;
        int status;
    };
    const Case cases[] = {
        { "/web/tools/1000", 200 },
        { "/web/tools/100231", 200 }, // the demo user
        { "/web/tools/57/", 200 },    // a user the samples do not know
        { "/web/tools/", 404 },
        { "/web/tools/abc", 404 },
        { "/web/tools/57/x", 404 },
    };
    for (const Case& c : cases) {
        auto res = fetch(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8") << c.path;
            EXPECT_NE(res->body.find("<title>小工具</title>"), std::string::npos) << c.path;
        }
    }
}

TEST_F(ServedAddressesTest, EveryCatalogueGroupHasKeywords)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto res = fetch("/rest/tips/tipsGroup/listAll.json");
    ASSERT_TRUE(res);
    Json groups = Json::parse(res->body)["result"];
    ASSERT_GT(groups.size(), 3u);
    for (const Json& group : groups)
        EXPECT_FALSE(group.value("tipsKeyBaseDTOList", Json()).empty()) << group.value("name", "");
}

TEST_F(ServedAddressesTest, EveryCommodityTypeTheMenusListHasGoodsOfItsOwn)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto result = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json()) : Json();
    };
    Json roots = result("/rest/commodity/type/childlist.json?parentId=root");
    ASSERT_GT(roots.size(), 3u);
    size_t kinds = 0;
    for (const Json& root : roots) {
        const std::string rootId = root.value("typeId", "");
        Json children = result("/rest/commodity/type/childlist.json?parentId=" + rootId);
        EXPECT_FALSE(children.empty()) << root.value("typeName", "");
        for (const Json& child : children) {
            const std::string typeId = child.value("typeId", "");
            EXPECT_EQ(child.value("parentId", ""), rootId) << "the menu of " << root.value("typeName", "") << " lists another's";
            Json goods = result("/rest/commodity/list.json?sametype=1&type=" + typeId);
            EXPECT_FALSE(goods.empty()) << child.value("typeName", "") << " has no goods";
            for (const Json& row : goods) {
                const std::string id = row.value("commodityId", "");
                EXPECT_EQ(row.value("commodityType", ""), typeId) << id << " is not a " << child.value("typeName", "");
                EXPECT_EQ(result("/rest/commodity/detail.json?commodityId=" + id).value("commodityId", ""), id);
            }
            ++kinds;
        }
    }
    EXPECT_GT(kinds, 10u);
}

TEST_F(ServedAddressesTest, GoodsSortedBySalesOrRebateComeInThatOrder)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    struct Case {
        const char* order;
        const char* field;
    };
    const Case cases[] = { { "commissionNum_desc", "monthlySales" }, { "commissionRate_desc", "coins" } };
    for (const Case& c : cases) {
        auto res = fetch(std::string("/market/item/search.json?keywords=%E5%A9%B4%E5%84%BF&order=") + c.order);
        ASSERT_TRUE(res) << c.order;
        Json rows = Json::parse(res->body)["result"];
        ASSERT_GT(rows.size(), 10u) << c.order;
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_GE(rows[i - 1][c.field].get<double>(), rows[i][c.field].get<double>()) << c.order << " row " << i;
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

    // A question's answers: as many as any row or its detail counts, all of
    // them its own.
    std::map<std::string, std::set<int64_t>> counted; // question id -> the answer counts shown for it
    std::function<void(const Json&)> collectCounts = [&](const Json& node) {
        if (node.is_object() && node.contains("commentCount")) {
            if (node.contains("questionId") && node.contains("content") && !node.contains("answerId"))
                counted[node["questionId"].get<std::string>()].insert(node["commentCount"].get<int64_t>());
            else if (node.value("feedType", 0) == 2) // a feed entry about a question
                counted[node.value("referId", "")].insert(node["commentCount"].get<int64_t>());
        }
        if (node.is_structured())
            for (const Json& value : node)
                collectCounts(value);
    };
    for (const Json& reply : replies)
        collectCounts(reply);
    ASSERT_GT(counted.size(), 50u);
    for (auto& [questionId, counts] : counted) {
        auto detail = fetch("/rest/question/detail.json?uid=100231&questionId=" + httplib::detail::encode_query_param(questionId));
        ASSERT_TRUE(detail) << questionId;
        counts.insert(Json::parse(detail->body)["result"].value("commentCount", int64_t(-1)));
        auto res = fetch("/rest/answer/list.json?uid=100231&questionId=" + httplib::detail::encode_query_param(questionId));
        ASSERT_TRUE(res) << questionId;
        Json answers = Json::parse(res->body, nullptr, false).value("result", Json::array());
        for (const Json& answer : answers)
            EXPECT_EQ(answer.value("questionId", ""), questionId) << "an answer of another question";
        // A user who opens a question expects as many answers as it was
        // shown with (all on the first page: no sample question has more).
        for (int64_t count : counts)
            EXPECT_EQ(count, static_cast<int64_t>(answers.size()))
                << questionId << " is shown with " << count << " answers and has " << answers.size();
    }
}

} // namespace
