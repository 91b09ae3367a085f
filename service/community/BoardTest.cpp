/*
 * Runs Board's service calls against a scripted local server and checks the rows they leave in the
 * default store context. A test seeds rows with make, sets the replies with server.route, lets a
 * request finish through Outcome and run, then reads the rows back with stored and idsWhere.
 * Routes, settings and the account have to be in place before the request starts, because the
 * import reads them. Tests that loop over cases reset the context at the top of a round, so that
 * rows of one case cannot satisfy the next.
 */
#include "service/community/Board.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

// The numbers are derived from the id so that an imported value differs from a seeded one: board 4
// arrives with sequence 104, board 12 with feedCount 1212.
Json boardJson(int32_t boardId, const std::string& name)
{
    return { { "boardId", boardId }, { "boardName", name }, { "boardDesc", "大家一起聊" }, { "orderId", boardId },
        { "sequence", 100 + boardId }, { "feedCount", 1200 + boardId },
        { "attachmentList", Json::array({ { { "attId", "b" + std::to_string(boardId) },
                                { "fileUrl", "http://127.0.0.1:8090/images/boards/b.png" } } }) } };
}

Json boards(std::initializer_list<int32_t> ids)
{
    Json rows = Json::array();
    for (int32_t id : ids)
        rows.push_back(boardJson(id, "板块" + std::to_string(id)));
    return rows;
}

// Only the version list varies between tests; an empty text lets the music board be listed.
Json configWithBlackList(const std::string& versions)
{
    return { { "topicDetailPrefix", "http://h/t/" }, { "verBlackLlistIos", versions } };
}

class BoardTest : public ZAVOServiceTestFixture {
public:
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its own
    // checks.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Puts a row straight into the store, past the import, so the flags can form states that no
    // reply produces, such as a row with neither flag. A null userUid leaves the field unset.
    Board::Ptr make(int32_t boardId, bool listed, bool followed, int32_t sequence = 0, const char* userUid = nullptr)
    {
        auto b = context().insert<Board>();
        b->setBoardId(boardId);
        b->setIsInitLocalBoard(listed);
        b->setIsSelected(followed);
        b->setSequence(sequence);
        if (userUid)
            b->setUserUid(userUid);
        return b;
    }

    // Ids of the stored boards with the flag.
    std::multiset<int32_t> idsWhere(const char* flag)
    {
        // A multiset keeps duplicates visible: two rows of board 3 give {3, 3}, which does not
        // equal the expected {3}.
        std::multiset<int32_t> ids;
        for (auto& b : context().fetch<Board>(key(flag) == true))
            ids.insert(b->boardId());
        return ids;
    }

    // Null stands for no row and for several rows alike, so a non-null result also proves that the
    // board has exactly one row.
    Board::Ptr stored(int32_t boardId)
    {
        auto rows = context().fetch<Board>(key("boardId") == boardId);
        return rows.size() == 1 ? rows[0] : nullptr;
    }

    // Needs routes for the board list and for the configuration, since success comes after both
    // requests. A configuration that answers with an error still ends in success, which
    // MusicSwitch relies on.
    void retrieve(bool followed)
    {
        Outcome o;
        if (followed)
            Board::retireveMyBoardListSuccess(o.success(), o.failure());
        else
            Board::retrieveAllSuccess(o.success(), o.failure());
        run(o);
        ASSERT_EQ(o.successes, 1);
    }

    // The account row and the stored login get the same uid; the followed rows are later expected
    // to carry it as text, "321".
    void loggedInAs(int32_t uid)
    {
        auto me = context().insert<Account>();
        me->setUid(uid);
        Account::initUserDefaultWithUid(uid, "t");
    }
};

TEST_F(BoardTest, FollowedBoardsReplaceTheFollowedRows)
{
    loggedInAs(321);
    // Three kinds of rows: 3 is followed and gets replaced, 4 is only listed, and 99 has neither
    // flag, so no list may touch it.
    make(3, true, true, 9, "42");
    make(4, true, false);
    make(99, false, false);
    server.route("GET", "/rest/admin/sys/config.json", ok(configWithBlackList("")));
    server.route("GET", "/rest/board/my/list.json", ok(boards({ 3, 12, 11 })));
    retrieve(true);

    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/board/my/list.json")), asTexts({ { "pagesize", 100 } }));
    EXPECT_EQ(idsWhere("isSelected"), (std::multiset<int32_t> { 3, 11, 12 }));
    // Board 4 stays because only followed rows are replaced, while 11 and 12 gain this flag merely
    // by being followed.
    EXPECT_EQ(idsWhere("isInitLocalBoard"), (std::multiset<int32_t> { 3, 4, 11, 12 }));
    EXPECT_TRUE(stored(99));
    auto twelve = stored(12);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->userUid(), "321");
    EXPECT_EQ(twelve->boardName(), "板块12") << "a logged-in user sees the service's names";
    EXPECT_EQ(twelve->feedCount(), 1212);
    ASSERT_EQ(twelve->attachments().size(), 1u);

    // An empty reply keeps the boards the user follows.
    server.route("GET", "/rest/board/my/list.json", ok(Json::array()));
    retrieve(true);
    EXPECT_EQ(idsWhere("isSelected"), (std::multiset<int32_t> { 3, 11, 12 }));
}

