// The remembering stand-in, asked over HTTP as the app asks it, on the
// sample data of the program.
#include "tools/devservice/ServiceMemory.h"

#include "tools/devservice/DevServer.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

using devservice::DevServer;
using devservice::ServiceMemory;
using devservice::ServiceState;
using Json = nlohmann::json;
using Params = std::vector<std::pair<std::string, std::string>>;

namespace {

// Questions and answers of the sample data the cases lean on.
const char* const kRaceQuestion = "5AFFB229-7631-4992-B0CE-583505C6AF07"; // no answers, asked by 100231
const char* const kOpenQuestion = "072235C2-8FCD-4F40-B3C1-CD2C81F98B52"; // four answers, none accepted
const char* const kOpenAnswer = "072235C2-A02";
const char* const kDecidedQuestion = "1E27A1C0-8A6A-43EC-A4ED-E6A46B4CB242"; // its answer A02 is accepted
const int64_t kSampleUser = 100231; // who the sample's own lists belong to
const int64_t kOtherUser = 100872;

class ServiceMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.isRunning());
        server.serveFiles(ZAVO_DEVSERVICE_DATA);
        state = ServiceMemory::install(server, ZAVO_DEVSERVICE_DATA, &accounts);
    }

    Json call(const std::string& method, const std::string& path, Params params, int64_t uid = kSampleUser)
    {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(5);
        params.emplace_back("uid", std::to_string(uid));
        // Signed in with a token the stand-in issued.
        params.emplace_back("token", accounts->sessions()->issue(uid));
        httplib::Params form(params.begin(), params.end());
        auto res = method == "GET" ? client.Get("/rest/" + path, form, httplib::Headers {})
                                   : client.Post("/rest/" + path, form);
        if (!res)
            return Json();
        return Json::parse(res->body, nullptr, false);
    }
    Json get(const std::string& path, Params params = {}, int64_t uid = kSampleUser) { return call("GET", path, std::move(params), uid); }
    Json post(const std::string& path, Params params, int64_t uid = kSampleUser) { return call("POST", path, std::move(params), uid); }

    Json createQuestion(const std::string& id, Json fields = Json::object(), int64_t uid = kOtherUser)
    {
        Json sent { { "questionId", id }, { "seqId", 0 }, { "content", "宝宝夜里总醒怎么办？" }, { "type", 1 },
            { "reward", 0 }, { "boardId", 3 }, { "city", "浙江省-杭州市" }, { "postTime", "2026-12-14 08:00:00" },
            { "user", { { "uid", uid }, { "nickname", "豆豆妈" }, { "followStatus", 0 } } }, { "attachmentList", Json::array() } };
        sent.update(fields);
        return post("question/create.json", { { "jsonContent", sent.dump() } }, uid);
    }
    Json createAnswer(const std::string& id, const std::string& questionId, Json fields = Json::object(),
        int64_t uid = kOtherUser)
    {
        Json sent { { "answerId", id }, { "seqId", 0 }, { "questionId", questionId }, { "content", "多抱抱她。" },
            { "postTime", "2026-12-14 09:00:00" }, { "referAnswerId", "" },
            { "user", { { "uid", uid }, { "nickname", "豆豆妈" } } }, { "attachmentList", Json::array() } };
        sent.update(fields);
        return post("answer/create.json", { { "jsonContent", sent.dump() } }, uid);
    }

    static std::vector<std::string> ids(const Json& reply, const char* key = "questionId")
    {
        std::vector<std::string> out;
        for (const Json& row : reply.value("result", Json::array()))
            out.push_back(row.value(key, ""));
        return out;
    }
    static bool holds(const Json& reply, const std::string& id, const char* key = "questionId")
    {
        auto all = ids(reply, key);
        return std::find(all.begin(), all.end(), id) != all.end();
    }
    static const Json* row(const Json& reply, const std::string& id, const char* key = "questionId")
    {
        for (const Json& r : reply["result"])
            if (r.value(key, "") == id)
                return &r;
        return nullptr;
    }
    static int64_t highestSeqId(const Json& reply)
    {
        int64_t highest = 0;
        for (const Json& r : reply["result"])
            highest = std::max(highest, r.value("seqId", int64_t(0)));
        return highest;
    }

    DevServer server;
    std::shared_ptr<ServiceState> state;
    std::shared_ptr<devservice::AccountState> accounts;
};

TEST(ServiceMemoryOff, ADevServerKeepsItsFixedRepliesUntilATestTurnsItOn)
{
    DevServer server;
    server.serveFiles(ZAVO_DEVSERVICE_DATA);
    httplib::Client client("127.0.0.1", server.port());
    httplib::Params sent { { "jsonContent", R"({"questionId":"q-new","content":"x"})" } };
    auto first = client.Post("/rest/question/create.json", sent);
    auto list = client.Get("/rest/question/list.json");
    ASSERT_TRUE(first && list);
    EXPECT_EQ(Json::parse(first->body)["result"], 30577);
    EXPECT_EQ(list->body.find("q-new"), std::string::npos);
}

