/*
 * Runs HttpClient end to end against a local DevServer: a test registers routes, issues requests,
 * drives the main loop until the callbacks have run, then checks both the Outcome and what the
 * server recorded. Where timing matters the server holds its answers, so a test can look at the
 * queue while requests are known to be in flight and then release them. The last test works in a
 * child process, because it must act before the network thread has opened libcurl.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/Folders.h"
#include "platform/net/NetworkThread.h"
#include "testsupport/ManualClockTest.h"
#include "tools/devservice/DevServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

using namespace platform;
using namespace platform::net;
using devservice::DevServer;
using devservice::Reply;

namespace {

// What one operation ended with, counted so that a second callback shows.
struct Outcome {
    int calls = 0;
    bool onMainThread = false;
    // Set on success only. A reply that decodes to null still fills it, with a null Json, so
    // success without content differs from no callback at all.
    std::optional<Json> object;
    std::optional<Error> error;
    bool done() const { return calls > 0; }
};

class HttpClientTest : public testsupport::ManualClockTest {
protected:
    // The callback keeps a reference to the Outcome, which must therefore live until the operation
    // has ended; the tests declare it before the request and wait before leaving.
    HttpClient::Success success(Outcome& o)
    {
        return [&o](const HttpClient::OperationPtr&, const Json& object) {
            ++o.calls;
            o.onMainThread = RunLoop::main().isMainThread();
            o.object = object;
        };
    }
    HttpClient::Failure failure(Outcome& o)
    {
        return [&o](const HttpClient::OperationPtr&, const Error& error) {
            ++o.calls;
            o.onMainThread = RunLoop::main().isMainThread();
            o.error = error;
        };
    }
    // Callbacks run only while the main loop does, so a test waits here instead of blocking.
    // Assert the result: after a failed wait an Outcome's optionals may be empty and must not be
    // dereferenced.
    bool waitFor(const std::function<bool()>& condition) { return loop().runUntil(condition, 10.0); }

    // Declared before the client, whose initializer asks it for the base URL; in reverse order the
    // client is destroyed first, while the server still exists.
    DevServer server;
    HttpClient client { server.baseUrl() + "rest/" };
};

TEST_F(HttpClientTest, ParametersGoToTheQueryOrTheFormBodyPercentEncoded)
{
    server.route("GET", "/rest/list.json", Reply::envelope("[]"));
    server.route("POST", "/rest/create.json", Reply::envelope("{}"));
    // The space, ampersand, equals sign and plus would each split or change a form value if sent
    // raw. The flag is expected as "1", and the array as two "tags[]" entries.
    const Json params = { { "q", "a b&c=d+e" }, { "text", "中文" }, { "page", 2 }, { "flag", true },
        { "tags", { "x", "y" } } };
    Outcome get, post;
    client.GET("list.json", params, success(get), failure(get));
    client.POST("create.json", params, success(post), failure(post));
    ASSERT_TRUE(waitFor([&] { return get.done() && post.done(); }));
    // Success receives the whole decoded envelope, not just its result member.
    EXPECT_EQ(get.object, Json::parse(R"({"code":0,"result":[]})"));

    auto g = server.lastRequest("/rest/list.json");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->query.find("q")->second, "a b&c=d+e");
    EXPECT_EQ(g->query.find("text")->second, "中文");
    EXPECT_EQ(g->query.find("page")->second, "2");
    EXPECT_EQ(g->query.find("flag")->second, "1");
    EXPECT_EQ(g->query.count("tags[]"), 2u);
    EXPECT_TRUE(g->body.empty());

    auto p = server.lastRequest("/rest/create.json");
    ASSERT_TRUE(p);
    // A form POST carries its parameters in the body alone, so none may show up in the URL.
    EXPECT_TRUE(p->query.empty());
    EXPECT_EQ(p->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(p->form.find("q")->second, "a b&c=d+e");
    EXPECT_EQ(p->form.find("text")->second, "中文");
    EXPECT_EQ(p->form.count("tags[]"), 2u);
}

TEST_F(HttpClientTest, HeadersAreSetReplacedAndRemovedForLaterRequests)
{
    server.route("GET", "/rest/h.json", Reply::envelope(""));
    auto& s = client.requestSerializer();
    s.setValue("one", "X-First");
    s.setValue("1", "X-Gone");
    s.setValue("two", "x-first"); // any case names the same header
    // An empty optional removes the header instead of sending it with an empty value.
    s.setValue(std::nullopt, "X-Gone");
    Outcome o;
    client.GET("h.json", nullptr, success(o), failure(o));
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    auto r = server.lastRequest("/rest/h.json");
    EXPECT_EQ(r->header("X-First"), "two");
    EXPECT_FALSE(r->hasHeader("X-Gone"));
    // Four calls leave one header: "x-first" replaced "X-First" rather than joining it, and
    // "X-Gone" was removed.
    EXPECT_EQ(s.HTTPRequestHeaders().size(), 1u);
}

TEST_F(HttpClientTest, JsonBody)
{
    server.route("POST", "/rest/json.json", Reply::envelope(""));
    client.requestSerializer().setParameterEncoding(HttpRequestSerializer::ParameterEncoding::Json);
    Outcome o;
    client.POST("json.json", { { "name", "中" }, { "n", 3 } }, success(o), failure(o));
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    auto r = server.lastRequest("/rest/json.json");
    EXPECT_EQ(r->header("Content-Type"), "application/json");
    // Compared as parsed values, so neither key order nor the way the non-ASCII name is escaped
    // matters.
    EXPECT_EQ(Json::parse(r->body), (Json { { "name", "中" }, { "n", 3 } }));
}

TEST_F(HttpClientTest, MultipartBodyPartsAsTheServerRecordsThem)
{
    server.route("POST", "/rest/upload.json", Reply::envelope("\"ok\""));
    // The client's form content type must not hide the multipart boundary.
    client.requestSerializer().setValue("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
    auto onDisk = Folders::tmp() / "clip.mp4";
    // The explicit length keeps the leading zero byte: 2 control bytes and 5 letters make 7, while
    // a plain C string would end at once. The temporary stream closes at the end of the statement,
    // so the file is complete before it is appended.
    std::ofstream(onDisk, std::ios::binary) << std::string("\x00\x01video", 7);

    MultipartFormData form;
    // Four marker bytes, "jpeg", a zero and "data" make 13; the embedded zero shows that parts are
    // carried by length.
    const std::string jpeg("\xff\xd8\xff\xe0jpeg\0data", 13);
    form.appendData("newFile", jpeg, "avatar.jpg", "image/jpeg");
    ASSERT_TRUE(form.appendFile("video", onDisk, "clip.mp4", "video/mp4"));
    // A file that cannot be found is reported by the return value and adds no part, so the form
    // stays usable.
    EXPECT_FALSE(form.appendFile("missing", Folders::tmp() / "none", "x", "y"));
    Outcome o;
    client.POST("upload.json", { { "uid", "42" }, { "token", "t" } }, std::move(form), success(o), failure(o));
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    ASSERT_FALSE(o.error) << o.error->description();

    auto r = server.lastRequest("/rest/upload.json");
    ASSERT_TRUE(r);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // that leaves the generated boundary open.
    EXPECT_EQ(r->header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // Two parameters, the data and the file on disk; the failed append contributes nothing.
    ASSERT_EQ(r->parts.size(), 4u);
    EXPECT_EQ(r->param("uid"), "42");
    EXPECT_EQ(r->param("token"), "t");
    auto image = r->part("newFile");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->filename, "avatar.jpg");
    EXPECT_EQ(image->contentType, "image/jpeg");
    EXPECT_EQ(image->content, jpeg);
    auto video = r->part("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->filename, "clip.mp4");
    EXPECT_EQ(video->content, std::string("\x00\x01video", 7));
}

TEST_F(HttpClientTest, ReplyChecks)
{
    struct Case {
        const char* name;
        Reply reply;
        bool addTextTypes;
        std::optional<long> errorCode; // nullopt: success
        Json object;
    };
    // The rows show which check wins. The two html rows with the same body differ only in the
    // accepted types. The 500 row holds valid JSON and still fails, and the 404 row has a type
    // that is not accepted yet reports the bad response, so the status decides first. An empty
    // body of an accepted type is a success with null.
    const Case cases[] = {
        { "json", Reply::json(R"({"a":1})"), false, std::nullopt, Json { { "a", 1 } } },
        { "json with charset", Reply(200, "application/json; charset=utf-8", "[1]"), false, std::nullopt, Json { 1 } },
        { "html not accepted", Reply(200, "text/html", R"({"a":1})"), false, Error::kCannotDecode, nullptr },
        { "html accepted", Reply(200, "text/html", R"({"a":1})"), true, std::nullopt, Json { { "a", 1 } } },
        { "plain accepted", Reply(200, "text/plain", "[]"), true, std::nullopt, Json::array() },
        { "not json", Reply(200, "text/html", "<html>busy</html>"), true, 3840, nullptr },
        { "empty body", Reply(200, "application/json", ""), false, std::nullopt, nullptr },
        { "server error", Reply(500, "application/json", R"({"code":0})"), false, Error::kBadServerResponse, nullptr },
        { "not found", Reply(404, "text/plain", "no"), false, Error::kBadServerResponse, nullptr },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.route("GET", "/rest/check.json", c.reply);
        HttpResponseSerializer serializer;
        if (c.addTextTypes) {
            serializer.addAcceptableContentType("text/html");
            serializer.addAcceptableContentType("text/plain");
        }
        // Must come before the GET, since an operation takes its serializer when it is made.
        client.setResponseSerializer(serializer);
        Outcome o;
        client.GET("check.json", nullptr, success(o), failure(o));
        ASSERT_TRUE(waitFor([&] { return o.done(); }));
        // Exactly one of the two callbacks may run, and only once.
        EXPECT_EQ(o.calls, 1);
        if (c.errorCode) {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->code, *c.errorCode);
            EXPECT_FALSE(o.error->localizedDescription().empty());
        } else {
            ASSERT_FALSE(o.error) << o.error->description();
            EXPECT_EQ(*o.object, c.object);
        }
    }
}

TEST_F(HttpClientTest, TransportFailuresCarryThePlatformCodes)
{
    server.route("GET", "/rest/slow.json", Reply(200, "application/json", "{}", 30));
    // Set before the GET because the request is built, timeout included, inside that call.
    client.requestSerializer().setTimeoutInterval(0.2);
    Outcome slow;
    client.GET("slow.json", nullptr, success(slow), failure(slow));

    DevServer closed; // a port nobody listens on any more
    // The address is taken while the server is up; stopping it then leaves a URL whose port
    // refuses the connection.
    std::string deadUrl = closed.url("rest/x.json");
    closed.stop();
    // No base URL, so the absolute address is used as it stands.
    HttpClient dead { "" };
    Outcome refused;
    dead.GET(deadUrl, nullptr, success(refused), failure(refused));

    ASSERT_TRUE(waitFor([&] { return slow.done() && refused.done(); }));
    ASSERT_TRUE(slow.error);
    EXPECT_EQ(slow.error->code, Error::kTimedOut);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, Error::kCannotConnect);
}

TEST_F(HttpClientTest, CallbacksRunOnTheMainLoopWhateverThreadAsked)
{
    server.route("GET", "/rest/t.json", Reply::envelope("1"));
    Outcome a, b;
    // Both outcomes are requested off the main thread: one from an existing route and one from a
    // path without a route, so the success and the failure callback are both covered.
    std::thread other([&] {
        client.GET("t.json", nullptr, success(a), failure(a));
        client.GET("missing.json", nullptr, success(b), failure(b));
    });
    // The main loop has not run yet, so no callback can have run there before the join.
    other.join();
    ASSERT_TRUE(waitFor([&] { return a.done() && b.done(); }));
    EXPECT_TRUE(a.onMainThread);
    EXPECT_TRUE(b.onMainThread);
    EXPECT_TRUE(a.object) << (a.error ? a.error->description() : "");
    EXPECT_TRUE(b.error);
}

TEST_F(HttpClientTest, WaitingRequestsStartInOrderWhenASlotFrees)
{
    server.route("GET", "/rest/w.json", Reply::envelope("1"));
    // Held answers keep their operations executing, which fills both slots for as long as the test
    // needs.
    server.hold("GET", "/rest/w.json");
    client.operationQueue().setMaxConcurrentOperationCount(2);
    Outcome o[4];
    std::vector<HttpClient::OperationPtr> ops;
    for (int i = 0; i < 4; ++i)
        ops.push_back(client.GET("w.json", { { "i", i } }, success(o[i]), failure(o[i])));
    // Wait until two requests have reached the server; only then are the states below settled.
    ASSERT_TRUE(server.waitForHeld(2));
    EXPECT_TRUE(ops[0]->isExecuting());
    EXPECT_TRUE(ops[1]->isExecuting());
    EXPECT_TRUE(ops[2]->isReady());
    EXPECT_TRUE(ops[3]->isReady());
    // The queue lists running and waiting operations together, in the order they were added.
    EXPECT_EQ(client.operationQueue().operations(), ops);

    // One answer frees one slot. The held count returns to 2 only if a waiting request has moved
    // up: one of the first pair plus the third.
    server.release(1);
    ASSERT_TRUE(server.waitForHeld(2)); // the third took the freed slot
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return o[0].done() && o[1].done() && o[2].done() && o[3].done(); }));
    auto recs = server.requests("/rest/w.json");
    ASSERT_EQ(recs.size(), 4u);
    // The third and the fourth reached the server only after an answer left it.
    size_t firstAnswer = SIZE_MAX;
    // The earliest answer to either of the first two requests is the moment the first slot became
    // free.
    for (auto& r : recs) {
        if (r.param("i") == "0" || r.param("i") == "1")
            firstAnswer = std::min(firstAnswer, r.answerOrder);
    }
    for (auto& r : recs) {
        if (r.param("i") == "2" || r.param("i") == "3") {
            EXPECT_GT(r.arrivalOrder, firstAnswer);
        }
    }
    EXPECT_EQ(client.operationQueue().operationCount(), 0u);
}

// However many background requests wait on a slow service, they take one
// slot fewer than the queue has, so that a request made after them (the
// page in view) reaches the service at once; a background one then waits
// for a background slot even when the kept slot is free.
TEST_F(HttpClientTest, BackgroundRequestsLeaveASlotForTheOthers)
{
    server.route("GET", "/rest/slow.json", Reply::envelope("1"));
    server.route("GET", "/rest/page.json", Reply::envelope("2"));
    server.hold("GET", "/rest/slow.json");
    server.hold("GET", "/rest/page.json");
    ASSERT_EQ(client.operationQueue().maxConcurrentOperationCount(), 4u);
    // The background mark must be set before the operation is queued, so this builds it by hand
    // instead of calling GET, which queues at once.
    auto make = [&](const char* path, int i, Outcome& o, bool background) {
        auto op = client.operationWithRequest(
            client.requestSerializer().requestWithMethod("GET", client.urlForPath(path), Json { { "i", i } }), success(o),
            failure(o));
        op->setBackground(background);
        client.enqueue(op);
        return op;
    };
    Outcome o[6];
    std::vector<HttpClient::OperationPtr> background;
    for (int i = 0; i < 5; ++i)
        background.push_back(make("slow.json", i, o[i], true));
    // Five are queued against a limit of 4, and three reach the server: one slot is kept back, so
    // the fourth waits although only three run.
    ASSERT_TRUE(server.waitForHeld(3));
    EXPECT_EQ(client.operationQueue().executingCount(), 3u);
    EXPECT_TRUE(background[3]->isReady());

    auto page = make("page.json", 5, o[5], false);
    // Three held background requests and the page make four.
    ASSERT_TRUE(server.waitForHeld(4)) << "the page's request reached the service";
    EXPECT_EQ(server.requestCount("/rest/page.json"), 1u);
    EXPECT_TRUE(page->isExecuting());
    EXPECT_TRUE(background[3]->isReady()) << "no background one in the kept slot";

    server.releaseAll();
    // Releasing the answers must also let the two waiting background requests through, so all six
    // outcomes are awaited.
    ASSERT_TRUE(waitFor([&] {
        for (auto& x : o)
            if (!x.done())
                return false;
        return true;
    }));
    for (auto& x : o)
        EXPECT_FALSE(x.error);
    EXPECT_EQ(server.requestCount("/rest/slow.json"), 5u);
    EXPECT_EQ(client.operationQueue().operationCount(), 0u);
}

TEST_F(HttpClientTest, CancelByUserInfoKeyEndsOnlyThoseWithTheCancellationError)
{
    server.route("GET", "/rest/file", Reply::envelope("1"));
    server.hold("GET", "/rest/file");
    Outcome o[3];
    const char* names[] = { "a.mp3", "b.mp3", "a.mp3" };
    for (int i = 0; i < 3; ++i) {
        // Made without queueing, so that the user info is in place before the operation can run or
        // be matched by a cancel.
        auto op = client.operationWithRequest(client.requestSerializer().requestWithMethod("GET", client.urlForPath("file"), nullptr),
            success(o[i]), failure(o[i]));
        op->setUserInfo({ { "fileName", names[i] } });
        client.enqueue(op);
    }
    // Three fit within the default four slots, so all are in flight when the cancel comes.
    ASSERT_TRUE(server.waitForHeld(3));
    EXPECT_EQ(client.cancelOperations("fileName", "a.mp3"), 2u);
    EXPECT_EQ(client.cancelOperations("fileName", "a.mp3"), 0u); // already cancelled
    ASSERT_TRUE(waitFor([&] { return o[0].done() && o[2].done(); }));
    // The answers are let go only after both cancelled operations have ended, so their errors come
    // from the cancel and not from a reply.
    server.releaseAll();
    ASSERT_TRUE(waitFor([&] { return o[1].done(); }));
    for (int i : { 0, 2 }) {
        ASSERT_TRUE(o[i].error);
        EXPECT_TRUE(o[i].error->isCancelled());
        // A cancellation has no text for the user, unlike the failures in ReplyChecks, which must
        // have one.
        EXPECT_TRUE(o[i].error->localizedDescription().empty());
    }
    EXPECT_FALSE(o[1].error) << o[1].error->description();
    // Gives a stray second callback time to run before the calls are counted.
    loop().runFor(0.01);
    for (auto& x : o)
        EXPECT_EQ(x.calls, 1);
}

TEST_F(HttpClientTest, CancelAfterTheReplyArrivedButBeforeItsCallbackStillCancels)
{
    server.route("GET", "/rest/quick.json", Reply::envelope("1"));
    Outcome o;
    auto op = client.GET("quick.json", nullptr, success(o), failure(o));
    // Not running the main loop: the reply arrives and its callback waits.
    for (int i = 0; i < 500 && !op->isFinished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above polls for up to 500 times 10 ms, about 5 seconds, without running the main
    // loop, so the callback cannot have been delivered yet.
    ASSERT_TRUE(op->isFinished());
    client.cancelAllOperations(); // the operation has left the queue
    // Cancelling through the operation itself still turns the pending success into a cancellation.
    op->cancel();
    // Finished means the transfer is over: the operation reads finished
    // before the network thread posts its callback to the main loop, so the
    // loop may be idle for a moment yet. Wait for the one callback itself.
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    ASSERT_EQ(o.calls, 1);
    ASSERT_TRUE(o.error);
    EXPECT_TRUE(o.error->isCancelled());
    // A late cancel must not deliver a second callback; running the loop until idle would bring
    // one out.
    op->cancel(); // after the callback: nothing more
    loop().runUntilIdle();
    EXPECT_EQ(o.calls, 1);
}

TEST_F(HttpClientTest, DownloadStreamsIntoAFileWithProgress)
{
    // Running numbers rather than one repeated byte, so a lost, doubled or misplaced chunk changes
    // the content.
    std::string content;
    for (int i = 0; content.size() < 300000; ++i)
        content += std::to_string(i) + ",";
    server.route("GET", "/media/song.mp3", Reply(200, "audio/mpeg", content));
    HttpClient downloads { "" };
    // The reply is audio and not JSON, so the client needs the Data kind instead of its default
    // serializer.
    downloads.setResponseSerializer(HttpResponseSerializer(HttpResponseSerializer::Kind::Data));
    auto file = Folders::tmp() / "song.mp3";

    struct Step {
        size_t bytes;
        int64_t total, expected;
    };
    std::vector<Step> steps;
    Outcome o;
    auto op = downloads.operationWithRequest(HttpRequest::get(server.url("media/song.mp3")), success(o), failure(o));
    op->setOutputFile(file);
    op->setDownloadProgressBlock([&](size_t b, int64_t t, int64_t e) { steps.push_back({ b, t, e }); });
    downloads.enqueue(op);
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    ASSERT_FALSE(o.error) << o.error->description();
    // The body went to the file and is not kept in memory as well.
    EXPECT_TRUE(op->responseString().empty());
    std::string written;
    ASSERT_TRUE(Folders::readFile(file, written));
    EXPECT_EQ(written, content);
    // At least two reports show that the body arrives in pieces and is not written in one go at
    // the end.
    ASSERT_GE(steps.size(), 2u);
    int64_t sum = 0;
    // Each report gives the bytes of its own step, the running total and the expected size, so the
    // steps must add up to the total every time.
    for (auto& s : steps) {
        sum += static_cast<int64_t>(s.bytes);
        EXPECT_EQ(s.total, sum);
        EXPECT_EQ(s.expected, static_cast<int64_t>(content.size()));
    }
    EXPECT_EQ(sum, static_cast<int64_t>(content.size()));

    // Resuming asks for the rest and appends it.
    const int64_t have = 1000;
    // Cut the file to its first 1000 bytes, as an interrupted download would leave it.
    ASSERT_TRUE(Folders::writeAtomically(file, content.substr(0, have)));
    steps.clear();
    Outcome resumed;
    op = downloads.operationWithRequest(HttpRequest::get(server.url("media/song.mp3")), success(resumed),
        failure(resumed));
    // The offset becomes the Range header "bytes=1000-", and the 206 reply is appended after the
    // bytes already there.
    op->setOutputFile(file, have);
    op->setDownloadProgressBlock([&](size_t b, int64_t t, int64_t e) { steps.push_back({ b, t, e }); });
    downloads.enqueue(op);
    ASSERT_TRUE(waitFor([&] { return resumed.done(); }));
    ASSERT_FALSE(resumed.error) << resumed.error->description();
    EXPECT_EQ(server.lastRequest("/media/song.mp3")->header("Range"), "bytes=1000-");
    EXPECT_EQ(op->statusCode(), 206);
    ASSERT_TRUE(Folders::readFile(file, written));
    EXPECT_EQ(written, content);
    ASSERT_FALSE(steps.empty());
    // Progress of a resumed download counts the whole file: the 1000 bytes on disk are included in
    // both the total and the expected size.
    EXPECT_EQ(steps.back().total, static_cast<int64_t>(content.size()));
    EXPECT_EQ(steps.back().expected, static_cast<int64_t>(content.size()));
}

TEST_F(HttpClientTest, UploadReportsTheBytesSent)
{
    server.route("POST", "/media/upload", Reply::json(R"({"ok":true})"));
    HttpClient uploads { server.baseUrl() };
    std::string bytes(400000, 'x');
    MultipartFormData form;
    form.appendData("file", bytes, "a.jpg", "image/jpeg");
    struct Step {
        size_t bytes;
        int64_t total, expected;
    };
    std::vector<Step> steps;
    Outcome o;
    // The serializer is called directly with a full URL, since the progress block has to be set
    // before the operation is queued.
    auto request = uploads.requestSerializer().multipartFormRequest("POST", server.url("media/upload"),
        Json::object(), std::move(form));
    auto op = uploads.operationWithRequest(std::move(request), success(o), failure(o));
    op->setUploadProgressBlock([&](size_t b, int64_t t, int64_t e) { steps.push_back({ b, t, e }); });
    uploads.enqueue(op);
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    ASSERT_FALSE(o.error) << o.error->description();
    ASSERT_FALSE(steps.empty());
    int64_t sum = 0;
    for (auto& s : steps) {
        sum += static_cast<int64_t>(s.bytes);
        EXPECT_EQ(s.total, sum);
        EXPECT_GT(s.expected, static_cast<int64_t>(bytes.size())); // the body with its part headers
    }
    // The last report reaches the full body size, part headers included, which is more than the
    // 400000 bytes of the file.
    EXPECT_EQ(steps.back().total, steps.back().expected);
    EXPECT_EQ(server.lastRequest("/media/upload")->part("file")->content, bytes);
}

TEST_F(HttpClientTest, DownloadOfAnErrorPageWritesNoFile)
{
    HttpClient downloads { "" };
    auto file = Folders::tmp() / "missing.mp3";
    Outcome o;
    // No route exists for this path, so the server answers with an error whose body must not end
    // up as the song.
    auto op = downloads.operationWithRequest(HttpRequest::get(server.url("media/none.mp3")), success(o), failure(o));
    op->setOutputFile(file);
    downloads.enqueue(op);
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, Error::kBadServerResponse);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(HttpClientTest, DescriptionBlanksSecrets)
{
    server.route("GET", "/rest/d.json", Reply::envelope("1"));
    // A header value is checked along with the query parameters below, as the description must
    // hide both kinds.
    client.requestSerializer().setValue("0123456789abcdef0123456789abcdef", "uuToken");
    Outcome o;
    auto op = client.GET("d.json", { { "uid", "42" }, { "token", "s3cr3t-t0ken" }, { "password", "hunter2" } },
        success(o), failure(o));
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    auto text = op->description();
    EXPECT_NE(text.find("GET"), std::string::npos);
    // An ordinary parameter stays readable, so the text is still of use in a log.
    EXPECT_NE(text.find("uid=42"), std::string::npos);
    EXPECT_NE(text.find("status: 200"), std::string::npos);
    for (const char* secret : { "s3cr3t-t0ken", "hunter2", "0123456789abcdef0123456789abcdef" })
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST_F(HttpClientTest, ARedirectComesBackAsItIsAndADroppedBodyIsNeverKept)
{
    Reply moved(302, "text/html", "<a href=\"/page\">moved</a>");
    moved.headers.push_back({ "Location", "/page" });
    server.route("GET", "/moved", moved);
    // A body of 64 KiB gives the second probe something real to drop.
    server.route("GET", "/page", Reply(200, "text/html", std::string(64 * 1024, 'x')));
    HttpClient bare { "" };
    auto probe = [&](const std::string& path) {
        auto request = HttpRequest::get(server.url(path));
        request.followRedirects = false;
        request.discardBody = true;
        std::shared_ptr<HttpOperation> ended;
        // Both callbacks record the operation, as the probe looks only at what it holds once it
        // has ended, whether as success or failure.
        auto done = [&](const HttpClient::OperationPtr& op) { ended = op; };
        auto op = bare.operationWithRequest(std::move(request), [&](const auto& op, const Json&) { done(op); },
            [&](const auto& op, const Error&) { done(op); });
        bare.enqueue(op);
        EXPECT_TRUE(waitFor([&] { return ended != nullptr; }));
        return op;
    };
    auto redirect = probe("moved");
    EXPECT_EQ(redirect->statusCode(), 302);
    EXPECT_EQ(redirect->responseHeader("Location"), "/page");
    EXPECT_EQ(redirect->responseString(), "");
    // The target was never requested, which proves the redirect was not followed rather than
    // merely reported.
    EXPECT_EQ(server.requestCount("/page"), 0u);

    auto page = probe("page");
    EXPECT_EQ(page->statusCode(), 200);
    // With the body discarded, even an html reply, which the default serializer refuses in
    // ReplyChecks, ends without an error.
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->responseString(), "");
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched)
{
    // A local file that would decode as a perfectly good reply.
    auto path = Folders::tmp() / "reply.json";
    // Valid content makes the test strict: if the file were read, the request would succeed.
    std::ofstream(path) << R"({"code":0,"result":"local"})";
    HttpClient bare { "" };
    Outcome local;
    bare.GET("file://" + path.string(), nullptr, success(local), failure(local));
    ASSERT_TRUE(waitFor([&] { return local.done(); }));
    EXPECT_FALSE(local.object);
    ASSERT_TRUE(local.error);
    // Refused before anything is read, as an address the client cannot use.
    EXPECT_EQ(local.error->code, -1000);
}

TEST_F(HttpClientTest, AQueuedRequestCountsAsUndeliveredUntilItsCallbackRan)
{
    DevServer server;
    server.route("GET", "/slow", Reply::json("{}"));
    server.hold("GET", "/slow");
    // The count is shared by the whole process, so the test compares against a starting value
    // instead of zero.
    size_t before = HttpOperation::undeliveredCount();
    HttpClient client(server.baseUrl());
    Outcome o;
    client.GET("slow", Json::object(), success(o), failure(o));
    // Counted as soon as GET returns, before the main loop has run at all.
    EXPECT_EQ(HttpOperation::undeliveredCount(), before + 1);
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(HttpOperation::undeliveredCount(), before + 1);
    server.release();
    ASSERT_TRUE(waitFor([&] { return o.done(); }));
    // Back to the start once the callback has run; the answer's arrival alone is not what ends the
    // count.
    EXPECT_EQ(HttpOperation::undeliveredCount(), before);

    // A cancelled one counts until its failure has been delivered too.
    Outcome c;
    auto op = client.GET("slow", Json::object(), success(c), failure(c));
    op->cancel();
    ASSERT_TRUE(waitFor([&] { return c.done(); }));
    EXPECT_EQ(HttpOperation::undeliveredCount(), before);
}

} // namespace

// Requests made while the opening of libcurl is held wait in their queue,
// none is sent or failed, and all go once it is released. The exit code
// says whether they did.
namespace {
int requestsWaitWhileTheOpeningIsHeld()
{
    auto& loop = RunLoop::main();
    // No fixture sets up the main loop here, so it is reset, bound to this thread and given a
    // manual clock by hand.
    loop.reset();
    loop.adoptCurrentThread();
    loop.useManualClock(1'700'000'000.0);
    DevServer server;
    server.route("GET", "/rest/t.json", Reply::envelope("1"));
    HttpClient client { server.baseUrl() + "rest/" };
    // Must precede the first request, which would otherwise let the library open.
    NetworkThread::holdLibraryOpening();
    int done = 0, failed = 0;
    for (int i = 0; i < 3; ++i) {
        client.GET(
            "t.json", nullptr, [&](const HttpClient::OperationPtr&, const Json&) { ++done; },
            [&](const HttpClient::OperationPtr&, const Error&) { ++failed; });
    }
    loop.runUntilIdle();
    // Quiet means that neither callback ran and that nothing reached the server.
    bool quietWhileHeld = done == 0 && failed == 0 && server.requests().empty();
    NetworkThread::releaseLibraryOpening();
    // Counts failures too, so a failed request ends the wait early and the check on `done` then
    // reports it.
    bool allWent = loop.runUntil([&] { return done + failed == 3; }, 10.0);
    return quietWhileHeld && allWent && done == 3 && server.requests().size() == 3 ? 0 : 1;
}
} // namespace

// In a process of its own: the network thread is made once per process.
TEST(NetworkThreadOpeningTest, RequestsMadeWhileHeldGoOnceReleased)
{
    // The threadsafe style starts the test binary afresh for the child, so no network thread from
    // an earlier test exists there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(requestsWaitWhileTheOpeningIsHeld()), ::testing::ExitedWithCode(0), "");
}
