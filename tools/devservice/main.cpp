// zavo-devservice: answers the service's paths with the sample replies kept
// in tools/devservice/data, on 127.0.0.1 only.
//
//   zavo-devservice [--port N] [--data DIR] [--uploads DIR]
//
// --port 0 takes a free port. Once every route is in place it answers and
// prints the address it serves at ("... at http://127.0.0.1:N/").
//
// What the app creates (questions, answers, accepts, thanks, favourites,
// follows) is kept while the program runs and shows in later replies; a
// restart starts again from the sample files.
//
// Photos and videos the app uploads are kept in the uploads folder
// ($ZAVO_DEVSERVICE_UPLOADS, else $XDG_CACHE_HOME/zavo-devservice/uploads,
// else ~/.cache/zavo-devservice/uploads) and served back.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/DevServiceProgram.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <malloc.h>
#include <pthread.h>

namespace {
void usage()
{
    std::fprintf(stderr, "usage: zavo-devservice [--port N] [--data DIR] [--uploads DIR]\n");
}

std::filesystem::path defaultUploads()
{
    if (const char* env = std::getenv("ZAVO_DEVSERVICE_UPLOADS"); env && *env)
        return env;
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return std::filesystem::path(cache) / "zavo-devservice" / "uploads";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".cache" / "zavo-devservice" / "uploads";
}
} // namespace

int main(int argc, char** argv)
{
    int port = 8090;
    std::filesystem::path data = ZAVO_DEVSERVICE_DATA;
    std::filesystem::path uploads = defaultUploads();
    if (const char* env = std::getenv("ZAVO_DEVSERVICE_DATA"); env && *env)
        data = env;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--port" || arg == "-p") && i + 1 < argc) {
            char* end = nullptr;
            long v = std::strtol(argv[++i], &end, 10);
            if (!end || *end || v < 0 || v > 65535) {
                usage();
                return 2;
            }
            port = static_cast<int>(v);
        } else if (arg == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (arg == "--uploads" && i + 1 < argc) {
            uploads = argv[++i];
        } else {
            usage();
            return 2;
        }
    }
    if (!std::filesystem::is_directory(data)) {
        std::fprintf(stderr, "zavo-devservice: no data folder %s\n", data.c_str());
        return 1;
    }

    // Large request bodies (uploads, long posts) go straight back to the
    // system when freed. Left to itself the allocator raises its mmap
    // threshold after the first large free, and each worker thread then
    // keeps the next bodies in its own heap: 40 posts of 5 MiB held about
    // 190 MB for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);

    // Signals are taken by sigwait below, not by the server's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Every route is in place before the first request is answered: one the
    // app sends as the port opens waits for them, never meets the samples alone.
    devservice::DevServer server(port, "127.0.0.1", 5, devservice::DevServer::Start::Later);
    if (server.port() <= 0) {
        std::fprintf(stderr, "zavo-devservice: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    // Nobody reads what a running stand-in received: keeping it would only
    // grow its memory with every upload.
    server.setRecording(false);
    // The stand-in is the text messages' service too: a code it texts is
    // written here, for whoever runs it to type.
    devservice::DevServiceProgram::install(server, data, uploads, [](const std::string& phone, const std::string& code) {
        // The number masked, as every log of the project writes one.
        std::string shown = phone.size() >= 7 ? phone.substr(0, 3) + "****" + phone.substr(phone.size() - 4) : "****";
        std::printf("zavo-devservice: text message to %s: 验证码 %s\n", shown.c_str(), code.c_str());
        std::fflush(stdout);
    });
    server.start();
    std::printf("zavo-devservice: serving %s at %s\n", data.c_str(), server.baseUrl().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&signals, &sig);
    server.stop();
    return 0;
}