TEST_F(ServiceMemoryTest, ANewQuestionIsNumberedAboveTheSamplesAndHeadsItsLists)
{
    const int64_t sampleHighest = highestSeqId(get("question/list.json"));
    Json created = createQuestion("Q-NEW-1", { { "type", 5 }, { "reward", 20 } });
    ASSERT_EQ(created["code"], 0);
    const int64_t seqId = created["result"].get<int64_t>();
    EXPECT_GT(seqId, sampleHighest);

    struct Case {
        const char* path;
        Params params;
        bool holds;
    };
    const Case cases[] = {
        { "question/list.json", {}, true },
        { "question/list/newest.json", {}, true },
        { "question/list/race.json", {}, true }, // no answer yet
        { "question/reward/list.json", {}, true },
        { "question/reward/doctor/list.json", {}, false },
        { "question/list/recommended.json", {}, false },
        { "question/list/his.json", { { "queryUid", std::to_string(kOtherUser) } }, true },
        { "question/list/his.json", { { "queryUid", "100458" } }, false },
        { "question/list/his/unaccepted.json", { { "queryUid", std::to_string(kOtherUser) } }, true },
        { "question/list/board.json", { { "boardId", "3" } }, true },
        { "question/list/board.json", { { "boardId", "4" } }, false },
        { "question/list/board.json", { { "boardId", "9" }, { "city", "浙江省-杭州市" } }, true },
        { "question/list/board.json", { { "boardId", "9" }, { "bbStatus", "1" } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.params.empty() ? "" : " " + c.params[0].second));
        Json reply = get(c.path, c.params);
        ASSERT_EQ(reply["code"], 0);
        EXPECT_EQ(holds(reply, "Q-NEW-1"), c.holds);
        if (c.holds) {
            EXPECT_EQ(ids(reply).front(), "Q-NEW-1");
        }
    }

    Json detail = get("question/detail.json", { { "questionId", "Q-NEW-1" } });
    EXPECT_EQ(detail["result"]["seqId"], seqId);
    EXPECT_EQ(detail["result"]["content"], "宝宝夜里总醒怎么办？");
    EXPECT_EQ(detail["result"]["user"]["uid"], kOtherUser);
    EXPECT_EQ(detail["result"]["commentCount"], 0);
    EXPECT_FALSE(detail["result"].contains("type"));
    EXPECT_EQ(get("answer/list.json", { { "questionId", "Q-NEW-1" } })["result"], Json::array());
    EXPECT_EQ(get("question/board/lastSeqId.json", { { "boardId", "3" } })["result"], seqId);

    // Sent again with the same id (a retry after a lost reply): one question.
    Json again = createQuestion("Q-NEW-1", { { "content", "改过的问题" } });
    EXPECT_EQ(again["result"], seqId);
    Json list = get("question/list.json");
    auto listed = ids(list);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), std::string("Q-NEW-1")), 1);
    EXPECT_EQ(row(list, "Q-NEW-1")->at("content"), "改过的问题");
    EXPECT_EQ(get("question/reward/doctor/list.json").dump().find("Q-NEW-1"), std::string::npos);
    createQuestion("Q-DOCTOR", { { "type", 9 }, { "reward", 20 } });
    EXPECT_EQ(ids(get("question/reward/doctor/list.json")).front(), "Q-DOCTOR");
    EXPECT_FALSE(holds(get("question/reward/list.json"), "Q-DOCTOR"));
}

TEST_F(ServiceMemoryTest, PagesFollowTheMarksAndEndEmpty)
{
    createQuestion("Q-PAGED");
    Json first = get("question/list.json");
    ASSERT_EQ(first["result"].size(), 20u); // 20 sample rows and the new one
    EXPECT_EQ(ids(first).front(), "Q-PAGED");
    int64_t last = first["result"].back()["seqId"];
    Json second = get("question/list.json", { { "maxSeqId", std::to_string(last) } });
    ASSERT_EQ(second["result"].size(), 1u);
    EXPECT_LT(second["result"][0]["seqId"].get<int64_t>(), last);
    EXPECT_FALSE(holds(second, "Q-PAGED"));
    Json end = get("question/list.json", { { "maxSeqId", std::to_string(second["result"][0]["seqId"].get<int64_t>()) } });
    EXPECT_EQ(end["code"], 0);
    EXPECT_EQ(end["result"], Json::array());

    // A question's answers page upwards from the highest one seen.
    Json answers = get("answer/list.json", { { "questionId", kOpenQuestion } });
    ASSERT_EQ(answers["result"].size(), 4u);
    int64_t highest = highestSeqId(answers);
    EXPECT_EQ(get("answer/list.json", { { "questionId", kOpenQuestion }, { "minSeqId", std::to_string(highest) } })["result"],
        Json::array());
    // The sample's answers of another question never show under a new one.
    EXPECT_EQ(get("answer/list.json", { { "questionId", "not-a-sample" } })["result"], Json::array());
}

