#include "tools/devservice/DevServiceProgram.h"

#include "tools/devservice/DevServer.h"
#include "tools/devservice/KnowledgeDays.h"
#include "tools/devservice/MediaUploads.h"
#include "tools/devservice/ServiceMemory.h"

namespace devservice {

std::shared_ptr<AccountState> DevServiceProgram::install(DevServer& server, const std::filesystem::path& data,
    const std::filesystem::path& uploads, LoginAccounts::TextMessages textMessages)
{
    server.serveFiles(data);
    std::shared_ptr<AccountState> accounts;
    ServiceMemory::install(server, data, &accounts);
    if (textMessages)
        accounts->logins()->setTextMessages(std::move(textMessages));
    KnowledgeDays::install(server, accounts);
    // An account made now never gets the uid of one an earlier run made,
    // whose uploads are still kept.
    accounts->logins()->numberAbove(MediaUploads::install(server, uploads, accounts->sessions()));
    return accounts;
}

} // namespace devservice
