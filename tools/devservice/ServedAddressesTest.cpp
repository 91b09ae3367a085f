// The stand-in on a port of its own: every address its replies carry is its
// own, and everything they link to (pages, pictures, songs, videos) is
// served by it.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceMemory.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using devservice::DevServer;
using devservice::SampleIndex;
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

    // A GET of `target`; one the demo user sends (uid=100231) carries a
    // token issued to her, as the app's requests do, unless it names one.
    httplib::Result fetch(const std::string& target)
    {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(10);
        const bool hers = target.find("?uid=100231") != std::string::npos || target.find("&uid=100231") != std::string::npos;
        if (!hers || target.find("token=") != std::string::npos)
            return client.Get(target);
        if (demoToken.empty()) {
            auto login = client.Post("/rest/user/login.json", httplib::Params { { "username", "13800138000" }, { "password", "123456" } });
            if (login)
                demoToken = Json::parse(login->body, nullptr, false).value("result", Json::object()).value("token", "");
        }
        return client.Get(target + "&token=" + demoToken);
    }
    std::string demoToken;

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

    // `target` asked by the demo user (where it names no caller itself).
    static std::string asDemoUser(const std::string& target)
    {
        if (target.find("?uid=") != std::string::npos || target.find("&uid=") != std::string::npos)
            return target;
        return target + (target.find('?') == std::string::npos ? "?" : "&") + "uid=100231";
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

    // Visits every object of every JSON reply of the samples, asked by the
    // demo user (the catalogue's tips aside: no user's own).
    void visitEveryReply(const std::function<void(const Json& object, const std::string& target)>& visit)
    {
        for (const std::string& target : sampleTargets()) {
            if (target.find("/tips/") != std::string::npos)
                continue;
            auto res = fetch(asDemoUser(target));
            ASSERT_TRUE(res) << target;
            if (res->get_header_value("Content-Type").rfind("application/json", 0) != 0)
                continue;
            std::function<void(const Json&)> walk = [&](const Json& node) {
                if (node.is_object())
                    visit(node, target);
                if (node.is_structured())
                    for (const Json& value : node)
                        walk(value);
            };
            walk(Json::parse(res->body, nullptr, false));
        }
    }

    // A user's page as the demo user reads it (kept for the test); null
    // when the service has none.
    const Json& profileOf(int64_t uid)
    {
        auto it = m_profiles.find(uid);
        if (it == m_profiles.end()) {
            auto res = fetch("/rest/user/profile/view.json?uid=100231&queryUid=" + std::to_string(uid));
            Json page = res ? Json::parse(res->body, nullptr, false) : Json();
            it = m_profiles.emplace(uid, page.value("code", -1) == 0 ? page.value("result", Json::object()) : Json()).first;
        }
        return it->second;
    }
    std::map<int64_t, Json> m_profiles;

    // The result of the reply to a GET of `target` (an empty list when it
    // has none).
    Json resultOf(const std::string& target)
    {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::array()) : Json::array();
    }

    // Every row of a user's own list (`path` with "queryUid"), page after
    // page below each page's last mark.
    Json ownRows(const std::string& path, const std::string& uid)
    {
        Json all = Json::array();
        std::string mark;
        for (int page = 0; page < 40; ++page) {
            auto res = fetch(path + "?uid=100231&queryUid=" + uid + mark);
            EXPECT_TRUE(res) << path;
            Json rows = res ? Json::parse(res->body, nullptr, false).value("result", Json::array()) : Json::array();
            for (const Json& row : rows)
                all.push_back(row);
            if (rows.size() < 20)
                break;
            mark = "&maxSeqId=" + std::to_string(rows.back().value("seqId", int64_t(0)));
        }
        return all;
    }
    size_t ownListLength(const std::string& path, const std::string& uid) { return ownRows(path, uid).size(); }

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
        { "JSON", "/rest/user/profile/view.json?uid=100231&queryUid=100231", "/images/avatars/u1.jpg" },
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
    // Every tool the page offers opens a page of the stand-in's.
    auto page = fetch("/web/tools/100231");
    ASSERT_TRUE(page);
    static const std::regex link(R"re(<a class="tool" href="(/[^"]*)")re");
    size_t tools = 0;
    for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), link); it != std::sregex_iterator(); ++it) {
        auto tool = fetch((*it)[1]);
        ASSERT_TRUE(tool) << (*it)[1];
        EXPECT_EQ(tool->status, 200) << (*it)[1];
        ++tools;
    }
    EXPECT_EQ(tools, 5u);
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
    // Where a kind's object sits in its detail: the result itself, a member
    // of it, or the first row of a result that is a list (the uid search).
    struct Kind {
        const char* what;
        const char* idKey;
        const char* withKey;
        const char* without;
        const char* detailPath;
        const char* parameter;
        const char* member; // "" for the result itself, "[]" for its first row
        bool sameFields;    // a row of this kind is the object (not a row naming it)
    };
    const Kind kinds[] = {
        { "board", "boardId", "boardName", "-", "/rest/board/detail.json", "boardId", "", true },
        { "post", "topicId", "title", "postId", "/rest/topic/detail.json", "topicId", "topic", true },
        { "question", "questionId", "content", "answerId", "/rest/question/detail.json", "questionId", "", true },
        { "question of an answer", "questionId", "answerId", "-", "/rest/question/detail.json", "questionId", "", false },
        { "user", "uid", "nickname", "-", "/rest/user/profile/view.json", "queryUid", "", true },
        { "user searched by uid", "uid", "nickname", "-", "/rest/user/search/uid.json", "queryUid", "[]", true },
        { "vendor", "vendorId", "shopName", "orderId", "/rest/vendor/detail.json", "vendorId", "", true },
        { "subject", "subjectId", "title", "-", "/rest/subject/detail.json", "subjectId", "", true },
        { "commodity", "commodityId", "commodityName", "-", "/rest/commodity/detail.json", "commodityId", "", true },
    };
    // What a row keeps of its own list, not of the object: the mark it is
    // paged by, and for a user her relation to the list's subject.
    const std::set<std::string> listsOwn { "seqId" };
    // A read of a post's page counts where the post shows: each read of it
    // here raises its "viewCount" by one, so a row shows the reads made
    // before it was fetched (`readsBefore`, by reply) and its page all.
    std::map<std::string, int64_t> postReads;
    std::vector<std::map<std::string, int64_t>> readsBefore;
    std::vector<std::pair<std::string, Json>> replies; // the request, its reply
    for (const std::string& target : sampleTargets()) {
        if (target.find(".json") == std::string::npos && target.find("/market/") == std::string::npos)
            continue;
        // Asked by the user every page below is opened for: what a row shows
        // of its user (her follow state) is told to that caller.
        auto res = fetch(asDemoUser(target));
        ASSERT_TRUE(res) << target;
        const std::string detail = "/rest/topic/detail.json?topicId=";
        if (target.rfind(detail, 0) == 0)
            ++postReads[target.substr(detail.size())];
        Json reply = Json::parse(res->body, nullptr, false);
        if (!reply.is_discarded()) {
            replies.emplace_back(target, std::move(reply));
            readsBefore.push_back(postReads);
        }
    }
    auto idText = [](const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); };
    // The reads of post `id` made after reply `index` was fetched.
    auto readsSince = [&](size_t index, const std::string& id) {
        auto before = readsBefore[index].find(id);
        return postReads[id] - (before == readsBefore[index].end() ? 0 : before->second);
    };
    auto detailOf = [&](const Kind& kind, const std::string& id) -> Json {
        if (std::string(kind.detailPath) == "/rest/topic/detail.json")
            ++postReads[id];
        auto res = fetch(std::string(kind.detailPath) + "?uid=100231&" + kind.parameter + "=" + httplib::detail::encode_query_param(id));
        EXPECT_TRUE(res) << kind.what << " " << id;
        Json detail = res ? Json::parse(res->body, nullptr, false) : Json();
        EXPECT_TRUE(detail.is_object()) << kind.what << " " << id;
        EXPECT_EQ(detail.is_object() ? detail.value("code", -9999) : -9999, 0) << kind.what << " " << id;
        Json result = detail.is_object() ? detail.value("result", Json()) : Json();
        if (std::string(kind.member) == "[]")
            return result.is_array() && !result.empty() ? result[0] : Json::object();
        if (*kind.member && result.is_object() && result.contains(kind.member))
            return result[kind.member];
        return result.is_object() ? result : Json::object();
    };
    // Every field a row and its page both show holds the same value.
    auto compareFields = [&](const std::string& what, const Json& row, const Json& page, const std::string& from, int64_t reads) {
        for (const auto& [key, value] : row.items()) {
            if (value.is_structured() || listsOwn.count(key) || !page.contains(key) || page[key].is_structured())
                continue;
            const Json shown = key == "viewCount" && value.is_number_integer() ? Json(value.get<int64_t>() + reads) : value;
            EXPECT_EQ(page[key], shown) << what << ": " << key << " is " << value << " in " << from << ", " << page[key] << " on its page";
        }
    };
    std::map<std::string, Json> posts; // what the post detail answers, by id
    for (const Kind& kind : kinds) {
        std::map<std::string, std::vector<std::pair<size_t, Json>>> rows; // id -> (the reply it is in, row)
        std::function<void(const Json&, size_t)> collect = [&](const Json& node, size_t from) {
            if (node.is_object() && node.contains(kind.idKey) && node.contains(kind.withKey) && !node.contains(kind.without)) {
                std::string text = idText(node[kind.idKey]);
                if (!text.empty() && text != "0" && text != "null")
                    rows[text].emplace_back(from, node);
            }
            if (node.is_structured())
                for (const Json& value : node)
                    collect(value, from);
        };
        for (size_t i = 0; i < replies.size(); ++i)
            collect(replies[i].second, i);
        EXPECT_GE(rows.size(), 3u) << kind.what;
        for (const auto& [id, shown] : rows) {
            Json about = detailOf(kind, id);
            EXPECT_EQ(idText(about.value(kind.idKey, Json())), id) << "the " << kind.what << " detail answers another";
            if (std::string(kind.what) == "post")
                posts[id] = about;
            if (!kind.sameFields || idText(about.value(kind.idKey, Json())) != id)
                continue;
            for (const auto& [from, row] : shown)
                compareFields(std::string(kind.what) + " " + id, row, about, replies[from].first,
                    std::string(kind.what) == "post" ? readsSince(from, id) : 0);
        }
    }

    // Every board a post or a question names opens as itself.
    std::set<std::string> boards;
    for (const auto& [target, reply] : replies) {
        collectIds(reply, "boardId", "topicId", "postId", boards);
        collectIds(reply, "boardId", "questionId", "answerId", boards);
    }
    EXPECT_GT(boards.size(), 5u);
    for (const std::string& id : boards) {
        EXPECT_EQ(idText(detailOf(kinds[0], id).value("boardId", Json())), id) << "board " << id << " named by a row";
        // Its lists hold its own posts only.
        for (const char* list : { "/rest/topic/list.json", "/rest/topic/list2.json" }) {
            auto res = fetch(std::string(list) + "?uid=100231&actionType=0&boardId=" + id);
            ASSERT_TRUE(res) << list << " " << id;
            for (const Json& row : Json::parse(res->body, nullptr, false).value("result", Json::array()))
                EXPECT_EQ(idText(row.value("boardId", Json())), id) << list << " of board " << id << " lists " << row.value("topicId", "");
        }
    }

    // A feed entry about a post opens that post and shows its own figures.
    std::function<void(const Json&, size_t)> feedEntries = [&](const Json& node, size_t index) {
        const std::string& from = replies[index].first;
        if (node.is_object() && node.value("feedType", 0) == 3 && !posts.count(node.value("referId", ""))) {
            const std::string referId = node.value("referId", "");
            auto res = fetch("/rest/topic/detail.json?uid=100231&topicId=" + httplib::detail::encode_query_param(referId));
            ++postReads[referId];
            Json detail = res ? Json::parse(res->body, nullptr, false) : Json();
            EXPECT_TRUE(detail.is_object() && detail.value("code", -1) == 0) << "the feed entry's post " << referId << " (in " << from << ")";
            if (detail.is_object() && detail.value("code", -1) == 0)
                posts[referId] = detail["result"];
        }
        if (node.is_object() && node.value("feedType", 0) == 3 && posts.count(node.value("referId", ""))) {
            const Json& post = posts[node.value("referId", "")];
            for (const char* key : { "title", "postTime", "viewCount", "commentCount" }) {
                if (node.contains(key) && post.contains(key)) {
                    // The entry was fetched before the post's page was read.
                    const int64_t reads = std::string(key) == "viewCount" ? readsSince(index, node.value("referId", "")) : 0;
                    const Json shown = reads && node[key].is_number_integer() ? Json(node[key].get<int64_t>() + reads) : node[key];
                    EXPECT_EQ(shown, post[key]) << "feed entry of " << node.value("referId", "") << ": " << key << " (in " << from << ")";
                }
            }
        }
        if (node.is_structured())
            for (const Json& value : node)
                feedEntries(value, index);
    };
    for (size_t i = 0; i < replies.size(); ++i)
        feedEntries(replies[i].second, i);

    // A post's replies: all of them its own, as many as its count says
    // (page after page of 20, each page after the last reply shown).
    for (const auto& [topicId, post] : posts) {
        std::set<std::string> seen;
        int64_t after = 0;
        for (int page = 0; page < 20; ++page) {
            auto res = fetch("/rest/post/list.json?uid=100231&topicId=" + httplib::detail::encode_query_param(topicId)
                + (after ? "&minSeqId=" + std::to_string(after) : std::string()));
            ASSERT_TRUE(res) << topicId;
            Json rows = Json::parse(res->body, nullptr, false).value("result", Json::array());
            for (const Json& row : rows) {
                EXPECT_EQ(row.value("topicId", ""), topicId) << "a reply of another post";
                seen.insert(row.value("postId", ""));
                after = std::max(after, row.value("seqId", int64_t(0)));
            }
            if (rows.size() < 20)
                break;
        }
        EXPECT_EQ(post.value("commentCount", int64_t(-1)), static_cast<int64_t>(seen.size()))
            << topicId << " counts " << post.value("commentCount", int64_t(-1)) << " replies and has " << seen.size();
    }

    // Every tips key the catalogue offers has tips of its own.
    auto groups = fetch("/rest/tips/tipsGroup/listAll.json?uid=100231");
    ASSERT_TRUE(groups);
    size_t keys = 0;
    for (const Json& group : Json::parse(groups->body).value("result", Json::array()))
        for (const Json& key : group.value("tipsKeyBaseDTOList", Json::array())) {
            std::string id = idText(key.value("keyId", Json()));
            auto res = fetch("/rest/tips/tipsKey/get.json?uid=100231&keyId=" + httplib::detail::encode_query_param(id));
            ASSERT_TRUE(res) << id;
            Json tips = Json::parse(res->body, nullptr, false).value("result", Json::object());
            EXPECT_EQ(idText(tips.value("keyId", Json())), id) << key.value("name", "") << " opens another key's tips";
            EXPECT_EQ(tips.value("keyName", ""), key.value("name", "")) << id;
            EXPECT_FALSE(tips.value("topicDTOList", Json::array()).empty()) << key.value("name", "") << " has no tips";
            ++keys;
        }
    EXPECT_GT(keys, 10u);

    // An order is for the commodity it was made for, at that commodity's
    // price; one the service does not sell is refused.
    std::set<std::string> commodities;
    for (const auto& [target, reply] : replies)
        collectIds(reply, "commodityId", "commodityName", "-", commodities);
    // Orders are taken only with a token the stand-in issued: log in first.
    std::string token;
    {
        httplib::Client client("127.0.0.1", server.port());
        auto login = client.Post("/rest/user/login.json",
            httplib::Params { { "username", "13800138000" }, { "password", "123456" } });
        ASSERT_TRUE(login);
        token = Json::parse(login->body, nullptr, false).value("result", Json::object()).value("token", "");
        ASSERT_FALSE(token.empty());
    }
    std::set<std::string> reservationCodes;
    for (const std::string& id : commodities) {
        Json commodity = detailOf(kinds[8], id);
        httplib::Client client("127.0.0.1", server.port());
        auto res = client.Post("/rest/shopOrder/create.json",
            httplib::Params { { "uid", "100231" }, { "token", token }, { "commodityId", id }, { "commodityCount", "2" },
                { "phoneNumber", "13812345678" } });
        ASSERT_TRUE(res) << id;
        Json reply = Json::parse(res->body, nullptr, false);
        if (commodity.value("sellOut", false)) {
            EXPECT_NE(reply.value("code", 0), 0) << id << " is sold out";
            continue;
        }
        Json order = reply.value("result", Json::object());
        // Each order its own reservation code.
        EXPECT_TRUE(reservationCodes.insert(order.value("authCode", "")).second) << id << " has another order's code";
        EXPECT_EQ(order.value("commodityId", ""), id) << "an order for another commodity: " << res->body.substr(0, 200);
        EXPECT_EQ(order.value("commodityTitle", ""), commodity.value("commodityName", "")) << id;
        EXPECT_EQ(order.value("vendorId", ""), commodity.value("vendorId", "")) << id;
        EXPECT_EQ(order.value("amount", int64_t(-1)), 2 * commodity.value("payAmount", int64_t(-2))) << id;
    }

    // An id the service does not know opens nothing, never another object.
    struct Unknown {
        const char* target;
        int code; // 0: an empty result
    };
    const Unknown unknowns[] = {
        { "/rest/topic/detail.json?uid=100231&topicId=t-none", -501 },
        { "/rest/question/detail.json?uid=100231&questionId=Q-none", -1006 },
        { "/rest/user/profile/view.json?uid=100231&queryUid=999999", -1002 },
        { "/rest/user/search/uid.json?uid=100231&queryUid=999999", 0 },
        { "/rest/vendor/detail.json?uid=100231&vendorId=V9999", -501 },
        { "/rest/subject/detail.json?uid=100231&subjectId=s999", -501 },
        { "/rest/commodity/detail.json?uid=100231&commodityId=C9999", -501 },
        { "/rest/board/detail.json?uid=100231&boardId=999", -501 },
        { "/rest/tips/tipsKey/get.json?uid=100231&keyId=999", -501 },
        { "/rest/post/list.json?uid=100231&topicId=t-none", 0 },
    };
    for (const Unknown& u : unknowns) {
        auto res = fetch(u.target);
        ASSERT_TRUE(res) << u.target;
        Json reply = Json::parse(res->body, nullptr, false);
        EXPECT_EQ(reply.value("code", -9999), u.code) << u.target;
        if (u.code == 0) {
            EXPECT_TRUE(reply.value("result", Json::array()).empty()) << u.target << " answers " << res->body.substr(0, 200);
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
    for (const auto& [target, reply] : replies)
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

// Every user the replies show: her own lists hold her rows alone and every
// row of hers any reply shows, her level and medals are her page's, her
// counts are the lengths of her lists, and every user a row shows carries
// the same follow state as her page, for the same caller.
TEST_F(ServedAddressesTest, EveryUsersOwnListsLevelMedalsAndCountsAreHers)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    auto rowsOf = [](const Json& page) { return page.is_object() ? page.value("result", Json::array()) : Json::array(); };
    // Every page of a list (each asked below the last row shown).
    auto everyRow = [&](const std::string& target, const char* mark) {
        Json all = Json::array();
        std::string next = target;
        for (int page = 0; page < 50; ++page) {
            Json rows = rowsOf(reply(next));
            for (const Json& row : rows)
                all.push_back(row);
            if (rows.size() < 20)
                break;
            next = target + "&" + mark + "=" + std::to_string(rows.back().value("seqId", int64_t(0)));
        }
        return all;
    };
    auto uidOf = [](const Json& row) {
        auto user = row.find("user");
        return user != row.end() && user->is_object() && (*user)["uid"].is_number() ? (*user)["uid"].get<int64_t>() : int64_t(0);
    };

    // What the replies show, asked by the demo user: every user, and every
    // row of each kind that names its writer.
    struct Kind {
        const char* list;
        const char* idKey;
        const char* withKey;
        const char* without;
    };
    const Kind kinds[] = {
        { "/rest/question/list/his.json", "questionId", "content", "answerId" },
        { "/rest/answer/list/post/his.json", "answerId", "content", "-" },
        { "/rest/topic/list/his.json", "topicId", "title", "postId" },
        { "/rest/post/list/post/his.json", "postId", "topicId", "-" },
    };
    std::map<int64_t, std::string> users;                          // uid -> a reply that shows her
    std::map<std::pair<int, int64_t>, std::set<std::string>> shown; // (kind, writer) -> ids
    std::set<std::string> tips; // the catalogue's posts, no user's own
    for (const std::string& target : sampleTargets()) {
        if (target.find(".json") == std::string::npos || target.find("/tips/") != std::string::npos)
            continue;
        Json body = reply(asDemoUser(target));
        std::function<void(const Json&)> walk = [&](const Json& node) {
            if (node.is_object()) {
                if (node.contains("uid") && node.contains("nickname") && node.value("uid", int64_t(0)) > 0)
                    users.emplace(node["uid"].get<int64_t>(), target);
                for (int k = 0; k < int(std::size(kinds)); ++k)
                    if (node.contains(kinds[k].idKey) && node.contains(kinds[k].withKey) && !node.contains(kinds[k].without) && uidOf(node) > 0)
                        shown[{ k, uidOf(node) }].insert(node[kinds[k].idKey].get<std::string>());
            }
            if (node.is_structured())
                for (const Json& value : node)
                    walk(value);
        };
        walk(body);
    }
    collectIds(reply("/rest/tips/tipsKey/get.json?uid=100231"), "topicId", "title", "postId", tips);
    ASSERT_GT(users.size(), 50u);

    for (const auto& [uid, from] : users) {
        const std::string who = std::to_string(uid);
        SCOPED_TRACE("uid " + who + " (shown in " + from + ")");
        Json profile = reply("/rest/user/profile/view.json?uid=100231&queryUid=" + who).value("result", Json::object());
        ASSERT_EQ(profile.value("uid", int64_t(0)), uid);
        // Her lists: her rows only, and every row of hers a reply shows.
        for (int k = 0; k < int(std::size(kinds)); ++k) {
            Json rows = everyRow(std::string(kinds[k].list) + "?uid=100231&queryUid=" + who, "maxSeqId");
            std::set<std::string> listed;
            for (const Json& row : rows) {
                EXPECT_EQ(uidOf(row), uid) << kinds[k].list << " lists " << row.value(kinds[k].idKey, "") << " of another user";
                listed.insert(row.value(kinds[k].idKey, ""));
            }
            for (const std::string& id : shown[{ k, uid }])
                if (!tips.count(id)) {
                    EXPECT_TRUE(listed.count(id)) << kinds[k].list << " misses " << id << ", shown elsewhere as hers";
                }
            if (k == 0) {
                EXPECT_EQ(profile.value("questionCount", int64_t(-1)), int64_t(rows.size())) << "her question count";
            }
            if (k == 1) {
                EXPECT_EQ(profile.value("answerCount", int64_t(-1)), int64_t(rows.size())) << "her answer count";
            }
        }
        // Her level is her page's; her medals are those her page names.
        Json level = reply("/rest/user/level.json?uid=100231&queryUid=" + who).value("result", Json::object());
        EXPECT_EQ(level.value("curLevel", int64_t(-1)), profile.value("level", int64_t(-2)));
        EXPECT_LE(level.value("curLevelW", int64_t(1)), level.value("userW", int64_t(0)));
        EXPECT_LT(level.value("userW", int64_t(1)), level.value("nextLevelW", int64_t(0)));
        std::set<std::string> owned;
        for (const Json& medal : rowsOf(reply("/rest/medal/user/list.json?uid=100231&queryUid=" + who)))
            if (medal.value("uid", int64_t(0)) > 0) {
                EXPECT_EQ(medal.value("uid", int64_t(0)), uid) << "another user's medal " << medal.value("title", "");
                owned.insert(std::to_string(medal.value("medalId", 0)));
            }
        std::set<std::string> named;
        std::string ids = profile["medalIdListStr"].is_string() ? profile["medalIdListStr"].get<std::string>() : std::string();
        for (size_t start = 0; start < ids.size();) {
            size_t comma = std::min(ids.find(',', start), ids.size());
            named.insert(ids.substr(start, comma - start));
            start = comma + 1;
        }
        EXPECT_EQ(owned, named) << "her medals";
        // Her follow and fans counts are the lengths of her lists; every
        // fan and follow row is one way or both ways.
        Json counts = reply("/rest/follow/count.json?uid=100231&queryUid=" + who).value("result", Json::object());
        for (const auto& [list, count] : { std::pair { "/rest/follow/list.json", "fo" }, std::pair { "/rest/follow/fans/list.json", "fans" } }) {
            Json rows = everyRow(std::string(list) + "?uid=100231&queryUid=" + who, "seqId");
            EXPECT_EQ(counts.value(count, int64_t(-1)), int64_t(rows.size())) << count;
            for (const Json& row : rows) {
                EXPECT_TRUE(row.value("status", 0) == 1 || row.value("status", 0) == 2) << list << " row " << row.value("seqId", 0);
                // A row's user shows the caller's follow state, as her page does.
                const Json& other = row.value(count == std::string("fo") ? "toUser" : "user", Json::object());
                Json page = reply("/rest/user/profile/view.json?uid=100231&queryUid=" + std::to_string(other.value("uid", 0)));
                ASSERT_TRUE(page.value("result", Json()).is_object()) << list << " " << other.value("uid", 0);
                EXPECT_EQ(other.value("followStatus", -1), page["result"].value("followStatus", -2)) << list << " " << other.value("uid", 0);
            }
        }
    }

    // A user the service does not know has no lists, as she has no page.
    for (const char* list : { "/rest/topic/list/his.json", "/rest/question/list/his.json", "/rest/answer/list/post/his.json",
             "/rest/post/list/post/his.json", "/rest/medal/user/list.json", "/rest/user/level.json" }) {
        EXPECT_EQ(reply(std::string(list) + "?uid=100231&queryUid=999999").value("code", 0), -1002) << list;
    }

    // A guest follows no one: every user shows 0 to her.
    for (const char* target : { "/rest/user/profile/view.json?uid=1000&queryUid=100458", "/rest/question/list.json?uid=1000",
             "/rest/follow/list.json?uid=1000&queryUid=100231" }) {
        std::function<void(const Json&)> none = [&](const Json& node) {
            if (node.is_object() && node.contains("uid") && node.contains("followStatus")) {
                EXPECT_EQ(node["followStatus"], 0) << target << " shows " << node["uid"] << " followed";
            }
            if (node.is_structured())
                for (const Json& value : node)
                    none(value);
        };
        none(reply(target));
    }
}

// Every board's questions are its own, and every question a reply shows
// on a board is in that board's list.
TEST_F(ServedAddressesTest, EveryBoardsQuestionsAreItsOwn)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::map<std::string, std::set<std::string>> shown; // board -> question ids
    for (const std::string& target : sampleTargets()) {
        if (target.find(".json") == std::string::npos)
            continue;
        auto res = fetch(asDemoUser(target));
        ASSERT_TRUE(res) << target;
        std::function<void(const Json&)> walk = [&](const Json& node) {
            if (node.is_object() && node.contains("questionId") && node.contains("content") && !node.contains("answerId")
                && node.contains("boardId"))
                shown[node["boardId"].dump()].insert(node["questionId"].get<std::string>());
            if (node.is_structured())
                for (const Json& value : node)
                    walk(value);
        };
        walk(Json::parse(res->body, nullptr, false));
    }
    ASSERT_GT(shown.size(), 2u);
    for (const auto& [board, ids] : shown) {
        std::set<std::string> listed;
        std::string mark;
        for (int page = 0; page < 50; ++page) {
            auto res = fetch("/rest/question/list/board.json?uid=100231&boardId=" + board + mark);
            ASSERT_TRUE(res) << board;
            Json rows = Json::parse(res->body, nullptr, false).value("result", Json::array());
            for (const Json& row : rows) {
                EXPECT_EQ(row["boardId"].dump(), board) << "board " << board << " lists " << row.value("questionId", "");
                listed.insert(row.value("questionId", ""));
            }
            if (rows.size() < 20)
                break;
            mark = "&maxSeqId=" + std::to_string(rows.back().value("seqId", int64_t(0)));
        }
        for (const std::string& id : ids)
            EXPECT_TRUE(listed.count(id)) << "board " << board << " misses " << id;
    }
}