TEST_F(ServiceMemoryTest, ANewAnswerGoesUnderItsQuestionAndRaisesItsCount)
{
    Json reply = createAnswer("A-NEW-1", kRaceQuestion);
    ASSERT_EQ(reply["code"], 0);
    // The sample reply with the service's number in it.
    EXPECT_GT(reply["result"]["seqId"].get<int64_t>(), 9273);
    EXPECT_EQ(reply["result"]["noticeMsg"], "回答成功，金币+1"); // as the answer box promises
    const int64_t seqId = reply["result"]["seqId"];

    Json answers = get("answer/list.json", { { "questionId", kRaceQuestion } });
    ASSERT_EQ(ids(answers, "answerId"), std::vector<std::string> { "A-NEW-1" });
    EXPECT_EQ(answers["result"][0]["questionNickname"], "小雨妈妈"); // the asker, from the question
    EXPECT_EQ(get("question/detail.json", { { "questionId", kRaceQuestion } })["result"]["commentCount"], 1);
    // Answered, it leaves the race list.
    EXPECT_FALSE(holds(get("question/list/race.json"), kRaceQuestion));
    // The asker receives it; its author has written it.
    EXPECT_EQ(ids(get("answer/list/mine.json"), "answerId").front(), "A-NEW-1");
    EXPECT_FALSE(holds(get("answer/list/mine.json", {}, kOtherUser), "A-NEW-1", "answerId"));
    EXPECT_EQ(ids(get("answer/list/post/his.json", { { "queryUid", std::to_string(kOtherUser) } }), "answerId").front(),
        "A-NEW-1");

    // A reply to an answer names what it replies to; answers come oldest first.
    Json replied = createAnswer("A-REPLY", kOpenQuestion, { { "referAnswerId", kOpenAnswer } });
    ASSERT_EQ(replied["code"], 0);
    Json open = get("answer/list.json", { { "questionId", kOpenQuestion } });
    ASSERT_EQ(ids(open, "answerId").back(), "A-REPLY");
    const Json& last = open["result"].back();
    EXPECT_EQ(last["referAnswerId"], kOpenAnswer);
    EXPECT_EQ(last["referAnswerContent"], row(open, kOpenAnswer, "answerId")->at("content"));
    EXPECT_EQ(last["questionNickname"], "豆豆妈"); // the author of the answer replied to
    EXPECT_EQ(get("question/detail.json", { { "questionId", kOpenQuestion } })["result"]["commentCount"], 5);
    // Its board's page that begins with it shows the count too.
    const int64_t openSeqId = get("question/detail.json", { { "questionId", kOpenQuestion } })["result"]["seqId"];
    const Json board = get("question/list/board.json", { { "boardId", "5" }, { "maxSeqId", std::to_string(openSeqId + 1) } });
    const Json* onBoard = row(board, kOpenQuestion);
    ASSERT_NE(onBoard, nullptr);
    EXPECT_EQ(onBoard->at("commentCount"), 5);
    // Upward paging finds it after the highest sample answer.
    Json after = get("answer/list.json", { { "questionId", kOpenQuestion }, { "minSeqId", "9273" } });
    EXPECT_EQ(ids(after, "answerId"), std::vector<std::string> { "A-REPLY" });
    EXPECT_GT(after["result"][0]["seqId"].get<int64_t>(), seqId);
}

TEST_F(ServiceMemoryTest, ChangesTheServiceRefuses)
{
    struct Case {
        const char* what;
        Json reply;
        int code;
    };
    createAnswer("A-1", kOpenQuestion);
    createQuestion("Q-GONE");
    post("question/delete.json", { { "questionId", "Q-GONE" } }, kOtherUser);
    const int64_t asker = 103019; // of the open question
    const int64_t decidedAsker = 100412; // of the decided question
    const Case cases[] = {
        { "question without id", post("question/create.json", { { "jsonContent", "{\"content\":\"x\"}" } }), -501 },
        { "answer that is no JSON", post("answer/create.json", { { "jsonContent", "not json" } }), -501 },
        { "question with a sample's id", createQuestion(kOpenQuestion), -503 },
        { "answer to a deleted question", createAnswer("A-2", "Q-GONE"), -1006 },
        { "detail of a deleted question", get("question/detail.json", { { "questionId", "Q-GONE" } }), -1006 },
        { "accepting an answer of a question with one accepted",
            post("answer/accept.json", { { "answerId", "1E27A1C0-A01" } }, decidedAsker), -1009 },
        { "accepting an answer no one knows", post("answer/accept.json", { { "answerId", "nothing" } }, asker), -1001 },
        { "first accept", post("answer/accept.json", { { "answerId", "A-1" } }, asker), 0 },
        { "second accept on the same question", post("answer/accept.json", { { "answerId", kOpenAnswer } }, asker), -1009 },
        { "first thanks", post("answer/appreciation/add.json", { { "answerId", kOpenAnswer } }), 0 },
        { "second thanks of the same user", post("answer/appreciation/add.json", { { "answerId", kOpenAnswer } }), -1007 },
        { "thanks of another user", post("answer/appreciation/add.json", { { "answerId", kOpenAnswer } }, 42), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reply.value("code", 1), c.code);
        if (c.code != 0) {
            EXPECT_FALSE(c.reply.contains("result"));
        }
    }
    EXPECT_FALSE(holds(get("question/list.json"), "Q-GONE"));
    EXPECT_EQ(row(get("answer/list.json", { { "questionId", kDecidedQuestion } }), "1E27A1C0-A01", "answerId")->at("isAccepted"),
        false);
}

