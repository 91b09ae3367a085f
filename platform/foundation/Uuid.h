#pragma once
#include <string>

namespace platform {

// A random (version 4) UUID in upper case with hyphens, like the platform's
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string makeUuid();

} // namespace platform