// A question search finds the questions that hold every word sent; a word
// no question holds finds nothing; the samples' own searches stand.
TEST_F(ServedAddressesTest, AQuestionSearchFindsTheQuestionsHoldingItsWords)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto search = [&](const std::string& words) {
        auto res = fetch("/search/rest/search.json?uid=100231&actionType=0&pagesize=20&keywords=" + httplib::detail::encode_query_param(words));
        EXPECT_TRUE(res) << words;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::object()) : Json::object();
    };
    struct Case {
        const char* words;
        std::vector<std::string> each; // what every question found holds
        bool finds;
    };
    const Case cases[] = {
        { "辅食", { "辅食" }, true },
        { "宝宝 发烧", { "宝宝", "发烧" }, true },
        { "湿疹", { "湿疹" }, true }, // the samples' own search
        { "没有这个词的问题", {}, false },
    };
    for (const Case& c : cases) {
        Json result = search(c.words);
        Json found = result.value("resultList", Json::array());
        EXPECT_EQ(!found.empty(), c.finds) << c.words;
        for (const Json& question : found)
            for (const std::string& word : c.each)
                EXPECT_NE(question.value("content", "").find(word), std::string::npos) << c.words << ": " << question.value("content", "");
    }
    Json words = search("宝宝 发烧").value("spiltWords", Json::array());
    EXPECT_EQ(words, Json::array({ "宝宝", "发烧" }));
}