TEST_F(ServiceMemoryTest, AcceptsThanksFavouritesAndFollowsShowInLaterReplies)
{
    createAnswer("A-BEST", kRaceQuestion);
    ASSERT_EQ(post("answer/accept.json", { { "answerId", "A-BEST" } })["code"], 0);
    ASSERT_EQ(post("answer/appreciation/add.json", { { "answerId", kOpenAnswer } }, 42)["code"], 0);
    ASSERT_EQ(post("question/fav/add.json", { { "questionId", kOpenQuestion } })["code"], 0);
    ASSERT_EQ(post("question/fav/del.json", { { "questionId", "FE3C9C8F-2B85-4C1F-A8AA-CA51B98C67C2" } })["code"], 0);
    ASSERT_EQ(post("answer/accept.json", { { "answerId", "DF703017-A01" } })["code"], 0);
    ASSERT_EQ(post("follow/create.json", { { "toUid", "103019" } })["code"], 0); // mutual in the samples: stays
    ASSERT_EQ(post("follow/create.json", { { "toUid", "102266" } })["code"], 0); // a fan of hers in the samples

    Json answers = get("answer/list.json", { { "questionId", kRaceQuestion } });
    EXPECT_EQ(answers["result"][0]["isAccepted"], true);
    const char* const byFollowed = "2EAE05CF-96D0-4C5F-94C2-8C2E7C26847F"; // asked by 102266
    // She follows her fan back: both ways.
    EXPECT_EQ(get("question/detail.json", { { "questionId", byFollowed } })["result"]["user"]["followStatus"], 2);
    EXPECT_EQ(row(get("question/list/race.json"), byFollowed)->at("user").at("followStatus"), 2);
    // Another user sees the asker as before.
    EXPECT_EQ(get("question/detail.json", { { "questionId", byFollowed } }, 42)["result"]["user"]["followStatus"], 0);
    // The asker's accepted answers, and the author's.
    Json mine = get("answer/list/mypost/best.json", { { "queryUid", std::to_string(kSampleUser) } });
    // Newest first: the later accept, then this one, then the sample's.
    ASSERT_GE(mine["result"].size(), 2u);
    EXPECT_EQ(mine["result"][1]["answerId"], "A-BEST");
    EXPECT_GT(mine["result"][1]["seqId"].get<int64_t>(), 5120);
    EXPECT_EQ(ids(get("answer/list/his/best.json", { { "queryUid", std::to_string(kOtherUser) } }), "answerId").front(),
        "A-BEST");
    // A question with an accepted answer leaves its asker's unaccepted list.
    Json unaccepted = get("question/list/his/unaccepted.json", { { "queryUid", std::to_string(kSampleUser) } });
    EXPECT_FALSE(holds(unaccepted, "DF703017-04C9-478D-82B3-359986048719"));
    EXPECT_EQ(unaccepted["result"].size(), 2u);

    Json open = get("answer/list.json", { { "questionId", kOpenQuestion } });
    EXPECT_EQ(row(open, kOpenAnswer, "answerId")->at("appreciationCount"), 19); // 18 in the sample
    // The thanks reach the answer's author (100872 wrote A02).
    Json thanks = get("answer/appreciation/list.json", {}, kOtherUser);
    EXPECT_EQ(thanks["result"][0]["questionId"], kOpenQuestion);
    EXPECT_EQ(thanks["result"][0]["user"]["uid"], 42);
    EXPECT_EQ(get("answer/appreciation/list/his.json", { { "queryUid", std::to_string(kOtherUser) } })["result"][0]["questionId"],
        kOpenQuestion);

    Json favourites = get("question/fav/list.json", { { "queryUid", std::to_string(kSampleUser) } });
    EXPECT_TRUE(holds(favourites, kOpenQuestion));
    EXPECT_FALSE(holds(favourites, "FE3C9C8F-2B85-4C1F-A8AA-CA51B98C67C2"));
    EXPECT_EQ(get("question/detail.json", { { "questionId", kOpenQuestion } })["result"]["user"]["followStatus"], 2);

    ASSERT_EQ(post("follow/delete.json", { { "toUid", "102266" } })["code"], 0);
    EXPECT_EQ(get("question/detail.json", { { "questionId", byFollowed } })["result"]["user"]["followStatus"], 0);
}