TEST_F(BoardTest, AllBoardsCarryTheFollowOver)
{
    // The seeded sequences 9 and 5 differ from the reply's 103 and 104, so the checks below show
    // which side won for a followed and an unfollowed board.
    make(3, true, true, 9, "42");
    make(4, true, false, 5);
    make(7, true, true, 8, "42"); // followed, but gone from the reply
    make(99, false, false);
    server.route("GET", "/rest/admin/sys/config.json", ok(configWithBlackList("")));
    server.route("GET", "/rest/board/list.json", ok(boards({ 3, 4, 16 })));
    retrieve(false);

    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/board/list.json")), Json::object());
    EXPECT_EQ(idsWhere("isInitLocalBoard"), (std::multiset<int32_t> { 3, 4, 16 }));
    // Board 7 was followed too, but the reply has no successor to take the follow over, so it goes
    // with its row.
    EXPECT_EQ(idsWhere("isSelected"), (std::multiset<int32_t> { 3 }));
    auto three = stored(3);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->sequence(), 9);
    EXPECT_EQ(three->userUid(), "42");
    EXPECT_EQ(stored(4)->sequence(), 104) << "an unfollowed board takes the service's order";
    EXPECT_FALSE(stored(7));
    EXPECT_TRUE(stored(99));

    // An empty reply empties the list.
    server.route("GET", "/rest/board/list.json", ok(Json::array()));
    retrieve(false);
    EXPECT_TRUE(idsWhere("isInitLocalBoard").empty());
    EXPECT_TRUE(stored(99));
}

TEST_F(BoardTest, MusicSwitch)
{
    struct Case {
        const char* name;
        std::optional<devservice::Reply> config; // nullopt: the configuration request fails
        bool listed;
    };
    // The first two lists differ only in 521 against 520, so 521 is the code that has to match
    // this version. The failing request stands for having no configuration at all, which hides the
    // board.
    const Case cases[] = {
        { "this version black-listed", ok(configWithBlackList("519,521")), false },
        { "other versions black-listed", ok(configWithBlackList("519,520")), true },
        { "no black list", ok(configWithBlackList("")), true },
        { "configuration failed", std::nullopt, false },
    };
    for (const Case& c : cases) {
        // Each configuration is tried through both lists, as both apply the music switch.
        for (bool followed : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (followed ? " followed" : " all"));
            // The configuration's retry of the last round may still be on
            // its way; it must land before the record is cleared.
            SysConfig::resetForTests();
            wait([] {
                return ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(2)
                           ->operationQueue()
                           .operationCount()
                    == 0;
            });
            // Lets callbacks already queued on the loop run before the context they might write to
            // is replaced.
            loop().runUntilIdle();
            Context::resetDefaultContext();
            // Cleared a second time because the retry just waited for may have filled the record
            // after the first reset.
            SysConfig::resetForTests();
            server.route("GET", "/rest/admin/sys/config.json",
                c.config ? *c.config : entitytest::serviceError(-500));
            const char* path = followed ? "/rest/board/my/list.json" : "/rest/board/list.json";
            server.route("GET", path, ok(boards({ 11, 12 })));
            // Drops the requests of earlier rounds, so that indexes 0 and 1 below belong to this
            // one.
            server.clearRequests();
            retrieve(followed);
            // A failed configuration starts its retry at once; let that request
            // reach the stand-in now so it cannot land in the next case's list.
            if (!c.config) {
                ASSERT_TRUE(wait([&] { return server.requestCount("/rest/admin/sys/config.json") >= 2; }));
            }
            EXPECT_EQ(static_cast<bool>(stored(11)), c.listed);
            // Board 12 is the control: the switch may drop the music board only, not the rest of
            // the reply.
            EXPECT_TRUE(stored(12));
            // The configuration is asked once the boards have arrived.
            auto requests = server.requests();
            // At least two rather than exactly two, because a failed configuration adds its retry.
            // The ASSERT guards the indexing that follows.
            ASSERT_GE(requests.size(), 2u);
            EXPECT_EQ(requests[0].path, path);
            EXPECT_EQ(requests[1].path, "/rest/admin/sys/config.json");
        }
    }
}

