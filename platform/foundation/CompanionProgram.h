#pragma once
// platform::CompanionProgram: a program the app starts that is installed
// with it (the web-content process): found beside the running program and
// nowhere else. Not from the configuration, nor from the app's data folder,
// which a process the app started could write, nor from a build folder
// compiled in: the app starts only what was installed with it.
//
// Tests, benchmarks and fuzz programs run from their own folders of the
// build and name the program the build made (setForTesting).
#include <string>
#include <string_view>

namespace platform {

class CompanionProgram {
public:
    // The program's path, "" when it is not there or cannot be run.
    static std::string path(std::string_view name);
    // Tests: where `name` is found instead ("" again: beside the program).
    static void setForTesting(std::string_view name, std::string path);
};

} // namespace platform