// A question found by a search shows its asker as her page does: her city
// and her stage (her baby's birthday, or preparing); and it was asked on a
// board of the board list.
TEST_F(ServedAddressesTest, AFoundQuestionShowsItsAskersCityAndStageAndABoard)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    std::set<int64_t> boards;
    for (const Json& board : reply("/rest/board/list.json?uid=100231").value("result", Json::array()))
        boards.insert(board.value("boardId", int64_t(0)));
    std::map<int64_t, Json> profiles;
    size_t checked = 0;
    for (const char* words : { "二宝", "宝宝", "孕", "辅食", "湿疹" }) {
        Json found = reply("/search/rest/search.json?uid=100231&actionType=0&pagesize=20&keywords=" + httplib::detail::encode_query_param(words))
                         .value("result", Json::object())
                         .value("resultList", Json::array());
        for (const Json& question : found) {
            const std::string what = std::string(words) + ": " + question.value("content", "");
            const int64_t asker = question.value("user", Json::object()).value("uid", int64_t(0));
            if (!profiles.count(asker))
                profiles[asker] = reply("/rest/user/profile/view.json?uid=100231&queryUid=" + std::to_string(asker)).value("result", Json::object());
            const Json& profile = profiles[asker];
            ASSERT_TRUE(profile.is_object()) << what;
            auto text = [](const Json& object, const char* key) {
                auto it = object.find(key);
                return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
            };
            EXPECT_EQ(text(question, "city"), text(profile, "city")) << what;
            EXPECT_EQ(text(question, "babyBirthday"), text(profile, "babyBirthday")) << what;
            EXPECT_EQ(question.value("bbStatus", 0) == 1, profile.value("status", 0) == 1) << what;
            EXPECT_TRUE(boards.count(question.value("boardId", int64_t(0)))) << what << " asked on no board";
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
}

// One text is one question (or post): no two ids are shown with the same
// words, and an id is shown with its own words wherever it appears (its
// rows, the answers naming it, the feed). Emoticon codes and spaces aside.
TEST_F(ServedAddressesTest, NoTwoQuestionsOrPostsShareATextAndEachIdHasOne)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto words = [](const std::string& text) {
        static const std::regex marks(R"(\[#[^\]]*\]|\s)");
        return std::regex_replace(text, marks, "");
    };
    struct Shown {
        std::map<std::string, std::set<std::string>> idsOfText; // words -> ids
        std::map<std::string, std::set<std::string>> textsOfId; // id -> words
        void add(const std::string& id, const Json& text, const std::string& normal)
        {
            if (id.empty() || !text.is_string() || normal.empty())
                return;
            idsOfText[normal].insert(id);
            textsOfId[id].insert(normal);
        }
    } questions, posts;
    visitEveryReply([&](const Json& node, const std::string&) {
        auto text = [&](const char* key) { return node.contains(key) && node[key].is_string() ? words(node[key].get<std::string>()) : ""; };
        std::string questionId = node.contains("questionId") && node["questionId"].is_string() ? node["questionId"].get<std::string>() : "";
        if (node.contains("content") && !node.contains("answerId"))
            questions.add(questionId, node["content"], text("content"));
        if (node.contains("questionContent"))
            questions.add(questionId, node["questionContent"], text("questionContent"));
        if (node.value("feedType", 0) == 2 && node.contains("content"))
            questions.add(node.value("referId", ""), node["content"], text("content"));
        if (node.contains("topicId") && node.contains("title") && !node.contains("postId") && node["topicId"].is_string())
            posts.add(node["topicId"].get<std::string>(), node["title"], text("title"));
    });
    for (const auto& [what, shown] : { std::pair { "question", &questions }, std::pair { "post", &posts } }) {
        ASSERT_GT(shown->textsOfId.size(), 20u) << what;
        for (const auto& [text, ids] : shown->idsOfText)
            EXPECT_EQ(ids.size(), 1u) << what << " \"" << text << "\" under " << ids.size() << " ids, e.g. " << *ids.begin() << " and "
                                      << *ids.rbegin();
        for (const auto& [id, texts] : shown->textsOfId)
            EXPECT_EQ(texts.size(), 1u) << what << " " << id << " shown as \"" << *texts.begin() << "\" and \"" << *texts.rbegin() << "\"";
    }
}

// A shop's card shows as many fans as its owner's page: the length of her
// fans list.
TEST_F(ServedAddressesTest, EveryVendorShowsTheFansOfItsUser)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::map<int64_t, std::set<int64_t>> shown; // uid -> the fans figures her shops show
    std::map<int64_t, std::string> where;
    visitEveryReply([&](const Json& node, const std::string& target) {
        if (node.contains("vendorId") && node.contains("fansCount") && node.value("uid", int64_t(0)) > 0) {
            shown[node["uid"].get<int64_t>()].insert(node["fansCount"].get<int64_t>());
            where.emplace(node["uid"].get<int64_t>(), target);
        }
    });
    ASSERT_GE(shown.size(), 3u);
    for (const auto& [uid, figures] : shown) {
        auto counts = fetch("/rest/follow/count.json?uid=100231&queryUid=" + std::to_string(uid));
        ASSERT_TRUE(counts);
        int64_t fans = Json::parse(counts->body, nullptr, false)["result"].value("fans", int64_t(-1));
        EXPECT_EQ(figures, std::set<int64_t> { fans }) << "the shops of " << uid << " (e.g. in " << where[uid] << ") show other fans than her page";
    }
}