TEST_F(BoardTest, BoardListFailureReportsTheBoardRequest)
{
    // This row has to outlive the failure, which shows that the old rows are not removed before a
    // good reply is there.
    make(3, true, true);
    server.route("GET", "/rest/board/list.json", entitytest::serviceError(-400));
    Outcome o;
    Board::retrieveAllSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.error->code, -400);
    // The configuration is asked only after the boards arrived, so a failed board request must not
    // reach it.
    EXPECT_EQ(server.requestCount("/rest/admin/sys/config.json"), 0u);
    EXPECT_TRUE(stored(3));
}

TEST_F(BoardTest, GuestNames)
{
    struct Case {
        const char* location;  // null: none stored
        int64_t stage;         // "status_type", 0: none stored
        const char* birthday;  // of the current account, or null
        bool guest;
        const char* city;      // board 16
        const char* sameAge;   // board 17
    };
    // "浙江省-杭州市-西湖区" splits into three parts and the second names the city, while "北京市" has one
    // part, which is used itself. The birthday 2015-06-20 gives "15年6月", the month without a
    // leading zero. Stage 3 without a birthday, and a birthday without a stage, both keep the
    // service's name. The last case repeats the first with a logged-in user, for whom neither
    // board is renamed.
    const Case cases[] = {
        { "浙江省-杭州市", 1, nullptr, true, "杭州市同城", "备孕圈" },
        { "浙江省-杭州市-西湖区", 2, "2015-06-20", true, "杭州市同城", "15年6月同龄" },
        { "北京市", 3, "2014-12-01", true, "北京市同城", "14年12月同龄" },
        { nullptr, 3, nullptr, true, "板块16", "板块17" },
        { nullptr, 0, "2015-06-20", true, "板块16", "板块17" },
        { "浙江省-杭州市", 1, nullptr, false, "板块16", "板块17" },
    };
    server.route("GET", "/rest/admin/sys/config.json", ok(configWithBlackList("")));
    server.route("GET", "/rest/board/list.json", ok(boards({ 16, 17 })));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.location ? c.location : "-") << " " << c.stage << " " << c.guest);
        Context::resetDefaultContext();
        // The place, the life stage and the login live in the settings, not in the context, so
        // both stores are reset.
        UserDefaults::standard().resetForTests();
        if (c.location)
            UserDefaults::standard().setString("location", c.location);
        if (c.stage)
            UserDefaults::standard().setInteger("status_type", c.stage);
        auto me = c.guest ? Account::makeTempAccount() : context().insert<Account>();
        if (!c.guest) {
            me->setUid(321);
            Account::initUserDefaultWithUid(321, "t");
        }
        me->setBabyBirthday(c.birthday ? platform::DateFormatter("yyyy-MM-dd").dateFromString(c.birthday)
                                       : std::nullopt);
        // The names are given while the reply is imported, so the account and its birthday must be
        // complete by now.
        retrieve(false);
        EXPECT_EQ(stored(16)->boardName(), c.city);
        EXPECT_EQ(stored(17)->boardName(), c.sameAge);
    }
}

