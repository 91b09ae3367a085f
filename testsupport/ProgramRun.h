#pragma once
// Runs the real `zavo` program (or another) as a child and times it by the
// lines it logs: from just before exec to the first line holding a mark,
// and from that line to the program's end. The environment of a run is
// ours without a display, with its own app folder, the resources, and
// every address of the configuration that names the stand-in's default
// port moved to the stand-in of the caller. Shared by the benchmarks of the
// program's start and quit and by the tests of the program itself.
#include "tools/devservice/DevServer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

inline std::vector<std::string> environmentFor(const std::filesystem::path& home, const devservice::DevServer& server,
    const std::filesystem::path& resources)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string one(*e);
        if (one.rfind("DISPLAY=", 0) == 0 || one.rfind("WAYLAND_DISPLAY=", 0) == 0 || one.rfind("ZAVO_", 0) == 0)
            continue;
        env.push_back(one);
    }
    env.push_back("ZAVO_HOME=" + home.string());
    env.push_back("ZAVO_RESOURCES=" + resources.string());
    std::ifstream in(resources / "config.json");
    auto config = nlohmann::json::parse(in, nullptr, false);
    const std::string standIn = "http://127.0.0.1:8090/";
    if (config.is_object()) {
        for (auto& [key, value] : config.items()) {
            if (!value.is_string())
                continue;
            auto text = value.get<std::string>();
            if (text.rfind(standIn, 0) != 0)
                continue;
            std::string name = "ZAVO_";
            for (char c : key)
                name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c)) : '_';
            env.push_back(name + "=" + server.url(text.substr(standIn.size())));
        }
    }
    return env;
}

struct ProgramRun {
    double toMark = -1;     // seconds from exec to the mark's line; -1 when it never came
    double markToEnd = -1;  // seconds from that line to the program's end
    int status = 0;         // as waitpid gives it
    std::string output;     // what it wrote, standard output and error together
};

inline ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& mark)
{
    ProgramRun run;
    int out[2];
    if (::pipe(out) != 0)
        return run;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point marked;
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        run.output.append(buffer, static_cast<size_t>(n));
        if (run.toMark < 0 && run.output.find(mark) != std::string::npos) {
            marked = std::chrono::steady_clock::now();
            run.toMark = std::chrono::duration<double>(marked - start).count();
        }
    }
    ::close(out[0]);
    ::waitpid(child, &run.status, 0);
    if (run.toMark >= 0)
        run.markToEnd = std::chrono::duration<double>(std::chrono::steady_clock::now() - marked).count();
    else
        std::fprintf(stderr, "%s said no \"%s\":\n%s\n", args[0].c_str(), mark.c_str(), run.output.c_str());
    return run;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

} // namespace testsupport