// The lists of photo packages hold that kind alone, each package once (no
// copy of another under a mark), and every one is a package of the shop
// that opens its own page (none is a Taobao item).
TEST_F(ServedAddressesTest, ThePhotoPackageListsHoldTheirOwnPackagesOnce)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    struct Case {
        const char* type;
        const char* kind; // what every name begins with
    };
    const Case cases[] = { { "101", "满月照 · " }, { "102", "百天照 · " } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<Json> rows;
        for (int page = 1; page < 10; ++page) {
            auto res = fetch(std::string("/rest/commodity/list.json?sametype=1&type=") + c.type + "&curpage=" + std::to_string(page));
            ASSERT_TRUE(res);
            Json result = Json::parse(res->body, nullptr, false).value("result", Json::array());
            for (const Json& row : result)
                rows.push_back(row);
            if (result.size() < 20)
                break;
        }
        ASSERT_GE(rows.size(), 2u);
        std::set<std::string> names, ids;
        for (const Json& row : rows) {
            const std::string id = row.value("commodityId", "");
            const std::string name = row.value("commodityName", "");
            EXPECT_TRUE(ids.insert(id).second) << id << " twice";
            EXPECT_TRUE(names.insert(name).second) << name << " twice";
            EXPECT_EQ(name.rfind(c.kind, 0), 0u) << id << " " << name;
            EXPECT_EQ(row.value("commodityType", ""), c.type) << id;
            EXPECT_EQ(row.value("commodityTag", -1), 1) << id << " " << name << " is not the shop's own";
            EXPECT_FALSE(row.contains("tbItemId")) << id;
            auto detail = fetch("/rest/commodity/detail.json?commodityId=" + id);
            ASSERT_TRUE(detail);
            Json page = Json::parse(detail->body, nullptr, false).value("result", Json::object());
            EXPECT_EQ(page.value("commodityId", ""), id);
            EXPECT_EQ(page.value("commodityTag", -1), 1) << id;
        }
        for (const std::string& name : names)
            for (const std::string& other : names)
                EXPECT_NE(other.rfind(name + " · ", 0), 0u) << other << " is a copy of " << name;
    }
}

// Every tile of the market page and every hot word of the goods search
// finds goods.
TEST_F(ServedAddressesTest, EveryMarketTileAndHotWordFindsGoods)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto result = [&](const std::string& target) { return resultOf(target); };
    std::set<std::string> words;
    std::vector<std::string> menus { "/market/openApi/category/secondMenus" };
    for (const Json& root : result("/market/openApi/category/menus"))
        menus.push_back("/market/openApi/category/secondMenus?xid=" + std::to_string(root.value("cateId", 0)));
    for (const std::string& menu : menus)
        for (const Json& tile : result(menu))
            words.insert(tile.value("name", ""));
    ASSERT_GT(words.size(), 10u);
    size_t tiles = words.size();
    for (const Json& word : result("/rest/hotWords/list.json"))
        words.insert(word.value("word", ""));
    ASSERT_GT(words.size(), tiles);
    for (const std::string& word : words) {
        Json goods = result("/market/item/search.json?keywords=" + httplib::detail::encode_query_param(word));
        EXPECT_FALSE(goods.empty()) << word << " finds no goods";
        for (const Json& row : goods)
            EXPECT_NE(row.value("title", "").find(word), std::string::npos) << word << ": " << row.value("title", "");
    }
}


// ---- a new account, the boards, the rows against their writers, the order ----

// Months from a wall-clock text to another ("2025-03-18 00:00:00"), whole.
int monthsBetween(const std::string& from, const std::string& to)
{
    int fy = 0, fm = 0, fd = 0, ty = 0, tm = 0, td = 0;
    if (std::sscanf(from.c_str(), "%d-%d-%d", &fy, &fm, &fd) != 3 || std::sscanf(to.c_str(), "%d-%d-%d", &ty, &tm, &td) != 3)
        return -1;
    return (ty - fy) * 12 + (tm - fm) - (td < fd ? 1 : 0);
}

// Days from a wall-clock text to another.
int daysBetween(const std::string& from, const std::string& to)
{
    auto day = [](const std::string& text) {
        int y = 0, m = 0, d = 0;
        std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d);
        return std::chrono::sys_days(std::chrono::year(y) / m / d);
    };
    return int((day(to) - day(from)).count());
}

// The baby's age a question names to the month, as its writer counts it
// (whole months: "一岁八个月" is 20, "快8个月" under 8 or just past it,
// "一岁半" about 18, "新生儿" under one); nothing when it names none.
std::optional<std::pair<int, int>> exactAge(const std::string& text)
{
    static const char* const kNumber = "(\\d+|一|二|两|三|四|五|六|七|八|九|十|十一)";
    auto number = [](const std::string& n) {
        static const std::map<std::string, int> kWords { { "一", 1 }, { "二", 2 }, { "两", 2 }, { "三", 3 }, { "四", 4 }, { "五", 5 },
            { "六", 6 }, { "七", 7 }, { "八", 8 }, { "九", 9 }, { "十", 10 }, { "十一", 11 } };
        auto it = kWords.find(n);
        return it != kWords.end() ? it->second : std::atoi(n.c_str());
    };
    const std::string n = kNumber;
    std::smatch m;
    if (text.find("新生儿") != std::string::npos)
        return std::pair { 0, 0 };
    if (std::regex_search(text, m, std::regex(n + "岁" + n + "个月")))
        return std::pair { 12 * number(m[1]) + number(m[2]), 12 * number(m[1]) + number(m[2]) };
    if (std::regex_search(text, m, std::regex(n + "岁半")))
        return std::pair { 12 * number(m[1]) + 5, 12 * number(m[1]) + 7 };
    if (std::regex_search(text, m, std::regex("快" + n + "个月")))
        return std::pair { number(m[1]) - 1, number(m[1]) };
    if (std::regex_search(text, m, std::regex(n + "个月")))
        return std::pair { number(m[1]), number(m[1]) };
    return std::nullopt;
}

// The baby's age a question names, as a range of months; nothing when it
// names none.
std::optional<std::pair<int, int>> namedAge(const std::string& text)
{
    static const char* const kNumber = "(\\d+|一|二|两|三|四|五|六|七|八|九|十)";
    auto number = [](const std::string& n) {
        static const std::map<std::string, int> kWords { { "一", 1 }, { "二", 2 }, { "两", 2 }, { "三", 3 }, { "四", 4 }, { "五", 5 },
            { "六", 6 }, { "七", 7 }, { "八", 8 }, { "九", 9 }, { "十", 10 } };
        auto it = kWords.find(n);
        return it != kWords.end() ? it->second : std::atoi(n.c_str());
    };
    const std::string n = kNumber;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(n + "岁" + n + "个月")))
        return std::pair { 12 * number(m[1]) + number(m[2]) - 1, 12 * number(m[1]) + number(m[2]) + 1 };
    if (std::regex_search(text, m, std::regex(n + "岁半")))
        return std::pair { 12 * number(m[1]) + 4, 12 * number(m[1]) + 9 };
    if (std::regex_search(text, m, std::regex("快" + n + "岁")))
        return std::pair { 12 * number(m[1]) - 6, 12 * number(m[1]) };
    if (std::regex_search(text, m, std::regex(n + "岁多")))
        return std::pair { 12 * number(m[1]), 12 * number(m[1]) + 12 };
    if (std::regex_search(text, m, std::regex(n + "岁")))
        return std::pair { 12 * number(m[1]) - 1, 12 * number(m[1]) + 12 };
    if (std::regex_search(text, m, std::regex(n + "个月")))
        return std::pair { number(m[1]) - 1, number(m[1]) + 2 };
    return std::nullopt;
}

bool holdsAny(const std::string& text, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

// What a writer says of herself in `text`, written on `when`, that her
// stage then disagrees with (her baby born, or due, on `born`; "" when she
// prepares): the pregnancy week she names; in her own post or question the
// part of the pregnancy, and her baby's age and month of birth; a baby of
// her own while she has none. Nothing when it fits, or when a husband
// writes of his wife.
enum class Writing { Post, Question, AnswerOrReply };
std::string stageMisfit(const std::string& text, const std::string& when, const std::string& born, Writing kind)
{
    if (text.find("老婆") != std::string::npos || when.empty())
        return {};
    const bool own = kind != Writing::AnswerOrReply;
    std::smatch m;
    if (!born.empty() && born > when) {
        const int weeks = (280 - daysBetween(when, born)) / 7;
        if (std::regex_search(text, m, std::regex("孕(\\d+)周"))) {
            const int named = std::atoi(m[1].str().c_str());
            if (named != weeks && named != weeks + 1)
                return "she was in week " + std::to_string(weeks);
        }
        const std::pair<const char*, std::pair<int, int>> parts[] = { { "孕早期", { 0, 13 } }, { "孕中期", { 14, 27 } }, { "孕晚期", { 28, 42 } } };
        for (const auto& [part, range] : parts)
            if (own && text.find(part) != std::string::npos && (weeks < range.first || weeks > range.second))
                return "she was in week " + std::to_string(weeks);
        if (holdsAny(text, { "我家", "我儿子", "我闺女" }))
            return "she has no baby yet";
        return {};
    }
    if (born.empty())
        return holdsAny(text, { "我家", "我儿子", "我闺女" }) || std::regex_search(text, std::regex("孕\\d+周了")) ? "she prepares" : "";
    if (std::regex_search(text, std::regex("孕\\d+周了")) && !holdsAny(text, { "二胎", "二宝" }))
        return "her baby is born";
    if (!own)
        return {};
    if (std::regex_search(text, m, std::regex("(\\d\\d)年(\\d+)月的宝宝"))
        && (std::atoi(m[1].str().c_str()) != std::atoi(born.substr(2, 2).c_str()) || std::atoi(m[2].str().c_str()) != std::atoi(born.substr(5, 2).c_str())))
        return "her baby was born " + born.substr(0, 7);
    if (holdsAny(text, { "宝宝", "我家", "孩子" }) && !holdsAny(text, { "产后", "侧切", "剖腹", "二胎", "老大", "二宝" }))
        if (auto age = kind == Writing::Post ? exactAge(text) : namedAge(text)) {
            const int months = monthsBetween(born, when);
            if (months < age->first || months > age->second)
                return "her baby was " + std::to_string(months) + " months old";
        }
    return {};
}

// What a text is about, by its words: a question and its answers share it.
std::set<std::string> topicsOf(const std::string& text)
{
    static const std::vector<std::pair<std::string, std::vector<const char*>>> kTopics {
        { "pregnancy", { "孕中期", "孕晚期", "孕早期", "孕期", "胎动", "宫缩", "产检", "孕妇", "乘机", "航空", "唐筛", "黄体酮", "孕酮", "妊娠" } },
        { "preparing", { "排卵", "备孕", "怀上", "同房", "叶酸", "二胎" } },
        { "after birth", { "侧切", "恶露", "缝线", "伤口", "盆底", "42天" } },
        { "feeding", { "辅食", "米粉", "蛋黄", "要奶", "夜奶", "奶瓣" } },
        { "speech", { "叫妈妈", "开口", "语言", "说话晚", "多说话" } },
        { "eczema", { "湿疹", "保湿霜" } },
        { "school", { "作业", "小学", "近视", "一年级", "七岁", "十岁" } },
    };
    std::set<std::string> topics;
    for (const auto& [topic, words] : kTopics)
        for (const char* word : words)
            if (text.find(word) != std::string::npos)
                topics.insert(topic);
    return topics;
}

// A new account sees no one's messages: every count of the poll is 0 and
// every list of 消息 is empty; the demo user's are hers, each row made of
// her own objects.
TEST_F(ServedAddressesTest, ANewAccountsMessagesAreHerOwnAndTheDemoUsersAreHers)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    httplib::Client client("127.0.0.1", server.port());
    auto made = client.Post("/rest/user/reg.json",
        httplib::Params { { "email", "new.mother@example.com" }, { "password", "secret1" }, { "nickname", "新来的妈妈" } });
    ASSERT_TRUE(made);
    const Json account = Json::parse(made->body, nullptr, false).value("result", Json::object());
    const std::string uid = std::to_string(account.value("uid", int64_t(0)));
    const std::string token = account.value("token", "");
    ASSERT_NE(uid, "0") << made->body;
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    const std::string marks = "&answerMaxSeqId=0&appreciationMaxSeqId=0&accAnswerMaxSeqId=0&messageMaxSeqId=0&topicReplyMaxSeqId=0&mailMaxSeqId=0";
    Json counts = reply("/rest/answer/util/count.json?uid=" + uid + "&token=" + token + marks).value("result", Json::object());
    for (const char* count : { "answerCount", "appreciationCount", "accAnswerCount", "messageCount", "postCount", "mailCount" })
        EXPECT_EQ(counts.value(count, int64_t(-1)), 0) << count << " of a new account";
    const char* const lists[] = { "/rest/answer/list/mypost/best.json", "/rest/answer/appreciation/list.json", "/rest/message/list.json",
        "/rest/post/list/mine.json", "/rest/answer/list/mine.json" };
    for (const char* list : lists)
        EXPECT_EQ(reply(std::string(list) + "?uid=" + uid + "&token=" + token).value("result", Json()), Json::array()) << list;

    // The demo user's: every row is about her own.
    auto askerOf = [&](const std::string& questionId) {
        return reply("/rest/question/detail.json?uid=100231&questionId=" + questionId).value("result", Json::object()).value("user", Json::object()).value("uid", int64_t(0));
    };
    auto answerOf = [&](const std::string& questionId, const std::string& answerId) {
        for (const Json& row : reply("/rest/answer/list.json?uid=100231&questionId=" + questionId).value("result", Json::array()))
            if (row.value("answerId", "") == answerId)
                return row;
        return Json::object();
    };
    Json accepted = reply("/rest/answer/list/mypost/best.json?uid=100231").value("result", Json::array());
    EXPECT_FALSE(accepted.empty());
    for (const Json& row : accepted) {
        EXPECT_EQ(askerOf(row.value("questionId", "")), 100231) << "an accepted answer in another's question " << row.value("questionId", "");
        Json answer = answerOf(row.value("questionId", ""), row.value("answerId", ""));
        EXPECT_EQ(answer.value("content", "-"), row.value("answerContent", "")) << row.value("answerId", "");
        EXPECT_TRUE(answer.value("isAccepted", false)) << row.value("answerId", "");
    }
    Json thanks = reply("/rest/answer/appreciation/list.json?uid=100231").value("result", Json::array());
    EXPECT_FALSE(thanks.empty());
    for (const Json& row : thanks) {
        Json answer = answerOf(row.value("questionId", ""), row.value("answerId", ""));
        EXPECT_EQ(answer.value("user", Json::object()).value("uid", int64_t(0)), 100231) << "a thank for another's answer";
        EXPECT_EQ(answer.value("content", "-"), row.value("answerContent", ""));
    }
    for (const Json& row : reply("/rest/message/list.json?uid=100231").value("result", Json::array()))
        EXPECT_EQ(row.value("uid", int64_t(0)), 100231);
    Json replies = reply("/rest/post/list/mine.json?uid=100231").value("result", Json::array());
    EXPECT_FALSE(replies.empty());
    for (const Json& row : replies) {
        Json post = reply("/rest/topic/detail.json?uid=100231&topicId=" + row.value("topicId", "")).value("result", Json::object());
        EXPECT_EQ(post.value("user", Json::object()).value("uid", int64_t(0)), 100231) << "a reply to another's post";
        EXPECT_NE(row.value("user", Json::object()).value("uid", int64_t(0)), 100231) << "her own reply among those she received";
    }
}