TEST_F(ServiceMemoryTest, FollowsAndMailsReachTheListsThatShowThem)
{
    auto followed = [&] {
        std::vector<int64_t> uids;
        Json list = get("follow/list.json", { { "queryUid", std::to_string(kSampleUser) } });
        for (const Json& row : list["result"])
            uids.push_back(row["toUser"].value("uid", int64_t(0)));
        return uids;
    };
    const size_t before = followed().size();
    // The talents prompt's batch: the newest follow heads the list.
    ASSERT_EQ(post("follow/create/batch.json", { { "toUid", "101305,102266" } })["code"], 0);
    auto after = followed();
    ASSERT_EQ(after.size(), before + 2);
    EXPECT_EQ(after[0], 102266);
    EXPECT_EQ(after[1], 101305);
    // Both are fans of hers: followed back, both ways, in the row and its user.
    Json list = get("follow/list.json", { { "queryUid", std::to_string(kSampleUser) } });
    for (size_t i : { 0u, 1u }) {
        EXPECT_EQ(list["result"][i]["toUser"].value("followStatus", -1), 2) << i;
        EXPECT_EQ(list["result"][i].value("status", -1), 2) << i;
    }
    // One left leaves the list.
    ASSERT_EQ(post("follow/delete.json", { { "toUid", "100458" } })["code"], 0);
    after = followed();
    EXPECT_EQ(std::count(after.begin(), after.end(), 100458), 0);
    EXPECT_EQ(after.size(), before + 1);

    // A sent mail is its conversation's last and puts it first; a mail to
    // someone new begins a conversation.
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", "102266" }, { "content", "谢谢你的经验分享" } })["code"], 0);
    Json conversations = get("follow/list2.json");
    ASSERT_FALSE(conversations["result"].empty());
    EXPECT_EQ(conversations["result"][0]["toUser"].value("uid", int64_t(0)), 102266);
    EXPECT_EQ(conversations["result"][0].value("lastMessageContent", ""), "谢谢你的经验分享");
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", "100387" }, { "content", "你好" } })["code"], 0);
    conversations = get("follow/list2.json");
    EXPECT_EQ(conversations["result"][0]["toUser"].value("uid", int64_t(0)), 100387);
    EXPECT_EQ(conversations["result"][1]["toUser"].value("uid", int64_t(0)), 102266);
    EXPECT_GT(conversations["result"][0].value("lastMailId", int64_t(0)), conversations["result"][1].value("lastMailId", int64_t(0)));
}

TEST_F(ServiceMemoryTest, TheCountPollCountsOnlyRowsNewerThanItsMarks)
{
    auto poll = [this](int64_t uid, int64_t questionMark, int64_t answerMark, int64_t thanksMark, int64_t acceptedMark) {
        return get("answer/util/count.json",
            { { "questionMaxSeqId", std::to_string(questionMark) }, { "answerMaxSeqId", std::to_string(answerMark) },
                { "appreciationMaxSeqId", std::to_string(thanksMark) }, { "accAnswerMaxSeqId", std::to_string(acceptedMark) },
                { "messageMaxSeqId", "0" }, { "mailMaxSeqId", "0" } },
            uid)["result"];
    };
    const int64_t questions = highestSeqId(get("question/list.json"));
    const int64_t answers = highestSeqId(get("answer/list/mine.json"));
    const int64_t thanks = highestSeqId(get("answer/appreciation/list.json"));
    const int64_t accepted = highestSeqId(get("answer/list/mypost/best.json", { { "queryUid", std::to_string(kSampleUser) } }));

    // Nothing read yet: every row counts.
    EXPECT_EQ(poll(kSampleUser, 0, 0, 0, 0)["questionCount"], 20);
    Json read = poll(kSampleUser, questions, answers, thanks, accepted);
    EXPECT_EQ(read["questionCount"], 0);
    EXPECT_EQ(read["answerCount"], 0);
    EXPECT_EQ(read["appreciationCount"], 0);
    EXPECT_EQ(read["accAnswerCount"], 0);
    EXPECT_EQ(read["mailCount"], 21); // no mail read yet: every mail to her in her seven conversations

    // Another user asks a question and answers one of the sample user's, who
    // accepts it; a third thanks the sample user for an answer.
    createQuestion("Q-COUNTED");
    createAnswer("A-COUNTED", kRaceQuestion);
    post("answer/appreciation/add.json", { { "answerId", "072235C2-A01" } }, 42); // written by the sample user
    post("answer/accept.json", { { "answerId", "A-COUNTED" } });
    Json fresh = poll(kSampleUser, questions, answers, thanks, accepted);
    EXPECT_EQ(fresh["questionCount"], 1);
    EXPECT_EQ(fresh["answerCount"], 1);
    EXPECT_EQ(fresh["appreciationCount"], 1);
    EXPECT_EQ(fresh["accAnswerCount"], 1);
    // Once the lists are read (their marks raised) the counts are 0 again.
    Json cleared = poll(kSampleUser, highestSeqId(get("question/list.json")), highestSeqId(get("answer/list/mine.json")),
        highestSeqId(get("answer/appreciation/list.json")),
        highestSeqId(get("answer/list/mypost/best.json", { { "queryUid", std::to_string(kSampleUser) } })));
    EXPECT_EQ(cleared["questionCount"], 0);
    EXPECT_EQ(cleared["answerCount"], 0);
    EXPECT_EQ(cleared["appreciationCount"], 0);
    EXPECT_EQ(cleared["accAnswerCount"], 0);
}

