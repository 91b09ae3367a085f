// Requests per second through one HTTP client against the local service
// stand-in, beside a bare libcurl loop doing the same requests in the same
// run, and the memory of 10,000 requests.
//
// ClientSequential / BareCurlSequential: one request at a time, reply decoded
// as JSON. ClientFourInFlight / BareCurlFourInFlight: four at a time (the
// client's queue width) on one multi handle. Goal: the client's overhead is
// within 10% of the bare loop.
//
// ClientMemory10k: 10,000 requests; reports the resident set before and
// after (rss_before_kb, rss_after_kb). Goal: no growth.
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tools/devservice/DevServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::net;

namespace {

devservice::DevServer& server()
{
    static devservice::DevServer s;
    // The initializer of a local static runs once, so recording is turned off and the route added
    // on the first call only, after s has been built.
    static bool routed = [] {
        s.setRecording(false);
        s.route("GET", "/rest/question/list.json",
            devservice::Reply::envelope(R"([{"id":1,"title":"孕期可以喝咖啡吗","answerCount":12},)"
                                        R"({"id":2,"title":"宝宝几个月可以添加辅食","answerCount":30}])"));
        return true;
    }();
    (void)routed;
    return s;
}

// Relative to "rest/" under the server's base URL. Both the client and the bare loops request it,
// and its path part has to match the route set in server().
const char* kPath = "question/list.json?curPage=1&pagesize=20";

// Resident set of this process in kB, or 0 when statm cannot be opened or parsed. The second field
// counts pages, taken as 4 kB each: 2,500 pages give 10,000.
long rssKb()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

std::unique_ptr<HttpClient> makeClient()
{
    auto client = std::make_unique<HttpClient>(server().baseUrl() + "rest/");
    client->requestSerializer().setValue("application/json", "Accept");
    return client;
}

// Issues `count` requests keeping `inFlight` of them running, on the main loop.
void runClient(HttpClient& client, int count, int inFlight)
{
    int issued = 0, done = 0, failed = 0;
    // A std::function rather than a plain lambda, because the callbacks call issue again to start
    // the next request. They hold it and the counters by reference, so these must outlive the
    // callbacks.
    std::function<void()> issue = [&] {
        ++issued;
        client.GET(
            kPath, nullptr,
            [&](const HttpClient::OperationPtr&, const Json& reply) {
                ++done;
                benchmark::DoNotOptimize(reply);
                if (issued < count)
                    issue();
            },
            [&](const HttpClient::OperationPtr&, const Error&) {
                // A failure counts as done too and starts the next request, so the total still
                // reaches count and the wait below can end.
                ++done;
                ++failed;
                if (issued < count)
                    issue();
            });
    };
    // Only the first requests start here; each completion then starts one more. With count 100 and
    // inFlight 4, the 96th completion issues the 100th request and the last four issue none.
    for (int i = 0; i < inFlight && issued < count; ++i)
        issue();
    RunLoop::main().runUntil([&] { return done == count; }, 60.0);
    if (failed)
        std::fprintf(stderr, "%d requests failed\n", failed);
}

void ClientSequential(benchmark::State& state)
{
    auto client = makeClient();
    for (auto _ : state)
        runClient(*client, 1, 1);
    state.SetItemsProcessed(state.iterations());
}
// Real time, because the rate would otherwise be taken over the main thread's CPU time, which
// leaves out waiting for replies.
BENCHMARK(ClientSequential)->UseRealTime();

void ClientFourInFlight(benchmark::State& state)
{
    auto client = makeClient();
    for (auto _ : state)
        runClient(*client, 100, 4);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(ClientFourInFlight)->UseRealTime();

// Appends one chunk of a reply, which may come in several calls. Returning any number other than
// size * count would make libcurl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// One reusable easy handle with its header list and reply buffer. libcurl keeps the address of
// body, so the object must stay where it was built.
struct BareEasy {
    CURL* easy = curl_easy_init();
    curl_slist* headers = nullptr;
    std::string body;
    explicit BareEasy(const std::string& url)
    {
        headers = curl_slist_append(headers, "Accept: application/json");
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    }
    ~BareEasy()
    {
        // The handle goes first, since libcurl does not copy the header list and the handle refers
        // to it until cleaned up.
        curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
};

void BareCurlSequential(benchmark::State& state)
{
    BareEasy e(server().baseUrl() + "rest/" + kPath);
    for (auto _ : state) {
        // collect only appends, so without this the new reply would follow the previous one and
        // the text would no longer be one JSON document.
        e.body.clear();
        curl_easy_perform(e.easy);
        auto reply = Json::parse(e.body, nullptr, false);
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BareCurlSequential)->UseRealTime();

void BareCurlFourInFlight(benchmark::State& state)
{
    std::string url = server().baseUrl() + "rest/" + kPath;
    CURLM* multi = curl_multi_init();
    std::vector<std::unique_ptr<BareEasy>> handles;
    // Held by pointer, so that growth of the vector does not move the body each handle writes to.
    for (int i = 0; i < 4; ++i)
        handles.push_back(std::make_unique<BareEasy>(url));
    for (auto _ : state) {
        int issued = 0, done = 0;
        for (auto& h : handles) {
            h->body.clear();
            curl_multi_add_handle(multi, h->easy);
            ++issued;
        }
        while (done < 100) {
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE)
                    continue;
                // Copied out before the removal below, after which msg may no longer be read.
                CURL* easy = msg->easy_handle;
                // A finished handle has to leave the multi handle before it can be added again,
                // here or at the start of the next iteration.
                curl_multi_remove_handle(multi, easy);
                for (auto& h : handles) {
                    if (h->easy != easy)
                        continue;
                    auto reply = Json::parse(h->body, nullptr, false);
                    benchmark::DoNotOptimize(reply);
                    ++done;
                    if (issued < 100) {
                        h->body.clear();
                        curl_multi_add_handle(multi, easy);
                        ++issued;
                    }
                }
            }
            // Waits at most 100 ms for socket activity instead of spinning; after the 100th reply
            // no transfer is left to wait for.
            if (done < 100)
                curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    handles.clear();
    curl_multi_cleanup(multi);
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BareCurlFourInFlight)->UseRealTime();

void ClientMemory10k(benchmark::State& state)
{
    auto client = makeClient();
    runClient(*client, 2000, 4); // warm up: connections, buffers, allocator
    long before = rssKb();
    for (auto _ : state)
        runClient(*client, 10000, 4);
    long after = rssKb();
    state.counters["rss_before_kb"] = static_cast<double>(before);
    state.counters["rss_after_kb"] = static_cast<double>(after);
    state.SetItemsProcessed(state.iterations() * 10000);
}
// A single iteration, so that the two readings enclose exactly 10,000 requests after the 2,000 of
// the warm-up.
BENCHMARK(ClientMemory10k)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