// Every board a post names lists it on its page, under 最新回复 and 最新发帖
// (a tip of the catalogue too: 新生儿黄疸多久能退? is a post of 待产分娩),
// with the place it was written in.
TEST_F(ServedAddressesTest, EveryBoardAPostNamesListsIt)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::map<std::string, int64_t> posts; // topic id -> its board
    std::function<void(const Json&)> collect = [&](const Json& node) {
        if (node.is_object() && node.contains("topicId") && node.contains("title") && !node.contains("postId") && !node.contains("referId")
            && node.value("boardId", int64_t(0)) > 0 && node["topicId"].is_string())
            posts.emplace(node["topicId"].get<std::string>(), node.value("boardId", int64_t(0)));
        if (node.is_structured())
            for (const Json& value : node)
                collect(value);
    };
    visitEveryReply([&](const Json& node, const std::string&) { collect(node); });
    // The catalogue's tips, which the walk leaves out, are posts too.
    for (const std::string& target : sampleTargets())
        if (target.find("/rest/tips/tipsKey/") == 0)
            if (auto res = fetch(target))
                collect(Json::parse(res->body, nullptr, false));
    ASSERT_GT(posts.size(), 50u);
    ASSERT_EQ(posts.count("tip-3401"), 1u);
    EXPECT_EQ(posts["tip-3401"], 18);
    std::map<std::string, std::set<std::string>> listed; // list and board -> the posts on it
    for (const auto& [id, board] : posts)
        for (const char* list : { "/rest/topic/list.json", "/rest/topic/list2.json" }) {
            const std::string target = std::string(list) + "?uid=100231&pagesize=1000&boardId=" + std::to_string(board);
            if (!listed.count(target)) {
                auto res = fetch(target);
                ASSERT_TRUE(res) << target;
                std::set<std::string>& ids = listed[target];
                for (const Json& row : Json::parse(res->body, nullptr, false).value("result", Json::array())) {
                    ids.insert(row.value("topicId", ""));
                    EXPECT_EQ(row.value("boardId", int64_t(0)), board) << target << " lists " << row.value("topicId", "");
                    // Its row shows a place (未知 else) when its writer has one.
                    if (!row.value("user", Json::object()).value("city", "").empty()) {
                        EXPECT_FALSE(row.value("city", "").empty()) << target << ": " << row.value("topicId", "") << " has no place";
                    }
                }
            }
            EXPECT_EQ(listed[target].count(id), 1u) << id << " of board " << board << " is not on " << target;
        }
}

// A newly registered account: her favourites are hers alone (the demo
// user's stay hers), her posts are a list like anyone's, read by others
// newest first, and a search by her uid finds her page.
TEST_F(ServedAddressesTest, ANewAccountsFavouritesPostsAndUidAreHers)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    httplib::Client client("127.0.0.1", server.port());
    auto made = client.Post("/rest/user/reg.json",
        httplib::Params { { "email", "fav.mother@example.com" }, { "password", "secret1" }, { "nickname", "刚来的妈妈" } });
    ASSERT_TRUE(made);
    const Json account = Json::parse(made->body, nullptr, false).value("result", Json::object());
    const std::string uid = std::to_string(account.value("uid", int64_t(0)));
    const std::string hers = "uid=" + uid + "&token=" + account.value("token", "") + "&queryUid=" + uid;
    auto rows = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        Json body = res ? Json::parse(res->body, nullptr, false) : Json();
        EXPECT_EQ(body.value("code", -1), 0) << target << ": " << (res ? res->body : "");
        return body.value("result", Json::array());
    };
    ASSERT_TRUE(client.Post("/rest/article/fav/add.json", httplib::Params { { "uid", uid }, { "token", account.value("token", "") }, { "articleId", "a501" } }));
    const char* const favourites[] = { "/rest/question/fav/list.json", "/rest/topic/fav/list.json", "/rest/article/fav/list.json" };
    EXPECT_EQ(rows(std::string(favourites[0]) + "?" + hers), Json::array());
    EXPECT_EQ(rows(std::string(favourites[1]) + "?" + hers), Json::array());
    Json articles = rows(std::string(favourites[2]) + "?" + hers);
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].value("articleId", ""), "a501");
    for (const char* list : favourites) {
        Json demo = rows(std::string(list) + "?uid=100231&queryUid=100231");
        EXPECT_FALSE(demo.empty()) << list << " of the demo user";
        for (const Json& row : demo)
            EXPECT_NE(row.value("articleId", ""), "a501") << "the new account's favourite among the demo user's";
    }

    // Her posts, read by the demo user: none, then hers, newest first.
    const std::string postsOfHers = "/rest/topic/list/his.json?uid=100231&queryUid=" + uid;
    EXPECT_EQ(rows(postsOfHers), Json::array());
    for (const char* id : { "NEW-POST-1", "NEW-POST-2" }) {
        Json topic { { "topicId", id }, { "title", std::string("新来的妈妈报到 ") + id }, { "content", "大家好" }, { "boardId", 3 } };
        auto res = client.Post("/rest/topic/create.json",
            httplib::Params { { "uid", uid }, { "token", account.value("token", "") }, { "jsonContent", topic.dump() } });
        ASSERT_TRUE(res);
        ASSERT_EQ(Json::parse(res->body, nullptr, false).value("code", -1), 0) << res->body;
    }
    Json posts = rows(postsOfHers);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].value("topicId", ""), "NEW-POST-2");
    EXPECT_EQ(posts[1].value("topicId", ""), "NEW-POST-1");
    EXPECT_EQ(posts[0].value("user", Json::object()).value("nickname", ""), "刚来的妈妈");

    // A search by her uid: her page's name, none of her secrets.
    Json found = rows("/rest/user/search/uid.json?uid=100231&queryUid=" + uid);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].value("nickname", ""), "刚来的妈妈");
    EXPECT_FALSE(found[0].contains("email"));
    EXPECT_EQ(rows("/rest/user/search/uid.json?uid=100231&queryUid=404"), Json::array());
}

// Every board of the board list lists questions that fit its theme, on that
// board; the city and age filters the app sends find that city's and that
// month's; a question asked on a board heads its list, and each list is
// newest first.
TEST_F(ServedAddressesTest, EveryBoardListsQuestionsThatFitIt)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto rows = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::array()) : Json::array();
    };
    auto fits = [](int64_t board, const std::string& text) {
        switch (board) {
        case 3: return holdsAny(text, { "备孕", "排卵", "月经", "要宝宝" });
        case 5: return text.find("孕") != std::string::npos && text.find("备孕") == std::string::npos;
        case 8: return text.find("孕") == std::string::npos;
        case 11: return holdsAny(text, { "胎教", "音乐" });
        case 12: return holdsAny(text, { "辅食", "米粉", "吃饭", "饭量", "挑食", "勺子" });
        case 16: return holdsAny(text, { "杭州", "上海", "北京", "南京", "深圳", "成都" });
        case 17: return holdsAny(text, { "出生", "岁", "个月" });
        case 20: return holdsAny(text, { "晒", "拍照", "照片" });
        default: return false;
        }
    };
    Json boards = rows("/rest/board/list.json?uid=100231");
    ASSERT_GT(boards.size(), 5u);
    for (const Json& board : boards) {
        const int64_t id = board.value("boardId", int64_t(0));
        const std::string name = board.value("boardName", "");
        Json listed = rows("/rest/question/list/board.json?uid=100231&boardId=" + std::to_string(id));
        EXPECT_FALSE(listed.empty()) << name << " lists no question";
        for (size_t i = 1; i < listed.size(); ++i)
            EXPECT_GE(listed[i - 1].value("postTime", ""), listed[i].value("postTime", "")) << name << ": newest first, row " << i;
        for (const Json& row : listed) {
            EXPECT_EQ(row.value("boardId", int64_t(0)), id) << name << " lists " << row.value("questionId", "");
            EXPECT_TRUE(fits(id, row.value("content", ""))) << name << " lists \"" << row.value("content", "") << "\"";
        }
    }
    // The app's filters: the city, the birthday's month, those preparing.
    for (const Json& row : rows("/rest/question/list/board.json?uid=100231&pagesize=1000&boardId=16&city=" + httplib::detail::encode_query_param("浙江省-杭州市-西湖区")))
        EXPECT_EQ(row.value("city", ""), "浙江省-杭州市-西湖区");
    Json sameAge = rows("/rest/question/list/board.json?uid=100231&boardId=17&babyBirthday=2025-03-18");
    EXPECT_FALSE(sameAge.empty());
    for (const Json& row : sameAge)
        EXPECT_EQ(row.value("babyBirthday", "").substr(0, 7), "2025-03");
    Json preparing = rows("/rest/question/list/board.json?uid=100231&boardId=17&bbStatus=1");
    EXPECT_FALSE(preparing.empty());
    for (const Json& row : preparing)
        EXPECT_TRUE(fits(3, row.value("content", ""))) << "among those preparing: " << row.value("content", "");

    // Asked on a board, a question heads it.
    std::string token;
    {
        httplib::Client client("127.0.0.1", server.port());
        auto login = client.Post("/rest/user/login.json", httplib::Params { { "username", "13800138000" }, { "password", "123456" } });
        ASSERT_TRUE(login);
        token = Json::parse(login->body, nullptr, false).value("result", Json::object()).value("token", "");
        Json question { { "questionId", "Q-ON-BOARD-12" }, { "content", "宝宝快两岁了，辅食里可以放酱油了吗？" }, { "boardId", 12 }, { "type", 1 } };
        auto made = client.Post("/rest/question/create.json",
            httplib::Params { { "uid", "100231" }, { "token", token }, { "jsonContent", question.dump() } });
        ASSERT_TRUE(made);
        ASSERT_EQ(Json::parse(made->body, nullptr, false).value("code", -1), 0) << made->body;
    }
    Json board12 = rows("/rest/question/list/board.json?uid=100231&boardId=12");
    ASSERT_FALSE(board12.empty());
    EXPECT_EQ(board12[0].value("questionId", ""), "Q-ON-BOARD-12");
}