// The service keeps what each user has seen: the highest mark her polls
// sent for each count. A poll that comes with lower marks (the app forgot
// them at a logout) counts from what she saw, so nothing she read comes
// back as new; another user's reading changes nothing of hers.
TEST_F(ServiceMemoryTest, TheCountsRememberWhatEachUserHasSeen)
{
    const Params forgotten { { "answerMaxSeqId", "0" }, { "messageMaxSeqId", "0" }, { "topicReplyMaxSeqId", "0" },
        { "mailMaxSeqId", "0" } };
    const int64_t answers = highestSeqId(get("answer/list/mine.json"));
    const int64_t messages = highestSeqId(get("message/list.json"));
    const int64_t replies = highestSeqId(get("post/list/mine.json"));
    Json unread = get("answer/util/count.json", forgotten)["result"];
    EXPECT_GT(unread["answerCount"], 0);
    EXPECT_GT(unread["messageCount"], 0);
    EXPECT_GT(unread["postCount"], 0);
    EXPECT_EQ(unread["mailCount"], 21);

    Json read = get("answer/util/count.json",
        { { "answerMaxSeqId", std::to_string(answers) }, { "messageMaxSeqId", std::to_string(messages) },
            { "topicReplyMaxSeqId", std::to_string(replies) }, { "mailMaxSeqId", "5025" } })["result"];
    for (const char* count : { "answerCount", "messageCount", "postCount", "mailCount" })
        EXPECT_EQ(read[count], 0) << count;

    Json again = get("answer/util/count.json", forgotten)["result"];
    for (const char* count : { "answerCount", "messageCount", "postCount", "mailCount" })
        EXPECT_EQ(again[count], 0) << count << " after the app forgot its marks";
    Json other = get("answer/util/count.json", forgotten, kOtherUser)["result"];
    EXPECT_GT(other["answerCount"], 0) << "another user has read nothing";
    EXPECT_EQ(other["messageCount"], 0) << "no system message is addressed to her";

    // What comes after what she saw still counts.
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", std::to_string(kSampleUser) }, { "content", "在吗" } }, kOtherUser)["code"], 0);
    EXPECT_EQ(get("answer/util/count.json", forgotten)["result"]["mailCount"], 1);
}

