#pragma once
// What zavo-devservice puts in place before it answers: the sample files,
// the memory laid over them, the day articles and the uploads kept in a
// folder across runs. An account made then is numbered above every
// account that owns a kept upload, so a restart never deals a new account
// the uid of one an earlier run made. Tests start the stand-in through it
// as the program does.
#include "tools/devservice/AccountState.h"
#include "tools/devservice/LoginAccounts.h"

#include <filesystem>
#include <memory>

namespace devservice {

class DevServer;

class DevServiceProgram {
public:
    // Routes everything of `server` (not started yet, or started: a test's)
    // from the samples in `data`, keeping uploads in `uploads`; a code it
    // texts goes to `textMessages` when given. The accounts' state is
    // returned for the program's console and for tests.
    static std::shared_ptr<AccountState> install(DevServer& server, const std::filesystem::path& data,
        const std::filesystem::path& uploads, LoginAccounts::TextMessages textMessages = {});
};

} // namespace devservice