// Every answer is about what its question asks (where an answer's words
// name a topic, its question shares it), wherever it is shown: under its
// question, in 我收到的回答, among a user's answers.
TEST_F(ServedAddressesTest, EveryAnswerFitsItsQuestion)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::map<std::string, std::pair<std::string, int64_t>> questions; // id -> text, board
    std::vector<std::tuple<std::string, std::string, std::string>> answers; // question id, text, where
    visitEveryReply([&](const Json& node, const std::string& target) {
        if (!node.contains("questionId") || !node["questionId"].is_string())
            return;
        const std::string id = node["questionId"].get<std::string>();
        if (node.contains("content") && node["content"].is_string() && !node.contains("answerId"))
            questions[id] = { node["content"].get<std::string>(), node.value("boardId", int64_t(0)) };
        for (const char* key : { "content", "answerContent" })
            if (node.contains("answerId") && node.contains(key) && node[key].is_string())
                answers.emplace_back(id, node[key].get<std::string>(), target);
    });
    for (const char* list : { "/rest/answer/list/mine.json?uid=100231", "/rest/answer/list/mine.json?uid=100872" }) {
        auto res = fetch(list);
        ASSERT_TRUE(res);
        for (const Json& row : Json::parse(res->body, nullptr, false).value("result", Json::array()))
            answers.emplace_back(row.value("questionId", ""), row.value("content", ""), list);
    }
    ASSERT_GT(answers.size(), 300u);
    const std::map<int64_t, const char*> boardTopic { { 3, "preparing" }, { 5, "pregnancy" }, { 12, "feeding" } };
    size_t checked = 0;
    for (const auto& [questionId, text, where] : answers) {
        auto question = questions.find(questionId);
        if (question == questions.end())
            continue;
        std::set<std::string> asked = topicsOf(question->second.first);
        if (auto topic = boardTopic.find(question->second.second); topic != boardTopic.end())
            asked.insert(topic->second);
        std::set<std::string> answered = topicsOf(text);
        if (answered.empty())
            continue;
        ++checked;
        EXPECT_TRUE(std::any_of(answered.begin(), answered.end(), [&](const std::string& t) { return asked.count(t) > 0; }))
            << "\"" << text << "\" answers \"" << question->second.first << "\" (" << where << ")";
    }
    EXPECT_GT(checked, 100u);
}

// Every user a reply shows is who her page says (name, city, level, baby),
// every question has an asker with a page, and a question asks what its
// asker's stage can ask: preparing, expecting, or about a baby of the age
// hers was then.
TEST_F(ServedAddressesTest, EveryRowsWriterIsHerPageAndAsksWhatHerStageFits)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto profile = [&](int64_t uid) -> const Json& { return profileOf(uid); };
    std::map<std::string, Json> questions;
    std::vector<std::pair<std::string, int64_t>> feedWriters; // question id, the writer its feed entry names
    visitEveryReply([&](const Json& node, const std::string& target) {
        if (node.contains("uid") && node.contains("nickname") && node["uid"].is_number() && node["uid"].get<int64_t>() > 1000
            && !node.contains("medalId") && !node.contains("vendorId")) {
            const Json& page = profile(node["uid"].get<int64_t>());
            if (!page.is_object()) {
                ADD_FAILURE() << target << " shows uid " << node["uid"] << ", who has no page";
                return;
            }
            for (const char* key : { "nickname", "city", "level", "babyBirthday", "babyGender", "gender" })
                if (page.contains(key)) {
                    EXPECT_EQ(node.value(key, Json()), page[key]) << target << ": " << key << " of " << node["uid"] << " "
                                                                  << page.value("nickname", "");
                }
        }
        if (node.contains("questionId") && node.contains("content") && !node.contains("answerId") && node["questionId"].is_string())
            questions.emplace(node["questionId"].get<std::string>(), node);
        if (node.value("feedType", 0) == 2 && node.contains("referId") && node.contains("fromUser"))
            feedWriters.emplace_back(node.value("referId", ""), node["fromUser"].value("uid", int64_t(0)));
    });
    // A feed entry about a question names its asker.
    for (const auto& [id, uid] : feedWriters)
        if (auto question = questions.find(id); question != questions.end()) {
            EXPECT_EQ(uid, question->second.value("user", Json::object()).value("uid", int64_t(0))) << "the feed's writer of " << id;
        }
    ASSERT_GT(questions.size(), 80u);
    for (const auto& [id, question] : questions) {
        const std::string text = question.value("content", "");
        const std::string asked = question.value("postTime", "");
        const Json& user = question.value("user", Json());
        ASSERT_TRUE(user.is_object()) << id << " is asked by no one";
        const int64_t uid = user.value("uid", int64_t(0));
        EXPECT_GT(uid, 1000) << id << " is asked by the guest";
        const Json& page = profile(uid);
        ASSERT_TRUE(page.is_object()) << id;
        const std::string birthday = page.value("babyBirthday", Json()).is_string() ? page["babyBirthday"].get<std::string>() : "";
        const std::string who = page.value("nickname", "") + " asks \"" + text + "\" (" + id + ")";
        if (holdsAny(text, { "备孕", "排卵", "月经", "要宝宝" })) {
            EXPECT_TRUE(birthday.empty()) << who << " with a baby";
        } else if (text.find("孕") != std::string::npos) {
            if (text.find("老婆") == std::string::npos) {
                EXPECT_GT(birthday, asked) << who << ", not expecting";
                // The week she says she is in is hers (counted from 280 days
                // before the due date; the week begun, or the next).
                std::smatch week;
                if (std::regex_search(text, week, std::regex("孕(\\d+)周了")) && !birthday.empty()) {
                    const int weeks = (280 - daysBetween(asked, birthday)) / 7;
                    const int named = std::atoi(week[1].str().c_str());
                    EXPECT_TRUE(weeks == named || weeks + 1 == named) << who << ": she was in week " << weeks;
                }
            }
        } else if (holdsAny(text, { "宝宝", "孩子", "闺女", "儿子", "老大", "产后", "侧切", "剖腹", "新生儿" })) {
            ASSERT_FALSE(birthday.empty()) << who << " without a baby";
            EXPECT_LE(birthday, asked) << who << " before her baby was born";
            // After a birth the months named are the mother's, not the baby's.
            const bool mothers = holdsAny(text, { "产后", "侧切", "剖腹" });
            if (auto age = mothers ? std::nullopt : namedAge(text)) {
                const int months = monthsBetween(birthday, asked);
                EXPECT_TRUE(months >= age->first && months <= age->second) << who << ": her baby was " << months << " months old";
            }
            if (auto age = mothers ? std::nullopt : exactAge(text)) {
                const int months = monthsBetween(birthday, asked);
                EXPECT_TRUE(months >= age->first && months <= age->second)
                    << who << ": her baby was " << months << " months old (to the month)";
            }
        }
    }
}

// A user's own lists are newest first by when each row was written, page
// after page; posts made in the run head a board's newest posts and her
// posts, 20 a page, the next page going on below the last one shown.
TEST_F(ServedAddressesTest, OwnListsAreNewestFirstAndTheRunsPostsArePaged)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto rows = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::array()) : Json::array();
    };
    auto everyRow = [&](const std::string& target, const char* mark) {
        Json all = Json::array();
        std::string next = target;
        for (int page = 0; page < 40; ++page) {
            Json shown = rows(next);
            for (const Json& row : shown)
                all.push_back(row);
            if (shown.size() < 20)
                break;
            next = target + "&" + mark + "=" + std::to_string(shown.back().value("seqId", int64_t(0)));
        }
        return all;
    };
    auto newestFirst = [](const Json& all, const std::string& what) {
        for (size_t i = 1; i < all.size(); ++i)
            EXPECT_GE(all[i - 1].value("postTime", ""), all[i].value("postTime", "")) << what << " row " << i;
    };
    for (int64_t uid : { 100231, 100458, 100872, 103019, 12001 })
        for (const char* list : { "/rest/topic/list/his.json", "/rest/question/list/his.json", "/rest/answer/list/post/his.json",
                 "/rest/post/list/post/his.json" })
            newestFirst(everyRow(std::string(list) + "?uid=100231&queryUid=" + std::to_string(uid), "maxSeqId"),
                std::string(list) + " of " + std::to_string(uid));

    // 25 posts of the demo user on board 3.
    httplib::Client client("127.0.0.1", server.port());
    auto login = client.Post("/rest/user/login.json", httplib::Params { { "username", "13800138000" }, { "password", "123456" } });
    ASSERT_TRUE(login);
    const std::string token = Json::parse(login->body, nullptr, false).value("result", Json::object()).value("token", "");
    // Paged as the app pages it: the next page asked with actionType 1.
    const Json sampleBoard = everyRow("/rest/topic/list2.json?uid=100231&boardId=3", "actionType=1&seqId");
    std::vector<std::string> made;
    for (int n = 0; n < 25; ++n) {
        Json topic { { "topicId", "T-RUN-" + std::to_string(n) }, { "title", "备孕打卡第" + std::to_string(n + 1) + "天" }, { "content", "今天也在坚持" },
            { "boardId", 3 } };
        auto res = client.Post("/rest/topic/create.json", httplib::Params { { "uid", "100231" }, { "token", token }, { "jsonContent", topic.dump() } });
        ASSERT_TRUE(res);
        ASSERT_EQ(Json::parse(res->body, nullptr, false).value("code", -1), 0) << res->body;
        made.push_back(topic["topicId"]);
    }
    for (const auto& [first, next] : { std::pair<std::string, std::string> { "/rest/topic/list2.json?uid=100231&boardId=3&actionType=0",
                                           "/rest/topic/list2.json?uid=100231&boardId=3&actionType=1&seqId=" },
             std::pair<std::string, std::string> { "/rest/topic/list/his.json?uid=100231", "/rest/topic/list/his.json?uid=100231&maxSeqId=" } }) {
        Json page = rows(first);
        ASSERT_EQ(page.size(), 20u) << first;
        EXPECT_EQ(page[0].value("topicId", ""), made.back()) << first << ": the newest post first";
        std::vector<std::string> ids;
        Json all = Json::array();
        for (int n = 0; n < 40 && !page.empty(); ++n) {
            for (const Json& row : page) {
                ids.push_back(row.value("topicId", ""));
                all.push_back(row);
            }
            if (page.size() < 20)
                break;
            page = rows(next + std::to_string(page.back().value("seqId", int64_t(0))));
        }
        std::set<std::string> distinct(ids.begin(), ids.end());
        EXPECT_EQ(distinct.size(), ids.size()) << first << ": a post shown twice";
        for (const std::string& id : made)
            EXPECT_TRUE(distinct.count(id)) << first << " misses " << id;
        newestFirst(all, first);
        if (first.find("list2") != std::string::npos) {
            EXPECT_EQ(ids.size(), made.size() + sampleBoard.size()) << "every post of the board, once";
        }
    }
}

