#pragma once
// What another process of the test is doing, read from /proc: whether it
// ended (gone, or a zombie not yet reaped), and the system call it waits
// in. A test that holds a web page in its process (the --hold seam) waits
// until the process pauses, which it does only once the page reached it.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <sys/syscall.h>
#include <sys/types.h>

namespace testsupport {

class ProcessProbe {
public:
    static bool ended(pid_t pid)
    {
        auto state = field(pid, 0);
        return !state || *state == "Z" || *state == "X";
    }

    // The system call the process waits in; nothing while it runs or once
    // it ended.
    static std::optional<long> waitingIn(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
        std::string first;
        if (!(in >> first) || first == "running")
            return std::nullopt;
        try {
            return std::stol(first);
        } catch (...) {
            return std::nullopt;
        }
    }

    // Paused for good: a web-content process holding the page it was
    // handed (the hold seam), once it has read the whole page.
    static bool holdsItsPage(pid_t pid)
    {
#ifdef SYS_pause
        return waitingIn(pid) == long(SYS_pause);
#else
        return waitingIn(pid) == long(SYS_rt_sigsuspend); // pause() where there is no such call
#endif
    }

private:
    // A field of /proc/PID/stat after the program's name (0: the state).
    static std::optional<std::string> field(pid_t pid, int index)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return std::nullopt;
        auto close = line.rfind(')');
        if (close == std::string::npos)
            return std::nullopt;
        std::istringstream rest(line.substr(close + 1));
        std::string value;
        for (int i = 0; i <= index; ++i)
            if (!(rest >> value))
                return std::nullopt;
        return value;
    }
};

} // namespace testsupport
