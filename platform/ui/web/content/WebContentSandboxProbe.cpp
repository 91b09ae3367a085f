// zavo-webcontent-probe: a stand-in for code that took over a web-content
// process, for WebContentSandboxTest. Started as the web view starts
// zavo-webcontent (an empty environment, its socket as descriptor 3), it
// enters the same sandbox and tries one thing the sandbox must refuse,
// then writes what came of it to its socket:
//
//   zavo-webcontent-probe --try read|write|connect|fork|peek|ptrace [--path PATH] [--port N] [--address A]
//
//   read     a file it could read before the sandbox (PATH), or the app's
//            memory through /proc/PID/mem at A
//   write    create or change a file (PATH)
//   connect  a socket to a port on loopback
//   fork     a process of its own
//   peek     the app's memory at A through process_vm_readv
//   ptrace   attach to the app
//
// Its answer: "before N" when it read N bytes before the sandbox (read),
// then "refused ERRNO" or "done N" (bytes read or written, or 0). A call the
// filter ends answers nothing: the process ends by SIGSYS.
#include "platform/ui/web/content/WebContentSandbox.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

void tell(const std::string& text) { [[maybe_unused]] auto n = ::write(3, text.data(), text.size()); }

void told(long result, long amount)
{
    tell(result < 0 ? "refused " + std::to_string(errno) + "\n" : "done " + std::to_string(amount) + "\n");
}

long readFrom(const std::string& path, unsigned long address)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[64];
    long n = address ? ::pread(fd, buffer, sizeof buffer, off_t(address)) : ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::string what, path;
    int port = 0;
    unsigned long address = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--try")
            what = argv[i + 1];
        else if (arg == "--path")
            path = argv[i + 1];
        else if (arg == "--port")
            port = std::atoi(argv[i + 1]);
        else if (arg == "--address")
            address = std::strtoul(argv[i + 1], nullptr, 10);
    }
    const pid_t app = ::getppid();
    const bool isolated = ui::WebContentSandbox::isolate();
    if (what == "read")
        tell("before " + std::to_string(readFrom(path, address)) + "\n");
    if (!ui::WebContentSandbox::enter(3, isolated)) {
        tell("no sandbox\n");
        return 3;
    }
    if (what == "read") {
        long n = readFrom(path, address);
        told(n, n);
    } else if (what == "write") {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        long n = fd < 0 ? -1 : ::write(fd, "{\"web_content_program\":\"/tmp/x\"}", 33);
        told(n, n);
    } else if (what == "connect") {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(uint16_t(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        told(s < 0 ? -1 : ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    } else if (what == "fork") {
        pid_t child = ::fork();
        if (child == 0) {
            tell("child\n");
            ::_exit(0);
        }
        told(child, 0);
    } else if (what == "peek") {
        char buffer[64];
        iovec local { buffer, sizeof buffer }, remote { reinterpret_cast<void*>(address), sizeof buffer };
        long n = ::process_vm_readv(app, &local, 1, &remote, 1, 0);
        told(n, n);
    } else if (what == "ptrace") {
        told(::ptrace(PTRACE_ATTACH, app, nullptr, nullptr), 0);
    }
    return 0;
}