TEST_F(ServiceMemoryTest, ARestartStartsAgainFromTheSampleFiles)
{
    createQuestion("Q-BEFORE");
    ASSERT_TRUE(holds(get("question/list.json"), "Q-BEFORE"));
    DevServer restarted;
    restarted.serveFiles(ZAVO_DEVSERVICE_DATA);
    ServiceMemory::install(restarted, ZAVO_DEVSERVICE_DATA);
    httplib::Client client("127.0.0.1", restarted.port());
    auto list = client.Get("/rest/question/list.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body.find("Q-BEFORE"), std::string::npos);
    EXPECT_EQ(Json::parse(list->body)["result"].size(), 20u);
}

std::vector<int64_t> boardIds(const Json& reply)
{
    std::vector<int64_t> out;
    for (const Json& row : reply.value("result", Json::array()))
        out.push_back(row.value("boardId", int64_t(0)));
    return out;
}

// The followed boards are the set last uploaded, per user; an empty set is
// no board, not "keep the sample's".
TEST_F(ServiceMemoryTest, FollowedBoardsAreTheLastUploadedSet)
{
    const auto sample = boardIds(get("board/my/list.json"));
    ASSERT_FALSE(sample.empty());

    EXPECT_EQ(post("board/my/set.json", { { "ids", "3,12,16" } }).value("code", -1), 0);
    EXPECT_EQ(boardIds(get("board/my/list.json", { { "pagesize", "100" } })), (std::vector<int64_t> { 3, 12, 16 }));
    EXPECT_EQ(boardIds(get("board/my/list.json", {}, kOtherUser)), sample) << "another user's list is untouched";

    EXPECT_EQ(post("board/my/set.json", { { "ids", "" } }).value("code", -1), 0);
    EXPECT_EQ(get("board/my/list.json").value("result", Json()), Json::array());

    for (const char* bad : { "3,,5", "x", "3,", "-1", "12345678901" })
        EXPECT_EQ(post("board/my/set.json", { { "ids", bad } }).value("code", 0), ServiceState::kBadParameter) << bad;
    EXPECT_EQ(get("board/my/list.json").value("result", Json()), Json::array()) << "a refused set changes nothing";
}

// A mail sent heads its conversation's first page for both users, numbered
// above every sample mail; older pages and other conversations stay as the
// samples give them; a refused or malformed mail is not kept.
TEST_F(ServiceMemoryTest, SentMailsHeadTheirConversation)
{
    Json before = get("follow/mail/list.json", { { "queryUid", "100872" } });
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", "100872" }, { "content", "明天见" } })["code"], 0);
    EXPECT_EQ(post("follow/mail/compose.json", { { "toUid", "99999" }, { "content", "在吗" } })["code"], -1002);
    EXPECT_NE(post("follow/mail/compose.json", { { "toUid", "0" }, { "content", "在吗" } })["code"], 0);

    Json after = get("follow/mail/list.json", { { "queryUid", "100872" } });
    ASSERT_EQ(after["result"].size(), before["result"].size() + 1);
    const Json& sent = after["result"][0];
    EXPECT_EQ(sent["content"], "明天见");
    EXPECT_EQ(sent["fromUser"]["uid"], kSampleUser);
    EXPECT_EQ(sent["fromUser"]["nickname"], "小雨妈妈");
    EXPECT_EQ(sent["toUser"]["uid"], 100872);
    EXPECT_GT(sent["mailId"].get<int64_t>(), 5025);
    EXPECT_EQ(get("follow/mail/list.json", { { "queryUid", std::to_string(kSampleUser) } }, 100872)["result"][0]["content"],
        "明天见") << "the other user's side of the conversation";
    EXPECT_EQ(get("follow/mail/list.json", { { "queryUid", "103019" } })["result"].size(), 20u);
    EXPECT_EQ(get("follow/mail/list.json", { { "queryUid", "100872" }, { "maxMailId", "4715" } })["result"].size(), 5u);
}

// A conversation and its mails are its two users' alone: a new account has
// none, the demo user keeps hers, the other user of a sample conversation
// reads it from her side, and a mail of the run shows to both.
TEST_F(ServiceMemoryTest, ConversationsAndMailsAreTheirTwoUsersAlone)
{
    Json made = post("user/reg.json", { { "email", "newcomer@example.com" }, { "password", "p1" }, { "nickname", "新来的妈妈" } }, 0);
    ASSERT_EQ(made.value("code", -1), 0);
    const int64_t newcomer = made["result"].value("uid", int64_t(0));
    auto conversations = [this](int64_t uid) { return get("follow/list2.json", {}, uid)["result"]; };
    auto mails = [this](int64_t uid, int64_t with, Params more = {}) {
        more.emplace_back("queryUid", std::to_string(with));
        return get("follow/mail/list.json", more, uid)["result"];
    };
    EXPECT_EQ(conversations(newcomer), Json::array()) << "a new account's 私信";
    EXPECT_EQ(mails(newcomer, 103019), Json::array()) << "another's conversation, asked by its partner's uid";
    EXPECT_EQ(mails(newcomer, 103019, { { "maxMailId", "5006" } }), Json::array()) << "and its older page";
    EXPECT_EQ(conversations(kSampleUser).size(), 7u) << "the demo user keeps hers";

    Json moon = conversations(103019);
    ASSERT_EQ(moon.size(), 1u) << "月亮船's one conversation, with the demo user";
    EXPECT_EQ(moon[0]["user"].value("uid", int64_t(0)), 103019);
    EXPECT_EQ(moon[0]["toUser"].value("uid", int64_t(0)), kSampleUser);
    EXPECT_EQ(mails(103019, kSampleUser).size(), mails(kSampleUser, 103019).size()) << "the same mails from either side";

    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", std::to_string(kSampleUser) }, { "content", "你好，我是新来的" } }, newcomer)["code"], 0);
    for (auto [reader, other] : { std::pair { newcomer, kSampleUser }, std::pair { kSampleUser, newcomer } }) {
        Json list = conversations(reader);
        ASSERT_FALSE(list.empty()) << reader;
        EXPECT_EQ(list[0].value("lastMessageContent", ""), "你好，我是新来的") << reader;
        EXPECT_EQ(mails(reader, other)[0].value("content", ""), "你好，我是新来的") << reader;
    }
    EXPECT_EQ(conversations(kSampleUser)[0]["toUser"].value("nickname", ""), "新来的妈妈") << "the writer as her page shows her";
    EXPECT_EQ(conversations(newcomer).size(), 1u);
    EXPECT_EQ(conversations(kOtherUser).size(), 1u) << "孕味十足 sees her own conversation only";
}

// The mail count follows the mark the app sends: the mails to the user
// above it, answered or not (the app marks a conversation unread by the
// mark alone). The app raises its mark to the newest mail of the
// conversations it shows, after which they stay read.
TEST_F(ServiceMemoryTest, TheMailCountFollowsTheMarkTheAppSends)
{
    auto mails = [this](int64_t mark, int64_t uid = kSampleUser) {
        return get("answer/util/count.json", { { "mailMaxSeqId", std::to_string(mark) } }, uid)["result"]["mailCount"];
    };
    int64_t newest = 0;
    const Json conversations = get("follow/list2.json");
    for (const Json& row : conversations["result"])
        newest = std::max(newest, row.value("lastMailId", int64_t(0)));
    ASSERT_EQ(newest, 5025);

    struct Case {
        int64_t mark;
        int64_t count;
    };
    // The 21 mails to her in the seven sample conversations, from 4471 to
    // 5024 (月亮船's last one; 5025 is her answer).
    const Case cases[] = { { 0, 21 }, { 4589, 18 }, { 4723, 12 }, { 4813, 10 }, { 5024, 0 }, { newest, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(mails(c.mark), c.count) << "mark " << c.mark;

    // Another user writes to her: one new mail above the raised mark, then
    // a second; her answer is new to the other user only.
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", std::to_string(kSampleUser) }, { "content", "在吗" } }, kOtherUser)["code"], 0);
    EXPECT_EQ(mails(newest), 1);
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", std::to_string(kSampleUser) }, { "content", "想问问辅食" } }, kOtherUser)["code"], 0);
    EXPECT_EQ(mails(newest), 2);
    EXPECT_EQ(mails(newest + 1), 1) << "the first one shown";
    EXPECT_EQ(mails(newest, kOtherUser), 0) << "her own mails are not new to the writer";
    ASSERT_EQ(post("follow/mail/compose.json", { { "toUid", std::to_string(kOtherUser) }, { "content", "在的" } })["code"], 0);
    EXPECT_EQ(mails(0), 1) << "a lower mark: the service counts from what she saw";
    EXPECT_EQ(mails(0, kOtherUser), 1) << "her answer is new to the other user";
}

// A follow raises the followed user's fans (on her shop's card too) and
// the follower's follows, the talents prompt's batch once for each user; a
// follow already in place changes nothing; an unfollow takes them back.
TEST_F(ServiceMemoryTest, FollowsChangeTheFollowCounts)
{
    auto counts = [&](int64_t uid) {
        Json result = get("follow/count.json", { { "queryUid", std::to_string(uid) } })["result"];
        return std::pair { result.value("fans", int64_t(-9)), result.value("fo", int64_t(-9)) };
    };
    const auto mine = counts(kSampleUser);
    const auto newcomer = counts(102266); // followed by nobody of the run
    const auto mutual = counts(103019);   // the sample user follows her already
    const auto other = counts(101305);
    auto shopFans = [&] { return get("vendor/detail.json", { { "vendorId", "V1001" } })["result"].value("fansCount", int64_t(-9)); };
    ASSERT_EQ(shopFans(), counts(20101).first) << "the shop of 20101";

    ASSERT_EQ(post("follow/create.json", { { "toUid", "102266" } })["code"], 0);
    ASSERT_EQ(post("follow/create.json", { { "toUid", "103019" } })["code"], 0);
    ASSERT_EQ(post("follow/create/batch.json", { { "toUid", "101305,20101" } })["code"], 0);
    EXPECT_EQ(counts(102266), std::pair(newcomer.first + 1, newcomer.second));
    EXPECT_EQ(counts(103019), mutual);
    EXPECT_EQ(counts(101305), std::pair(other.first + 1, other.second));
    EXPECT_EQ(counts(kSampleUser), std::pair(mine.first, mine.second + 3));
    EXPECT_EQ(shopFans(), counts(20101).first);
    EXPECT_EQ(get("follow/count.json", { { "queryUid", "100872" } })["result"]["fo"],
        get("follow/list.json", { { "queryUid", "100872" } })["result"].size())
        << "a count is its list's length, never hidden";

    ASSERT_EQ(post("follow/delete.json", { { "toUid", "102266" } })["code"], 0);
    EXPECT_EQ(counts(102266), newcomer);
    EXPECT_EQ(counts(kSampleUser), std::pair(mine.first, mine.second + 2));
}

// Every row of a user's follow and fans lists is hers, wherever the
// samples hold the relation (never another user's list), and her
// profile's counts are the lengths of those lists, before and after a
// follow.
TEST_F(ServiceMemoryTest, AUsersFollowListsAreHersAndHerCountsAreTheirLengths)
{
    auto check = [&](int64_t uid, const std::string& when) {
        const Params whose { { "queryUid", std::to_string(uid) } };
        Json follows = get("follow/list.json", whose)["result"];
        Json fans = get("follow/fans/list.json", whose)["result"];
        for (const Json& row : follows)
            EXPECT_EQ(row["user"]["uid"], uid) << "a follow row of another user, uid " << uid << " " << when;
        for (const Json& row : fans)
            EXPECT_EQ(row["toUser"]["uid"], uid) << "a fan row of another user, uid " << uid << " " << when;
        Json counts = get("follow/count.json", whose)["result"];
        if (counts.value("fo", int64_t(0)) >= 0) {
            EXPECT_EQ(counts["fo"], follows.size()) << "uid " << uid << " " << when;
        }
        EXPECT_EQ(counts["fans"], fans.size()) << "uid " << uid << " " << when;
        return std::pair { follows.size(), fans.size() };
    };
    const int64_t uids[] = { kSampleUser, 100458, 100872, 101305, 102266, 103019 };
    std::map<int64_t, std::pair<size_t, size_t>> before;
    for (int64_t uid : uids)
        before[uid] = check(uid, "from the samples");
    EXPECT_GT(before[kSampleUser].first, 0u);
    EXPECT_EQ(before[100872].first, 2u) << "no follow list of her own in the samples: the fans lists of 100231 and 100458 hold her";

    ASSERT_EQ(post("follow/create.json", { { "toUid", "101305" } })["code"], 0);
    EXPECT_EQ(check(101305, "after a follow").second, before[101305].second + 1);
    EXPECT_EQ(get("follow/fans/list.json", { { "queryUid", "101305" } })["result"][0]["user"]["uid"], kSampleUser)
        << "the new fan heads the list";
    EXPECT_EQ(check(kSampleUser, "after a follow").first, before[kSampleUser].first + 1);
    auto profileStatus = [&](int64_t viewer) {
        return get("user/profile/view.json", { { "queryUid", "101305" } }, viewer)["result"].value("followStatus", -1);
    };
    EXPECT_NE(profileStatus(kSampleUser), 0) << "her profile page says she follows her now";
    EXPECT_EQ(profileStatus(kOtherUser), 0) << "another user's view is as before";
    ASSERT_EQ(post("follow/delete.json", { { "toUid", "101305" } })["code"], 0);
    EXPECT_EQ(check(101305, "after an unfollow"), before[101305]);
}

} // namespace
