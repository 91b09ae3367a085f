// The follow state a reply shows for a user is the caller's relation with
// her as it stands now: following her shows 1 (2 when she follows back) on
// her page and on the caller's follow list, unfollowing shows 0. Replies
// compared only with one another would agree on a state nobody set, so the
// relation is changed here and each reply read after it.
#include "tools/devservice/DevServer.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

#include <string>

using devservice::AccountState;
using devservice::DevServer;
using devservice::ServiceMemory;
using Json = nlohmann::json;

namespace {

const int64_t kFollower = 100231; // 小雨妈妈
const int64_t kFollowed = 100872;

class ServedFollowStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
        calls = std::make_unique<devservice::StandInCalls>(server, accounts->sessions());
    }

    // Her follow state on her page, as the caller sees it.
    int pageState()
    {
        Json page = calls->call("GET", "user/profile/view.json", { { "queryUid", std::to_string(kFollowed) } }, kFollower);
        return page.value("result", Json::object()).value("followStatus", -1);
    }
    // Her follow state on the caller's follow list; -1 when she is not on it.
    int listState()
    {
        Json rows = devservice::StandInCalls::rows(
            calls->call("GET", "follow/list.json", { { "queryUid", std::to_string(kFollower) } }, kFollower));
        for (const Json& row : rows) {
            const Json& to = row.value("toUser", Json::object());
            if (to.value("uid", int64_t(0)) == kFollowed)
                return to.value("followStatus", -2);
        }
        return -1;
    }

    DevServer server;
    std::shared_ptr<AccountState> accounts;
    std::unique_ptr<devservice::StandInCalls> calls;
};

TEST_F(ServedFollowStateTest, AFollowAndAnUnfollowShowOnHerPageAndTheFollowList)
{
    Json followed = calls->call("POST", "follow/create.json", { { "toUid", std::to_string(kFollowed) } }, kFollower);
    ASSERT_EQ(devservice::StandInCalls::code(followed), 0);
    const int state = pageState();
    EXPECT_TRUE(state == 1 || state == 2) << "followed, her page shows " << state;
    EXPECT_EQ(listState(), state) << "the follow list shows her as her page does";

    Json unfollowed = calls->call("POST", "follow/delete.json", { { "toUid", std::to_string(kFollowed) } }, kFollower);
    ASSERT_EQ(devservice::StandInCalls::code(unfollowed), 0);
    EXPECT_EQ(pageState(), 0) << "unfollowed";
    EXPECT_EQ(listState(), -1) << "no longer on the follow list";
}

} // namespace
