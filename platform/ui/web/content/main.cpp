// zavo-webcontent: the web-content process. A web view starts one for each
// page it shows (ui::WebContentProcess) and talks to it over the socket it
// hands over as descriptor 3; the page is laid out here, within this
// process's limits, never in the app (ui::WebContentServer).
//
//   zavo-webcontent --parent PID --memory BYTES --cpu SECONDS --cpu-all SECONDS [--hold] [--speak-version N]
//
// (--hold and --speak-version are the tests': the first page is held
// unanswered; another version of the messages is said.)
//
// The process ends with the app that started it, however the app ends
// (a kill -9 too): the kernel sends it SIGKILL when its parent goes, and
// it ends at once when its parent is already gone.
#include "platform/ui/web/content/WebContentServer.h"
#include "platform/ui/web/message/WebContentChannel.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    ui::WebContentServer::Limits limits;
    pid_t parent = 0;
    bool hold = false;
    int version = ui::WebContentChannel::kVersion;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> unsigned long long { return i + 1 < argc ? std::strtoull(argv[++i], nullptr, 10) : 0; };
        if (arg == "--parent")
            parent = pid_t(value());
        else if (arg == "--memory")
            limits.addressSpaceBytes = value();
        else if (arg == "--cpu")
            limits.cpuSecondsPerRequest = unsigned(value());
        else if (arg == "--cpu-all")
            limits.cpuSecondsInAll = unsigned(value());
        else if (arg == "--hold")
            hold = true;
        else if (arg == "--speak-version")
            version = int(value());
    }
    // The parent may have gone before the death signal was asked for.
    if (parent <= 0 || getppid() != parent)
        return 1;
    ui::WebContentServer server(3, limits);
    server.setHoldsFirstPage(hold);
    server.setVersion(version);
    server.limitProcess();
    ui::WebContentServer::warmUp();
    return server.run();
}
