#pragma once
// Makes a service stand-in remember what the app sends, for as long as it
// runs, and answer later requests as the service would. zavo-devservice
// turns it on; in tests a DevServer keeps its fixed replies unless a test
// installs this.
//
// The paths below (under "/rest/") are answered from a ServiceState that
// starts from the sample replies the server serves:
// - creates (question, answer and reply to an answer, accept, thank,
//   favourite, follow) and deletes are kept (a question's reward is taken
//   from the asker's coins, an answer's coins added); a create's reply carries the
//   service's new number, the rest of the sample reply as it stands; what the
//   service refuses (a second accepted answer of a question, a second thank)
//   gets its error code;
// - lists are the sample file's rows with the run's rows and changes
//   (ServiceState), cut into pages by the marks the app sends (PageByMarks);
// - the question's detail is the run's question or the sample's, as changed;
// - the question search ("/search/rest/search.json") finds the run's
//   questions that hold the words, newest first above the samples' found;
// - the count poll counts the rows newer than the marks it is sent, for the
//   lists the stand-in keeps; new mails ("mailCount") are the mails to the
//   caller above "mailMaxSeqId" that came after her own last mail of their
//   conversation, so mails the app showed stay read; the counts of lists it
//   does not keep yet (messages, feed) stay as the sample file gives them;
// - a board's newest question number counts the run's questions too;
// - the boards a user follows are the set the app last uploaded
//   ("board/my/set.json", "ids" = "" being none), else the sample list;
// - the money and account paths (AccountMemory) and the posts, replies and
//   favourites of the community (TopicMemory) are installed with these, and
//   the goods search by the words and in the order the app names, with the
//   goods-link reading before it (GoodsSearch). The route sets share
//   MemoryRoutes.
// A test may still route one of these paths itself after installing.
#include "tools/devservice/AccountState.h"
#include "tools/devservice/ServiceState.h"

#include <filesystem>
#include <memory>

namespace devservice {

class DevServer;

class ServiceMemory {
public:
    static constexpr const char* kServicePrefix = "/rest/";

    // Routes the remembered paths of `server` to a new state loaded from
    // `dataRoot` (the folder the server serves, holding rest/...). The
    // routes keep the state; it is returned for tests to look into.
    // The money and account paths (AccountMemory) are installed with them;
    // their state is put in `accounts` when given. Every reply then carries
    // the server's own address and the users as the run changed them.
    static std::shared_ptr<ServiceState> install(DevServer& server, const std::filesystem::path& dataRoot,
        std::shared_ptr<AccountState>* accounts = nullptr);
};

} // namespace devservice