// Smaller figures: the answer rankings count no more than each user's
// answers; an unknown uid has no follow counts; the daily article names
// its figures; the unpaid Taobao orders and their payment page agree, at
// the search's price.
TEST_F(ServedAddressesTest, RankingsArticlesAndTaobaoOrdersAgreeWithWhatTheyCount)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    for (const char* ranking : { "/rest/user/tongji/answerList.json?uid=100231", "/rest/user/tongji/allAnswerList.json?uid=100231" }) {
        Json rows = reply(ranking).value("result", Json::array());
        ASSERT_FALSE(rows.empty());
        for (const Json& row : rows) {
            const size_t written = ownListLength("/rest/answer/list/post/his.json", std::to_string(row.value("uid", int64_t(0))));
            EXPECT_LE(row.value("answerNum", int64_t(0)), int64_t(written)) << ranking << ": " << row.value("nickname", "");
        }
    }
    EXPECT_EQ(reply("/rest/follow/count.json?uid=100231&queryUid=999999").value("code", 0), -1002);

    Json day = reply("/rest/article/today/detail_2.json?uid=100231&dayType=3").value("result", Json::object());
    ASSERT_FALSE(day.value("articlePropertys", Json::array()).empty());
    for (const Json& figure : day["articlePropertys"])
        EXPECT_NE(day.value("content", "").find(figure.value("title", "-")), std::string::npos)
            << day.value("title", "") << " does not name " << figure.value("note", "");

    Json unpaid = reply("/market/openApi/order/my?type=1&curPage=1").value("result", Json::array());
    auto page = fetch("/web/order/wait4pay/index.html");
    ASSERT_TRUE(page);
    size_t shown = 0;
    for (size_t at = page->body.find("class=\"order\""); at != std::string::npos; at = page->body.find("class=\"order\"", at + 1))
        ++shown;
    EXPECT_EQ(shown, unpaid.size()) << "the unpaid list and its payment page";
    for (const Json& order : unpaid) {
        const std::string title = order.value("tbItemTitle", "");
        EXPECT_NE(page->body.find(title), std::string::npos) << title;
        EXPECT_NE(page->body.find("¥ " + order.value("itemUpmPrice", "")), std::string::npos) << title;
        Json found = reply("/market/item/search.json?keywords=" + httplib::detail::encode_query_param(title)).value("result", Json::array());
        for (const Json& item : found)
            if (item.value("tbItemId", "") == order.value("tbItemId", "-")) {
                EXPECT_EQ(item.value("umpPrice", ""), order.value("itemUpmPrice", "")) << title;
            }
    }
}

// ---- the samples agree where a user sees them ----

// A feed row about a post or a question says what it opens: the same
// board, place, baby and time as the post or question.
TEST_F(ServedAddressesTest, EveryFeedRowSaysWhatItOpens)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    size_t checked = 0;
    for (int page = 1; page <= 3; ++page)
        for (const Json& row : reply("/rest/feed/list/v2.json?uid=100231&curPage=" + std::to_string(page)).value("result", Json::array())) {
            const int64_t type = row.value("feedType", int64_t(0));
            if (type != 2 && type != 3)
                continue;
            const std::string id = row.value("referId", "");
            Json opened = reply(type == 3 ? "/rest/topic/detail.json?uid=100231&topicId=" + id
                                          : "/rest/question/detail.json?uid=100231&questionId=" + id);
            ASSERT_EQ(opened.value("code", -1), 0) << id;
            const Json& about = opened["result"];
            const Json& writer = about.value("user", Json::object());
            for (const char* key : { "boardId", "city", "babyBirthday", "postTime", "bbStatus" }) {
                if (!row.contains(key))
                    continue;
                // What the post leaves out is its writer's.
                const Json& expected = about.contains(key) ? about[key] : writer.value(key, Json());
                EXPECT_EQ(row[key], expected) << row.value("pkId", "") << " opens " << id << ": " << key;
            }
            EXPECT_EQ(row.value("fromUser", Json::object()).value("uid", int64_t(0)), writer.value("uid", int64_t(-1))) << id;
            ++checked;
        }
    EXPECT_GT(checked, 10u);
}

// Every board something links to (a feed row, a tip, the board list) has
// questions of its own that fit it.
TEST_F(ServedAddressesTest, EveryLinkedBoardListsQuestionsOfItsOwn)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::set<int64_t> linked;
    visitEveryReply([&](const Json& node, const std::string&) {
        if (node.contains("boardId") && node["boardId"].is_number() && node["boardId"].get<int64_t>() > 0)
            linked.insert(node["boardId"].get<int64_t>());
    });
    for (const char* target : { "/rest/tips/tipsGroup/listAll.json?uid=100231" }) {
        auto res = fetch(target);
        ASSERT_TRUE(res);
        std::set<std::string> keys;
        collectIds(Json::parse(res->body, nullptr, false), "keyId", "name", "-", keys);
        ASSERT_FALSE(keys.empty());
        for (const std::string& key : keys) {
            auto tips = fetch("/rest/tips/tipsKey/get.json?uid=100231&keyId=" + key);
            ASSERT_TRUE(tips);
            std::set<std::string> boards;
            collectIds(Json::parse(tips->body, nullptr, false), "boardId", "topicId", "-", boards);
            for (const std::string& board : boards)
                linked.insert(std::stoll(board));
        }
    }
    for (int64_t board : { 1, 2, 18 })
        EXPECT_TRUE(linked.count(board)) << board << " is linked from nowhere";
    // What each board is about, by its words.
    const std::map<int64_t, std::vector<const char*>> kThemes {
        { 1, { "孕", "怀", "产检", "彩超", "宝宝", "孩子" } },
        { 2, { "宝宝", "孩子", "儿子", "闺女", "奶", "睡" } },
        { 18, { "待产", "顺产", "剖", "分娩", "生", "宫缩", "破水", "见红", "月子" } },
    };
    for (int64_t board : linked) {
        auto page = fetch("/rest/board/detail.json?uid=100231&boardId=" + std::to_string(board));
        ASSERT_TRUE(page);
        if (Json::parse(page->body, nullptr, false).value("code", -1) != 0)
            continue;
        auto res = fetch("/rest/question/list/board.json?uid=100231&boardId=" + std::to_string(board));
        ASSERT_TRUE(res);
        Json listed = Json::parse(res->body, nullptr, false).value("result", Json::array());
        EXPECT_FALSE(listed.empty()) << "board " << board << " lists no question";
        for (const Json& row : listed) {
            EXPECT_EQ(row.value("boardId", int64_t(0)), board) << row.value("questionId", "");
            if (auto theme = kThemes.find(board); theme != kThemes.end()) {
                const std::string text = row.value("content", "");
                EXPECT_TRUE(std::any_of(theme->second.begin(), theme->second.end(), [&](const char* w) { return text.find(w) != std::string::npos; }))
                    << "board " << board << " lists \"" << text << "\"";
            }
        }
    }
}

// The reply ranking counts no more replies than each user's reply list
// holds.
TEST_F(ServedAddressesTest, TheReplyRankingCountsNoMoreThanHerReplies)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto reply = [&](const std::string& target) {
        auto res = fetch(target);
        EXPECT_TRUE(res) << target;
        return res ? Json::parse(res->body, nullptr, false) : Json();
    };
    Json rows = reply("/rest/user/tongji/postList.json?uid=100231&pagesize=1000").value("result", Json::array());
    ASSERT_GT(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const size_t written = ownListLength("/rest/post/list/post/his.json", std::to_string(rows[i].value("uid", int64_t(0))));
        EXPECT_LE(rows[i].value("postNum", int64_t(0)), int64_t(written)) << rows[i].value("nickname", "");
        if (i > 0) {
            EXPECT_GE(rows[i - 1].value("postNum", int64_t(0)), rows[i].value("postNum", int64_t(0))) << "most first, row " << i;
        }
    }
}

// 同城妈妈 asked as the app asks, by province and city, lists that city's
// questions, those asked from its districts among them.
TEST_F(ServedAddressesTest, TheSameCityBoardListsTheCitysQuestions)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    for (const char* city : { "江苏省-南京市", "上海市-上海市", "浙江省-杭州市" }) {
        auto res = fetch("/rest/question/list/board.json?uid=100231&pagesize=1000&boardId=16&city=" + httplib::detail::encode_query_param(city));
        ASSERT_TRUE(res);
        Json listed = Json::parse(res->body, nullptr, false).value("result", Json::array());
        EXPECT_FALSE(listed.empty()) << city;
        for (const Json& row : listed) {
            const std::string where = row.value("city", "");
            EXPECT_TRUE(where == city || where.rfind(std::string(city) + "-", 0) == 0) << city << " lists one of " << where;
        }
    }
    // A district of the demo user's city holds her questions.
    auto res = fetch("/rest/question/list/board.json?uid=100231&pagesize=1000&boardId=16&city=" + httplib::detail::encode_query_param("浙江省-杭州市"));
    ASSERT_TRUE(res);
    bool district = false;
    for (const Json& row : Json::parse(res->body, nullptr, false).value("result", Json::array()))
        district = district || row.value("city", "") == "浙江省-杭州市-西湖区";
    EXPECT_TRUE(district) << "the questions asked from 西湖区";
}

// A post, answer or reply fits its writer's stage when she wrote it
// (advisers and shops aside): a post on a baby's board, or words about
// "my baby", come from a mother whose baby was born; a post on the
// pregnancy board from one expecting.
TEST_F(ServedAddressesTest, EveryPostAnswerAndReplyFitsItsWritersStage)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::map<int64_t, Json> profiles;
    auto birthday = [&](int64_t uid) {
        auto it = profiles.find(uid);
        if (it == profiles.end()) {
            auto res = fetch("/rest/user/profile/view.json?uid=100231&queryUid=" + std::to_string(uid));
            it = profiles.emplace(uid, res ? Json::parse(res->body, nullptr, false).value("result", Json::object()) : Json::object()).first;
        }
        const Json& day = it->second.value("babyBirthday", Json());
        return day.is_string() ? day.get<std::string>() : std::string();
    };
    static const std::set<int64_t> kBabyBoards { 8, 12, 20 };
    size_t checked = 0;
    std::set<std::string> topics;
    std::function<void(const Json&, const std::string&)> check = [&](const Json& node, const std::string& target) {
        const Json& user = node.value("user", Json());
        if (!user.is_object() || !node.contains("content") || !node["content"].is_string())
            return;
        const int64_t uid = user.value("uid", int64_t(0));
        if (uid < 100000 || user.value("userType", 0) != 0 || user.value("isCounsellor", false))
            return;
        const bool post = node.contains("topicId") && node.contains("title") && !node.contains("postId");
        const std::string text = (post ? node.value("title", "") : std::string()) + node["content"].get<std::string>();
        const std::string when = node.value("postTime", "");
        const std::string born = birthday(uid);
        const bool hasBaby = !born.empty() && born <= when;
        const std::string what = target + ": " + user.value("nickname", "") + " writes \"" + text + "\"";
        const int64_t board = node.value("boardId", int64_t(0));
        if (post && kBabyBoards.count(board)) {
            EXPECT_TRUE(hasBaby) << what << " on board " << board;
        }
        if (post && board == 5) {
            EXPECT_GT(born, when) << what << " on the pregnancy board";
        }
        if (holdsAny(text, { "我家", "我儿子", "我闺女" })) {
            EXPECT_TRUE(hasBaby) << what;
        }
        if (post)
            topics.insert(node.value("topicId", ""));
        ++checked;
    };
    visitEveryReply(check);
    // Every post's replies, those of a post without sample replies too.
    for (const std::string& topic : topics) {
        const std::string target = "/rest/post/list.json?uid=100231&pagesize=1000&topicId=" + httplib::detail::encode_query_param(topic);
        auto res = fetch(target);
        ASSERT_TRUE(res) << target;
        for (const Json& reply : Json::parse(res->body, nullptr, false).value("result", Json::array()))
            check(reply, target);
    }
    EXPECT_GT(checked, 1000u);
}