TEST_F(BoardTest, DetailKeepsTheFlagsOfTheRowsItReplaces)
{
    struct Case {
        const char* name;
        std::function<void(BoardTest&)> seed;
        bool followed;
        bool listed;
    };
    const Case cases[] = {
        { "followed", [](BoardTest& t) { t.make(5, true, true); }, true, true },
        { "listed and a stray copy", [](BoardTest& t) { t.make(5, true, false), t.make(5, false, false); }, false, true },
        { "not stored", [](BoardTest&) {}, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Context::resetDefaultContext();
        c.seed(*this);
        server.route("GET", "/rest/board/detail.json", ok(boardJson(5, "孕期交流")));
        Board::Ptr got;
        Outcome o;
        Board::retrieveDetailWithBoardId(5, o.into(got), o.failure());
        run(o);
        ASSERT_TRUE(got);
        // Compares pointers: the board handed to success must be the stored row itself, and stored
        // gives null if an old copy is left beside it.
        EXPECT_EQ(stored(5), got) << "one row for the board";
        EXPECT_EQ(got->boardName(), "孕期交流");
        EXPECT_EQ(got->isSelected(), c.followed);
        EXPECT_EQ(got->isInitLocalBoard(), c.listed);
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/board/detail.json")), asTexts({ { "boardId", 5 } }));
    }
}

TEST_F(BoardTest, DetailWithoutABoardChangesNothing)
{
    auto kept = make(5, true, true);
    // None of these is a board object: a null, an array wrapped around a valid board, and a bare
    // text.
    for (Json reply : { Json(), Json::array({ boardJson(5, "x") }), Json("5") }) {
        SCOPED_TRACE(reply.dump());
        server.route("GET", "/rest/board/detail.json", ok(reply));
        // Starts out non-null, so the null checked below can only come from the success call.
        Board::Ptr got = kept;
        Outcome o;
        Board::retrieveDetailWithBoardId(5, o.into(got), o.failure());
        run(o);
        EXPECT_EQ(o.successes, 1);
        EXPECT_FALSE(got);
        // The same pointer, so the row was neither removed nor imported anew.
        EXPECT_EQ(stored(5), kept);
    }
}

TEST_F(BoardTest, UploadOfTheFollowedBoards)
{
    Board::asynUploadAcccountFollowBoards();
    loop().runUntilIdle();
    EXPECT_EQ(server.requestCount(), 0u) << "nothing followed, nothing sent";

    // Inserted out of order to show the sorting, which is by number: sorted as text, "12" would
    // come before "3". Board 12 is followed but not listed and is still sent; board 5 is listed
    // only and is left out.
    make(17, true, true);
    make(3, true, true);
    make(5, true, false);
    make(12, false, true);
    server.route("POST", "/rest/board/my/set.json", ok(nullptr));
    Board::asynUploadAcccountFollowBoards();
    // Without callbacks, the "boardupload" setting is the visible sign that the upload succeeded.
    ASSERT_TRUE(wait([&] { return UserDefaults::standard().boolForKey("boardupload"); }));
    auto request = server.lastRequest("/rest/board/my/set.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(paramsOf(*request), asTexts({ { "ids", "3,12,17" } }));
}


// A changed followed set is sent even when it is empty, until an upload of
// the set followed succeeds.
TEST_F(BoardTest, AChangedFollowedSetIsUploadedUntilTheServiceHasIt)
{
    auto three = make(3, true, true);
    make(12, true, true);
    // The replies are used in order: the first upload fails, the later ones succeed.
    server.route("POST", "/rest/board/my/set.json", std::vector<devservice::Reply> { entitytest::serviceError(-1), ok(nullptr) });

    // A toggle takes both steps, since setting the flag on a row does not mark the set as changed.
    three->setIsSelected(false);
    Board::markFollowedBoardsChanged();
    int failures = 0;
    Board::asynUploadAcccountFollowBoards({}, [&](const platform::Error&) { ++failures; });
    ASSERT_TRUE(wait([&] { return failures == 1; }));
    EXPECT_TRUE(Board::followedBoardsChanged()) << "a failed upload keeps the mark";

    // A toggle while the upload runs: the set sent is not the set followed.
    bool done = false;
    Board::asynUploadAcccountFollowBoards([&] { done = true; }, {});
    // Must come before the wait, which runs the loop: the upload has already taken its ids, "12",
    // and board 5 joins before the reply is handled. The sent "12" then differs from the followed
    // "5,12", so the mark stays.
    make(5, true, true);
    ASSERT_TRUE(wait([&] { return done; }));
    EXPECT_EQ(server.lastRequest("/rest/board/my/set.json")->param("ids"), "12");
    EXPECT_TRUE(Board::followedBoardsChanged());

    // Nothing followed, but changed: the empty set goes out and the mark goes.
    context().truncate<Board>();
    // The flag is shared by the uploads of this test and has to be lowered before each one, or the
    // wait would end at once.
    done = false;
    Board::asynUploadAcccountFollowBoards([&] { done = true; }, {});
    ASSERT_TRUE(wait([&] { return done; }));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/board/my/set.json")), asTexts({ { "ids", "" } }));
    EXPECT_FALSE(Board::followedBoardsChanged());

    // Unchanged and empty: nothing is sent, and the caller goes on.
    const size_t sent = server.requests("/rest/board/my/set.json").size();
    done = false;
    Board::asynUploadAcccountFollowBoards([&] { done = true; }, {});
    // Checked without a wait, because with nothing to send success is called before the function
    // returns.
    EXPECT_TRUE(done);
    EXPECT_EQ(server.requests("/rest/board/my/set.json").size(), sent);
}

// Checks the sample data through the real import. Board 11 is stored only if the sample
// configuration lists the music board, so this covers that file as well.
TEST_F(BoardTest, SampleBoardsCarryIcons)
{
    server.serveFiles(sampleData());
    retrieve(false);
    for (int32_t id : { 11, 16, 17 }) {
        SCOPED_TRACE(id);
        auto board = stored(id);
        ASSERT_TRUE(board);
        EXPECT_FALSE(board->iconUrl().empty());
        ASSERT_EQ(board->attachments().size(), 1u);
        EXPECT_FALSE(board->boardName().empty());
    }
    Board::Ptr city;
    Outcome o;
    Board::retrieveDetailWithBoardId(16, o.into(city), o.failure());
    run(o);
    ASSERT_TRUE(city);
    EXPECT_EQ(city->boardId(), 16);
    // The masters are checked on the detail reply only, not on the rows of the list.
    EXPECT_FALSE(city->masterList().empty());
}

} // namespace
