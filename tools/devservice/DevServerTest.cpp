// The stand-in is checked with the HTTP library's own client, so these tests
// do not depend on the app's HTTP client they are used to test.
#include "tools/devservice/DevServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using devservice::DevServer;
using devservice::Reply;

namespace {
// Builds a client for the port this server really got, so call it once the server has one. Tests
// that send from another thread make a client inside that thread instead of sharing one.
httplib::Client clientFor(const DevServer& server)
{
    httplib::Client c("127.0.0.1", server.port());
    // Bounds for a stand-in that never answers, not waits: a busy machine
    // may take seconds over a 16 MiB body.
    c.set_connection_timeout(30);
    c.set_read_timeout(60);
    c.set_write_timeout(60);
    return c;
}
} // namespace

// Runs against the samples of the program itself, not a folder made for the test, so the files
// named here have to stay among them.
TEST(DevServer, ServesSampleFilesForEveryMethodAndOnlyThose)
{
    DevServer server;
    ASSERT_TRUE(server.isRunning());
    server.serveFiles(ZAVO_DEVSERVICE_DATA);
    auto c = clientFor(server);

    // The client's result is empty when no answer came at all, such as on a timeout. Asserting it
    // first ends the test there instead of reading through an empty result.
    auto get = c.Get("/rest/admin/sys/config.json");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 200);
    auto reply = nlohmann::json::parse(get->body);
    EXPECT_EQ(reply["code"], 0);
    EXPECT_TRUE(reply["result"].is_object());

    // The same path asked by POST with a form must give the same bytes as by GET: neither the
    // method nor a parameter without a variant file changes which file answers.
    auto post = c.Post("/rest/admin/sys/config.json", "a=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->body, get->body);

    auto image = c.Get("/images/avatar.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
    // The file service's sizes of a picture are the picture.
    for (const char* sized : { "/images/avatar.png@300w", "/images/avatar.png@375w_281h" }) {
        // The part from "@" on names a size, not a file: avatar.png@300w has to return the very
        // bytes of avatar.png, so the bodies are compared and not just the status.
        auto thumbnail = c.Get(sized);
        ASSERT_TRUE(thumbnail) << sized;
        EXPECT_EQ(thumbnail->status, 200) << sized;
        EXPECT_EQ(thumbnail->body, image->body) << sized;
    }
    // Dropping the size must not turn a missing picture into an answer.
    EXPECT_EQ(c.Get("/images/nothing.png@300w")->status, 404);

    // Paths that would leave the data folder, or name no file, are not served.
    for (std::string path : { "/rest/../../CMakeLists.txt", "/rest/%2e%2e/%2e%2e/CMakeLists.txt", "/@/../CMakeLists.txt",
             "/../DevServer.cpp", "/rest/admin/sys", "/rest/nothing/here.json", "/" }) {
        SCOPED_TRACE(path);
        auto res = c.Get(path);
        ASSERT_TRUE(res);
        // Any status but 200 will do, since a refused path need not fail the same way as a missing
        // file. The body is searched as well, so file text sent along with an error status would
        // also fail the test.
        EXPECT_NE(res->status, 200);
        EXPECT_EQ(res->body.find("zavo_devservice_lib"), std::string::npos);
    }
    auto missing = c.Get("/rest/nothing/here.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    // Even a miss under /rest is answered as JSON with a code other than 0. The parse throws on
    // anything else, which fails the test too.
    EXPECT_NE(nlohmann::json::parse(missing->body)["code"], 0);
}

TEST(DevServer, PicksUpFilesAddedWhileRunningButNotLinksOutOfTheRoot)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes running at once out of each other's folder, and each
    // test has a name prefix of its own for the same reason.
    auto root = fs::temp_directory_path() / ("zavo-devservice-" + std::to_string(::getpid()));
    fs::create_directories(root / "rest");
    DevServer server;
    server.serveFiles(root);
    auto c = clientFor(server);
    // Asked before the file exists on purpose: the 404 must not be remembered, because the same
    // path has to answer 200 right after the file is written.
    EXPECT_EQ(c.Get("/rest/late.json")->status, 404);
    // The stream is a temporary that closes at the end of the statement, so the whole text is on
    // disk before the next request reads it.
    std::ofstream(root / "rest" / "late.json") << R"({"code":0,"result":7})";
    auto late = c.Get("/rest/late.json");
    EXPECT_EQ(late->status, 200);
    EXPECT_EQ(late->body, R"({"code":0,"result":7})");

    // The link's own name lies inside the root and its target outside it, so a check of the
    // requested path alone would let it through.
    fs::create_symlink("/etc/hostname", root / "rest" / "link.json");
    EXPECT_EQ(c.Get("/rest/link.json")->status, 404);
    // Removes the link itself without following it, so its target stays untouched.
    fs::remove_all(root);
}

TEST(DevServer, ReplyVariantsByOneParameter)
{
    namespace fs = std::filesystem;
    auto root = fs::temp_directory_path() / ("zavo-devservice-variants-" + std::to_string(::getpid()));
    fs::create_directories(root / "rest" / "topic");
    // Each file holds a text of its own, so the body of an answer tells which file was chosen.
    std::ofstream(root / "rest" / "topic" / "detail.json") << "plain";
    // A variant's name is the plain name, then "~" and one name=value pair before the extension.
    // This one answers detail.json when topicId is t1001; with t1002 no file fits and detail.json
    // itself answers.
    std::ofstream(root / "rest" / "topic" / "detail~topicId=t1001.json") << "t1001";
    std::ofstream(root / "rest" / "topic" / "detail~tipsId=9.json") << "tips 9";
    // There is no only.json beside it, so id=1 finds this file and id=2 finds nothing.
    std::ofstream(root / "rest" / "only~id=1.json") << "only 1";
    DevServer server;
    server.serveFiles(root);
    auto c = clientFor(server);

    struct Case {
        std::string target;
        std::string form; // POST when not empty
        int status;
        std::string body;
    };
    const Case cases[] = {
        { "/rest/topic/detail.json?topicId=t1001", "", 200, "t1001" },
        { "/rest/topic/detail.json", "topicId=t1001", 200, "t1001" },
        { "/rest/topic/detail.json?topicId=t1002", "", 200, "plain" },
        { "/rest/topic/detail.json", "", 200, "plain" },
        { "/rest/topic/detail.json?tipsId=9", "", 200, "tips 9" },
        // The value names no file: nothing is made of it.
        { "/rest/topic/detail.json?topicId=..%2F..%2Fonly", "", 200, "plain" },
        { "/rest/only.json?id=1", "", 200, "only 1" },
        // A variant without its plain file answers only its own parameter.
        { "/rest/only.json?id=2", "", 404, "" },
        { "/rest/topic/detail~topicId=t1001.json", "", 404, "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.target + " " + k.form);
        // A filled form is sent as POST and an empty one as GET, which shows that a variant is
        // picked by a form field just as by a query parameter.
        auto res = k.form.empty() ? c.Get(k.target) : c.Post(k.target, k.form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, k.status);
        // The rows that expect 404 leave the body empty because it is not compared, not because
        // the answer has none.
        if (k.status == 200) {
            EXPECT_EQ(res->body, k.body);
        }
    }
    fs::remove_all(root);
}

TEST(DevServer, AFolderAnswersWithItsIndexPage)
{
    namespace fs = std::filesystem;
    auto root = fs::temp_directory_path() / ("zavo-devservice-index-" + std::to_string(::getpid()));
    fs::create_directories(root / "web" / "tools" / "1000");
    // This folder gets an index file only as a link out of the root, which must count as having
    // none.
    fs::create_directories(root / "web" / "tools" / "57");
    fs::create_directories(root / "web" / "empty");
    std::ofstream(root / "web" / "tools" / "1000" / "index.html") << "<p>tools</p>";
    fs::create_symlink("/etc/hostname", root / "web" / "tools" / "57" / "index.html");
    DevServer server;
    server.serveFiles(root);
    auto c = clientFor(server);
    // With or without the closing slash, or with the file named outright, the same page has to
    // come back with the same type.
    for (std::string path : { "/web/tools/1000", "/web/tools/1000/", "/web/tools/1000/index.html" }) {
        SCOPED_TRACE(path);
        auto page = c.Get(path);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
        EXPECT_EQ(page->body, "<p>tools</p>");
        EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    // A folder without an index file of its own answers nothing.
    for (std::string path : { "/web/tools/57", "/web/empty/", "/web/tools", "/web/tools/1000/..%2F57" }) {
        SCOPED_TRACE(path);
        // The last path holds an encoded slash: decoded, it steps from folder 1000 to folder 57,
        // whose index is the link. /web/tools holds folders but no index, and it must not answer
        // with a list of them.
        auto res = c.Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
    fs::remove_all(root);
}

TEST(DevServer, FilesWithoutExtensionAreJson)
{
    namespace fs = std::filesystem;
    auto root = fs::temp_directory_path() / ("zavo-devservice-plain-" + std::to_string(::getpid()));
    fs::create_directories(root / "qq" / "user");
    std::ofstream(root / "qq" / "user" / "get_simple_userinfo") << R"({"ret":0})";
    DevServer server;
    server.serveFiles(root);
    auto c = clientFor(server);
    // The query names no variant file, so the plain file answers. Its name has no extension to
    // take a type from, hence the check that JSON is assumed.
    auto plain = c.Get("/qq/user/get_simple_userinfo?openid=1");
    EXPECT_EQ(plain->body, R"({"ret":0})");
    EXPECT_EQ(plain->get_header_value("Content-Type"), "application/json; charset=utf-8");
    fs::remove_all(root);
}

TEST(DevServer, RoutesAnswerBySequenceAndRecordWhatWasSent)
{
    DevServer server;
    // A list of replies is used up one per request: the first GET gets the 500, the second the
    // envelope, and the third the envelope again.
    server.route("GET", "/rest/retry.json",
        std::vector<Reply> { Reply { 500, "text/plain", "down" }, Reply::envelope(R"({"ok":1})") });
    server.route("POST", "/rest/form.json", Reply::envelope(""));
    // The star takes any method, and the handler makes its reply from the recorded request. The
    // text given to envelope is placed in the result as raw JSON, so a string needs its quotes
    // written out.
    server.route("*", "/rest/any.json", [](const devservice::RecordedRequest& r) {
        return Reply::envelope("\"" + r.method + "\"");
    });
    auto c = clientFor(server);

    EXPECT_EQ(c.Get("/rest/retry.json")->status, 500);
    EXPECT_EQ(c.Get("/rest/retry.json")->body, R"({"code":0,"result":{"ok":1}})");
    EXPECT_EQ(c.Get("/rest/retry.json")->status, 200); // the last reply repeats
    EXPECT_EQ(c.Put("/rest/any.json", "", "text/plain")->body, R"({"code":0,"result":"PUT"})");
    // A route of another method is not this route.
    EXPECT_EQ(c.Get("/rest/form.json")->status, 404);

    httplib::Headers headers { { "X-Test", "yes" } };
    // One request carries a query and a form, each encoded in its own way: %20 is a space in the
    // query, while + is one in the form and %E4%B8%AD is the three UTF-8 bytes of one character.
    c.Post("/rest/form.json?page=2&q=a%20b", headers, "name=%E4%B8%AD+x&empty=", "application/x-www-form-urlencoded");
    auto rec = server.lastRequest("/rest/form.json");
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->method, "POST");
    // Sent as X-Test and looked up as x-test: header names are matched without regard to case.
    EXPECT_EQ(rec->header("x-test"), "yes");
    EXPECT_EQ(rec->query.find("q")->second, "a b");
    EXPECT_EQ(rec->param("page"), "2");
    EXPECT_EQ(rec->form.find("name")->second, "中 x");
    // A field sent with an empty value is still present. hasParam tells it from one that was not
    // sent.
    EXPECT_TRUE(rec->hasParam("empty"));
    EXPECT_FALSE(rec->hasParam("missing"));

    // The length is given because the content holds a zero byte: 2 + 4 + 1 + 5 = 12 bytes. Made
    // from the literal alone, the string would end after the first 6, and a cut at the zero byte
    // in the server would go unseen.
    httplib::MultipartFormDataItems items {
        { "uid", "42", "", "" },
        { "newFile", std::string("\xff\xd8jpeg\0bytes", 12), "avatar.jpg", "image/jpeg" },
    };
    c.Post("/rest/form.json", items);
    // Without a path this is the latest request of all. The text field of a multipart body is then
    // read through param, like a query or form field, while the file is reached through part.
    rec = server.lastRequest();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->param("uid"), "42");
    auto file = rec->part("newFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->filename, "avatar.jpg");
    EXPECT_EQ(file->contentType, "image/jpeg");
    EXPECT_EQ(file->content, std::string("\xff\xd8jpeg\0bytes", 12));
    // Counts the three requests to this path alone, not the others sent in between.
    EXPECT_EQ(server.requestCount("/rest/retry.json"), 3u);
}

TEST(DevServer, HeldRequestsWaitForReleaseAndStopAnswersThem)
{
    DevServer server;
    server.route("GET", "/slow", Reply::envelope("1"));
    server.hold("GET", "/slow");
    // The request blocks until it is released, so it needs a thread of its own; sent from the
    // test's thread it would never get to release.
    std::thread first([&] { EXPECT_EQ(clientFor(server).Get("/slow")->status, 200); });
    // Waits until the request has really reached the server. Without this, release could run first
    // and find nothing to let go.
    ASSERT_TRUE(server.waitForHeld(1));
    // An order of 0 marks a request that has arrived but is not answered yet.
    EXPECT_EQ(server.lastRequest("/slow")->answerOrder, 0u);
    server.release();
    // Joining first makes sure the answer has come back before its order is read from the record.
    first.join();
    auto rec = server.lastRequest("/slow");
    EXPECT_GT(rec->answerOrder, rec->arrivalOrder);

    // A request still held when the server stops does not keep it from stopping.
    std::thread second([&] { clientFor(server).Get("/slow"); });
    ASSERT_TRUE(server.waitForHeld(1));
    // The join below would hang if stop left the held request without an answer. What that request
    // receives is left open here, so the thread does not check it.
    server.stop();
    second.join();
    EXPECT_FALSE(server.isRunning());
}

TEST(DevServer, RefusesOtherOriginsAndBodiesOverTheLimit)
{
    DevServer server;
    server.route("POST", "/media/upload", Reply::json("{}"));
    auto c = clientFor(server);
    // The server's own origin is scheme, address and port together, and it has to match as a
    // whole. The own origin with more text after it is refused though it begins the same, and so
    // is localhost on the same port though it is the same machine.
    const std::string own = "http://127.0.0.1:" + std::to_string(server.port());
    struct Case {
        std::string origin; // empty: none sent
        int status;
    };
    for (const Case& k : std::vector<Case> { { "", 200 }, { own, 200 }, { "http://evil.example", 403 },
             { own + ".evil.example", 403 }, { "null", 403 }, { "http://localhost:" + std::to_string(server.port()), 403 } }) {
        httplib::Headers headers;
        if (!k.origin.empty())
            headers.emplace("Origin", k.origin);
        auto res = c.Post("/media/upload", headers, "file=<html>", "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << k.origin;
        EXPECT_EQ(res->status, k.status) << k.origin;
    }
    // Of the six posts only the one without an origin and the one with the server's own are
    // recorded.
    EXPECT_EQ(server.requestCount("/media/upload"), 2u) << "refused requests are not taken in";

    // One byte more than 16 MiB. The count checked afterwards stays at 2, so a body refused for
    // its size is not recorded either.
    auto big = c.Post("/media/upload", std::string(16 * 1024 * 1024 + 1, 'x'), "application/octet-stream");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(server.requestCount("/media/upload"), 2u);
}

TEST(DevServer, TakesBodiesOfEveryKindUpToItsOwnLimit)
{
    DevServer server;
    server.route("POST", "/rest/topic/create.json", Reply::envelope(""));
    auto c = clientFor(server);
    // A long post as the app sends it: form-encoded, its Chinese text
    // percent-encoded (a thousand characters are some 9 KB).
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "长";
    struct Case {
        const char* what;
        std::string body;
        const char* type;
        int status;
    };
    // "content=" takes 8 bytes, so this body is exactly kBodyLimit long and must pass; the next
    // case adds one byte and must not.
    std::string nearLimit = "content=" + std::string(DevServer::kBodyLimit - 8, 'a');
    const Case cases[] = {
        { "a long post", "content=" + httplib::detail::encode_query_param(text), "application/x-www-form-urlencoded; charset=utf-8", 200 },
        { "a form at the limit", nearLimit, "application/x-www-form-urlencoded", 200 },
        { "a form past the limit", nearLimit + "a", "application/x-www-form-urlencoded", 413 },
        { "another body past the limit", std::string(DevServer::kBodyLimit + 1, 'x'), "application/octet-stream", 413 },
    };
    for (const Case& k : cases) {
        // Cleared for each case, so the count below is 1 for a body taken in and 0 for one
        // refused, whatever came before.
        server.clearRequests();
        auto res = c.Post("/rest/topic/create.json", k.body, k.type);
        ASSERT_TRUE(res) << k.what;
        EXPECT_EQ(res->status, k.status) << k.what;
        EXPECT_EQ(server.requestCount(), k.status == 200 ? 1u : 0u) << k.what;
    }
    server.clearRequests();
    // The loop looked only at status and count. This sends the long text again to check that it is
    // decoded back to the same characters, none lost on the way.
    c.Post("/rest/topic/create.json", "content=" + httplib::detail::encode_query_param(text), "application/x-www-form-urlencoded; charset=utf-8");
    ASSERT_TRUE(server.lastRequest());
    EXPECT_EQ(server.lastRequest()->param("content"), text);

    // The limit holds for multipart bodies too, even when it is a file part that goes past it.
    httplib::MultipartFormDataItems items {
        { "uid", "42", "", "" },
        { "file", std::string(DevServer::kBodyLimit + 1, 'x'), "big.mp4", "video/mp4" },
    };
    auto big = c.Post("/rest/topic/create.json", items);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

// Every route is in place before the first request is answered: one sent as
// soon as the port opens waits for them.
TEST(DevServer, ARequestSentBeforeItStartsIsAnsweredByTheRoutesInPlaceAtStart)
{
    // Started later, the server already has its port and takes connections, but answers nothing
    // until start is called.
    DevServer server(0, "127.0.0.1", 5, DevServer::Start::Later);
    ASSERT_GT(server.port(), 0);
    EXPECT_FALSE(server.isRunning());
    server.route("POST", "/rest/coin/daily/checkin.json", Reply::envelope("\"samples\""));

    // Sent whole (the port is open) before the server answers anything.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes the connection for the listening port, so this succeeds although
    // nothing is being answered yet.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // "Connection: close" makes the server close the connection after its reply, which is what
    // ends the reading loop below.
    const std::string request = "POST /rest/coin/daily/checkin.json HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));

    // The same method and path routed again, with the request already waiting: the later route
    // must replace the earlier one, and the reply must come from it.
    server.route("POST", "/rest/coin/daily/checkin.json", Reply::envelope("\"remembered\""));
    server.start();
    EXPECT_TRUE(server.isRunning());
    std::string reply;
    char buffer[4096];
    // The reply may come in several pieces, so reading goes on until recv returns 0 at the close,
    // or a negative value on an error.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        reply.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    EXPECT_NE(reply.find("\"remembered\""), std::string::npos) << reply;
    EXPECT_EQ(reply.find("samples"), std::string::npos) << reply;
}

TEST(DevServer, APortAnotherServerHoldsIsNotShared)
{
    DevServer first;
    ASSERT_TRUE(first.isRunning());
    // Asks for a port that is in use. It must end up not running and report port 0, so that nobody
    // takes the first server's port for its own.
    DevServer second(first.port());
    EXPECT_FALSE(second.isRunning());
    EXPECT_EQ(second.port(), 0);
}