// What a user looks at agrees page with page, in every reply the samples
// serve: a post or a question names the writer's stage on the day it shows
// (the week she was in, the part of the pregnancy, her baby's age) and
// carries her city; a feed line that tells of a post is that post's row,
// with its writer.
TEST_F(ServedAddressesTest, EveryPostAndQuestionFitsItsWriterOnTheDayShown)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    static const Json kNoPage = Json::object();
    auto page = [&](int64_t uid) -> const Json& { return profileOf(uid).is_object() ? profileOf(uid) : kNoPage; };
    size_t checked = 0;
    visitEveryReply([&](const Json& node, const std::string& target) {
        const bool post = node.contains("topicId") && node.contains("title") && !node.contains("postId");
        const bool question = node.contains("questionId") && node.contains("content") && !node.contains("answerId");
        const Json& user = node.value("user", Json());
        if ((!post && !question) || !user.is_object() || !node.value("content", Json()).is_string())
            return;
        const int64_t uid = user.value("uid", int64_t(0));
        if (uid < 100000 || user.value("userType", 0) != 0 || user.value("isCounsellor", false))
            return; // advisers and shops write for everyone
        const Json& her = page(uid);
        const std::string text = (post ? node.value("title", "") : std::string()) + node["content"].get<std::string>();
        const std::string when = node.value("postTime", "");
        const std::string born = her.value("babyBirthday", Json()).is_string() ? her["babyBirthday"].get<std::string>() : "";
        const std::string what = target + ": " + her.value("nickname", "") + " writes \"" + text + "\" on " + when;
        ++checked;
        if (!SampleIndex::textOf(her, "city").empty()) {
            EXPECT_EQ(node.value("city", ""), her.value("city", "")) << what << ": her city";
        }
        if (text.find("老婆") != std::string::npos || born.empty() || when.empty())
            return;
        if (born > when) {
            // Expecting: the week she names is hers (the week begun, or
            // the next), and so is the part of the pregnancy.
            const int weeks = (280 - daysBetween(when, born)) / 7;
            std::smatch week;
            if (std::regex_search(text, week, std::regex("孕(\\d+)周[了的]"))) {
                const int named = std::atoi(week[1].str().c_str());
                EXPECT_TRUE(weeks == named || weeks + 1 == named) << what << ": she was in week " << weeks;
            }
            const std::pair<const char*, std::pair<int, int>> parts[] = { { "孕早期", { 0, 13 } }, { "孕中期", { 14, 27 } },
                { "孕晚期", { 28, 42 } } };
            for (const auto& [part, range] : parts)
                if (text.find(part) != std::string::npos) {
                    EXPECT_TRUE(weeks >= range.first && weeks <= range.second) << what << ": she was in week " << weeks;
                }
        } else if (post && holdsAny(text, { "宝宝", "我家" }) && !holdsAny(text, { "产后", "侧切", "剖腹", "二胎", "老大" })) {
            // A mother's post about her baby names her age as it was.
            if (auto age = exactAge(text)) {
                const int months = monthsBetween(born, when);
                EXPECT_TRUE(months >= age->first && months <= age->second) << what << ": her baby was " << months << " months old";
            }
        }
    });
    EXPECT_GT(checked, 300u);

    // A feed line that tells of a post ("…发布了新帖子：标题") is the post's row.
    std::function<void(const Json&)> feedLines = [&](const Json& node) {
        if (node.is_object() && node.value("feedType", 0) == 1) {
            const std::string content = node.value("content", "");
            const std::string mark = "发布了新帖子：";
            if (auto at = content.find(mark); at != std::string::npos) {
                const std::string title = content.substr(at + mark.size());
                const Json& writer = node.value("fromUser", Json::object());
                auto res = fetch("/rest/topic/list/his.json?uid=100231&pagesize=1000&queryUid=" + std::to_string(writer.value("uid", int64_t(0))));
                bool hers = false;
                for (const Json& row : res ? Json::parse(res->body, nullptr, false).value("result", Json::array()) : Json::array())
                    hers = hers || row.value("title", "").rfind(title, 0) == 0;
                EXPECT_TRUE(hers) << "\"" << content << "\" from " << writer.value("nickname", "") << ", who wrote no such post";
            }
        }
        if (node.is_structured())
            for (const Json& value : node)
                feedLines(value);
    };
    for (int pageNumber = 1; pageNumber <= 3; ++pageNumber) {
        auto res = fetch("/rest/feed/list/v2.json?uid=100231&curPage=" + std::to_string(pageNumber));
        ASSERT_TRUE(res);
        const Json rows = Json::parse(res->body, nullptr, false).value("result", Json::array());
        feedLines(rows);
        for (const Json& row : rows) {
            EXPECT_NE(row.value("feedType", 0), 4) << row.value("content", "") << ": a kind the home page draws no row for";
            EXPECT_GT(row.value("fromUser", Json::object()).value("uid", int64_t(0)), 0) << row.value("content", "") << ": no writer";
        }
    }
}

// Every sample user is known by a name of her own, and all she writes (her
// posts, questions, answers and replies, every page of her own lists) fits
// her stage on the day she wrote it; a name that says she prepares is a
// user who has no baby.
TEST_F(ServedAddressesTest, EverySampleNameIsOneUsersAndAllSheWritesFitsHerStage)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    std::set<int64_t> writers;
    visitEveryReply([&](const Json& node, const std::string&) {
        if (node.contains("uid") && node.contains("nickname") && node["uid"].is_number() && node["uid"].get<int64_t>() > 1000
            && !node.contains("medalId") && !node.contains("vendorId"))
            writers.insert(node["uid"].get<int64_t>());
    });
    ASSERT_GT(writers.size(), 80u);
    std::map<std::string, std::set<int64_t>> named;
    size_t checked = 0;
    for (int64_t uid : writers) {
        const Json& her = profileOf(uid);
        if (!her.is_object())
            continue; // told by EveryRowsWriterIsHerPageAndAsksWhatHerStageFits
        const std::string name = her.value("nickname", "");
        named[name].insert(uid);
        const std::string born = her.value("babyBirthday", Json()).is_string() ? her["babyBirthday"].get<std::string>() : "";
        if (name.find("备孕") != std::string::npos) {
            EXPECT_TRUE(born.empty()) << name << " (" << uid << ") has a baby due or born " << born;
        }
        if (her.value("userType", 0) != 0 || her.value("isCounsellor", false))
            continue; // advisers and shops write for everyone
        const std::pair<const char*, Writing> lists[] = { { "/rest/topic/list/his.json", Writing::Post },
            { "/rest/question/list/his.json", Writing::Question }, { "/rest/answer/list/post/his.json", Writing::AnswerOrReply },
            { "/rest/post/list/post/his.json", Writing::AnswerOrReply } };
        for (const auto& [list, kind] : lists)
            for (const Json& row : ownRows(list, std::to_string(uid))) {
                const std::string text = (kind == Writing::Post ? row.value("title", "") : std::string()) + row.value("content", "");
                const std::string when = row.value("postTime", "");
                const std::string misfit = stageMisfit(text, when, born, kind);
                EXPECT_TRUE(misfit.empty()) << name << " writes \"" << text << "\" on " << when << " (" << list << "): " << misfit;
                ++checked;
            }
    }
    for (const auto& [name, uids] : named)
        EXPECT_EQ(uids.size(), 1u) << name << " names " << uids.size() << " users";
    EXPECT_GT(checked, 500u);
}

// 同城妈妈 of a city has posts of that city wherever its 问答 has
// questions, each of them the city's.
TEST_F(ServedAddressesTest, EachCitysSameCityBoardHasPostsWhereItHasQuestions)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto rows = [&](const std::string& target) { return resultOf(target); };
    std::set<std::string> cities;
    for (const Json& question : rows("/rest/question/list.json?uid=100231&pagesize=1000")) {
        const std::string city = question.value("city", "");
        // The app names a city by its province and its own name.
        const size_t second = city.find('-', city.find('-') + 1);
        if (city.find('-') != std::string::npos)
            cities.insert(city.substr(0, second));
    }
    cities.insert("江苏省-南京市");
    for (const std::string& city : cities) {
        const std::string query = "boardId=16&city=" + httplib::detail::encode_query_param(city);
        if (rows("/rest/question/list/board.json?uid=100231&" + query).empty())
            continue;
        for (const char* list : { "/rest/topic/list.json", "/rest/topic/list2.json" }) {
            const Json posts = rows(std::string(list) + "?uid=100231&actionType=0&" + query);
            bool own = false;
            for (const Json& post : posts) {
                EXPECT_TRUE(SampleIndex::inCity(post.value("city", ""), city)) << list << " of " << city << ": " << post.value("title", "");
                own = own || post.value("city", "") == city;
            }
            EXPECT_TRUE(own) << list << " of " << city << " shows none of the city's posts while its questions are asked";
        }
    }
}

// The post search finds the posts that hold every word, title or text, or
// none: other words find other posts; the sample's own words its reply.
TEST_F(ServedAddressesTest, APostSearchFindsThePostsHoldingItsWords)
{
    ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA);
    auto found = [&](const std::string& words) {
        auto res = fetch("/rest/topic/search.json?uid=100231&actionType=0&pagesize=20&keywords=" + httplib::detail::encode_query_param(words));
        EXPECT_TRUE(res) << words;
        return res ? Json::parse(res->body, nullptr, false).value("result", Json::object()).value("resultList", Json::array()) : Json::array();
    };
    std::set<std::set<std::string>> answers;
    for (const char* words : { "湿疹", "睡觉", "翻身", "辅食 南瓜" }) {
        std::set<std::string> ids;
        for (const Json& post : found(words)) {
            const std::string text = post.value("title", "") + post.value("content", "");
            for (const std::string& word : { std::string(words).substr(0, std::string(words).find(' ')),
                     std::string(words).substr(std::string(words).find(' ') + 1) })
                EXPECT_NE(text.find(word), std::string::npos) << words << " found \"" << post.value("title", "") << "\"";
            ids.insert(post.value("topicId", ""));
        }
        answers.insert(ids);
    }
    EXPECT_EQ(answers.size(), 4u) << "each search answers its own posts";
    EXPECT_TRUE(found("火星文").empty());
    EXPECT_EQ(found("辅食").size(), 10u) << "the sample's own words: its reply";
}

// Every page a screen of the app links to is served: 宝妈顾问团's
// 顾问团规则 on the second web host among them.
TEST_F(ServedAddressesTest, TheCounsellorRulesPageIsServed)
{
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Get("/web2/index.php?m=Mobile&a=counsellor");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("<h1>顾问团规则</h1>"), std::string::npos);
}

} // namespace
