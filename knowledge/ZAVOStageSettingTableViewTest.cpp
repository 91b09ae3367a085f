/*
 * Drives the shared setting frame through its real pages and checks what a confirmation leaves
 * behind. The main test runs the confirm sequence for each page, for members and guests, on a
 * first launch and later, and compares the stored keys, the account, the requests, the board names
 * and the window with one table of expected values. Further tests cover the naming of boards, the
 * number field, a failing registration, a member without a city and a phone without an account.
 * The fixture's server, settings and chooser are shared by the steps of a test, so settings are
 * stored before a page opens and old requests cleared before confirming.
 */
#include "knowledge/ZAVOStageSettingTableView.h"

#include "knowledge/ZAVOPrepareSettingTableView.h"
#include "knowledge/ZAVOStageTestFixture.h"
#include "platform/foundation/MemoryCache.h"
#include "service/system/SysConfig.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// --- the confirm sequence, over the four views, member or guest, first launch or not ---

using Page = ZAVOStageTestFixture::Page;

// One set of results per page. Whether it is a first launch makes no difference to them; member or
// guest only decides which of the fields are compared.
struct Expected {
    int64_t status;
    std::string lastMenses, birthday;
    int64_t mensesDays, periodDays, gender;
    // What a member's profile sends as its birthday ("" for none).
    std::string profileBirthday;
    std::string sameAgeBoard;
    // The headers of the next request.
    std::string dayType, dayCount;
    // What a guest sends: a registration first, the due date after.
    bool guestRegisters, guestSendsDueDate;
};

class ZAVOStageConfirmTest : public ZAVOStageTestFixture, public testing::WithParamInterface<std::tuple<Page, bool, bool>> {
protected:
    // Stored before: preparing, last menses 12 days ago, menses 5, cycle
    // 30; an earlier birthday 2025-11-20 and a boy.
    void storeEarlierStage()
    {
        // The lengths 5 and 30 differ from the defaults 7 and 28, so a page that lost the stored
        // values and fell back would be noticed.
        Stage::Batch once;
        Stage::setStatusType(1);
        Stage::setLastMensesDate(at(2026, 5, 20));
        Stage::setMensesDays(5);
        Stage::setMensesPeriodDays(30);
        Stage::setBabyBirthday(at(2025, 11, 20));
        Stage::setBabyGender(1);
    }

    static Expected expected(Page page)
    {
        switch (page) {
        case Page::Prepare:
            // Untouched: today, the stored lengths; the birthday stays stored.
            return { 1, text(2026, 6, 1), text(2025, 11, 20), 5, 30, 1, "", "备孕圈", "1", "100", false, false };
        case Page::EnterDate:
            // Untouched: tomorrow, 279 days ago.
            return { 2, text(daysFrom(today(), -279)), text(2026, 6, 2), 5, 30, 1, "2026-06-02", "26年6月同龄", "2", "279",
                false, true };
        case Page::CalculateDate:
            // The stored last menses day, due 280 days later.
            return { 2, text(2026, 5, 20), text(2027, 2, 24), 5, 30, 1, "2027-02-24", "27年2月同龄", "2", "12", true, true };
        case Page::HaveBaby:
        default:
            // The stored birthday and gender; 473 days since the last
            // menses day is day 194 of the baby's.
            return { 3, text(2025, 2, 13), text(2025, 11, 20), 5, 30, 1, "2025-11-20", "25年11月同龄", "3", "194", true, true };
        }
    }
};

TEST_P(ZAVOStageConfirmTest, StoresTheStageBringsTheAccountAlongAndClosesTheChooser)
{
    auto [page, member, firstLaunch] = GetParam();
    // The boards must be cached before the confirmation, since renaming does not create any. The
    // earlier stage likewise has to be stored before the page opens and reads its first values.
    cacheLocalBoards();
    storeEarlierStage();
    Account::Ptr account;
    if (member) {
        account = signIn();
        account->setCity("浙江省-杭州市-西湖区");
        account->setBabyBirthday(at(2025, 11, 20));
        // Stands for a profile read earlier; the confirmation has to remove it.
        platform::MemoryCache::shared().set(std::to_string(account->uid()), "cached profile");
    } else {
        beGuest();
        account = Account::me();
    }
    auto chooserScreen = firstLaunch ? openFromGuide() : openFromRouter();
    ASSERT_TRUE(chooserScreen);
    auto view = openPage(page);
    ASSERT_TRUE(view);
    // The screens and the tab bar are noted now because confirming takes the page away; the end of
    // the test compares the window with them.
    auto pageScreen = chooserNav->topViewController();
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    // Opening the page may have sent requests of its own. Clearing them lets the counts below
    // stand for the confirmation alone.
    server.clearRequests();

    confirm(*view);
    const Expected e = expected(page);
    // A guest who prepares sends no profile, so waiting for one would only run into the time
    // limit.
    if (member || e.guestSendsDueDate) {
        ASSERT_TRUE(waitSettling([this] { return server.requestCount(kProfilePath) >= 1; }));
    }

    // The keys.
    EXPECT_EQ(Stage::statusType(), e.status);
    EXPECT_EQ(Stage::lastMensesDateText(), e.lastMenses);
    // Read straight from the stored key, so the earlier birthday is seen to survive even on the
    // preparing page.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("baby_birthday"), e.birthday);
    EXPECT_EQ(Stage::mensesDays(), e.mensesDays);
    EXPECT_EQ(Stage::mensesPeriodDays(), e.periodDays);
    EXPECT_EQ(Stage::babyGender(), e.gender);
    EXPECT_TRUE(Stage::notFirstLaunch());

    // The account and the service.
    auto me = Account::me();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status(), e.status);
    if (member) {
        // A member who prepares has no birthday on the account (the stored
        // one stays for the has-baby page).
        EXPECT_EQ(me->babyBirthday(), page == Page::Prepare ? std::nullopt : Stage::babyBirthday());
        EXPECT_FALSE(platform::MemoryCache::shared().get("57")) << "the cached profile goes";
        EXPECT_EQ(server.requestCount(kGuestRegistrationPath), 0u);
        auto sent = server.requests(kProfilePath);
        // Exactly one update: a second would mean that the profile went out twice for one
        // confirmation.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].param("babyBirthday"), e.profileBirthday);
        EXPECT_EQ(sent[0].param("city"), "浙江省-杭州市-西湖区");
        EXPECT_EQ(sent[0].hasParam("babyGender"), page != Page::Prepare);
        if (page == Page::HaveBaby) {
            EXPECT_EQ(sent[0].param("babyGender"), "1");
        }
        EXPECT_EQ(sent[0].header("dayType"), e.dayType);
        EXPECT_EQ(sent[0].header("dayCount"), e.dayCount);
        // The city board takes the middle part of "浙江省-杭州市-西湖区".
        EXPECT_EQ(boardName(Board::kCityBoard), "杭州市同城");
        EXPECT_EQ(boardName(Board::kSameAgeBoard), e.sameAgeBoard);
    } else {
        EXPECT_EQ(server.requestCount(kGuestRegistrationPath), e.guestRegisters ? 1u : 0u);
        auto sent = server.requests(kProfilePath);
        ASSERT_EQ(sent.size(), e.guestSendsDueDate ? 1u : 0u);
        if (e.guestSendsDueDate) {
            EXPECT_EQ(sent[0].param("babyBirthday"), e.profileBirthday);
            EXPECT_FALSE(sent[0].hasParam("city")) << "only the due date";
            EXPECT_EQ(sent[0].header("dayType"), e.dayType);
            EXPECT_EQ(sent[0].header("dayCount"), e.dayCount);
            EXPECT_EQ(me->babyBirthday(), Stage::babyBirthday());
        }
        if (e.guestRegisters) {
            EXPECT_EQ(me->uid(), 230871) << "the registered guest is the current user";
        }
        EXPECT_EQ(boardName(Board::kCityBoard), "同城圈") << "a guest's boards keep their names";
        EXPECT_EQ(boardName(Board::kSameAgeBoard), "同龄圈");
    }
    // The next request carries the new day.
    bool configured = false;
    // Any further request will do, as only its headers matter; success and failure therefore both
    // end the wait.
    SysConfig::retrieveSysConfigSuccess([&] { configured = true; }, [&](const platform::Error&) { configured = true; });
    ASSERT_TRUE(waitSettling([&] { return configured; }));
    auto next = server.lastRequest();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->header("dayType"), e.dayType);
    EXPECT_EQ(next->header("dayCount"), e.dayCount);

    // Announced once; the tab bar is the root, nothing of the guide or the
    // chooser is left.
    EXPECT_EQ(stageChanges, 1);
    EXPECT_EQ(window->rootViewController(), tab);
    EXPECT_EQ(tab->presentedViewController(), nullptr);
    EXPECT_EQ(chooserScreen->view()->window(), nullptr);
    EXPECT_EQ(pageScreen->view()->window(), nullptr);
    if (guide) {
        EXPECT_EQ(guide->view()->window(), nullptr);
    }
}

std::string caseName(const testing::TestParamInfo<std::tuple<Page, bool, bool>>& info)
{
    // Indexed by the numeric value of Page, so the names must stand in the order of that
    // enumeration. A case reads, for example, "HaveBabyGuestFirstLaunch"; the test library wants
    // such names unique and free of spaces.
    static const char* pages[] = { "Prepare", "EnterDate", "CalculateDate", "HaveBaby" };
    auto [page, member, first] = info.param;
    return std::string(pages[int(page)]) + (member ? "Member" : "Guest") + (first ? "FirstLaunch" : "Later");
}

// Four pages, member or guest, first launch or later: 16 cases.
INSTANTIATE_TEST_SUITE_P(FourViews, ZAVOStageConfirmTest,
    testing::Combine(testing::Values(Page::Prepare, Page::EnterDate, Page::CalculateDate, Page::HaveBaby), testing::Bool(),
        testing::Bool()),
    caseName);

// --- board names -----------------------------------------------------------------------

class ZAVOStageSettingTableViewTest : public ZAVOStageTestFixture {
};

TEST_F(ZAVOStageSettingTableViewTest, BoardsAreNamedAfterTheAccountsCityAndTheStage)
{
    auto member = signIn();
    cacheLocalBoards();
    struct CityCase {
        const char* city;
        const char* name;
    };
    // A city without parts is used whole. The empty city comes after "上海市", so the expected
    // "杭州市同城" shows that the board is named anew and not just left alone.
    for (const auto& c : std::vector<CityCase> {
             { "浙江省-杭州市-西湖区", "杭州市同城" }, { "上海市", "上海市同城" }, { "", "杭州市同城" } }) {
        member->setCity(c.city);
        ZAVOStageSettingTableView::changeBoardName();
        EXPECT_EQ(boardName(Board::kCityBoard), c.name) << c.city;
    }

    member->setBabyBirthday(at(2025, 11, 20));
    struct StageCase {
        int64_t stage;
        const char* name;
    };
    // The order counts: stage 0 follows stage 3 and must still show that stage's name. The month
    // in it comes from the birthday set above, 20 November 2025.
    for (const auto& c : std::vector<StageCase> { { 1, "备孕圈" }, { 3, "25年11月同龄" }, { 0, "25年11月同龄" } }) {
        Stage::setStatusType(c.stage);
        ZAVOStageSettingTableView::changeBoardName();
        EXPECT_EQ(boardName(Board::kSameAgeBoard), c.name) << "stage " << c.stage << " (0 leaves the name)";
    }
    EXPECT_FALSE(platform::store::Context::defaultContext().hasChanges()) << "the names are saved";

    // Boards that are not cached get no name and no row.
    platform::store::Context::defaultContext().truncate<Board>();
    ZAVOStageSettingTableView::changeBoardName();
    EXPECT_TRUE(platform::store::Context::defaultContext().fetch<Board>().empty());
}

// --- number fields ------------------------------------------------------------------------

TEST_F(ZAVOStageSettingTableViewTest, NumberFieldsTakeTwoAsciiDigits)
{
    beGuest();
    openFromRouter();
    auto view = openPage(Page::Prepare);
    ASSERT_TRUE(view);
    tapRow(*view, 1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "请输入您的月经经期天数");
    EXPECT_EQ(alert()->message(), "2~14天");
    EXPECT_EQ(alertField(), "7") << "the value filled in";
    EXPECT_EQ(alert()->textFields().front()->keyboardType(), ui::KeyboardType::NumberPad);

    struct Case {
        const char* typed;
        const char* kept;
    };
    // Characters are judged one at a time, so a refused one leaves those accepted before it: of
    // "123" the field keeps "12".
    for (const auto& c : std::vector<Case> {
             { "123", "12" }, // a third digit is refused
             { "1a", "1" },   // a letter too
             { "０7", "7" },  // and digits of other scripts
             { "07", "07" },
         }) {
        typeIntoAlert(c.typed);
        EXPECT_EQ(alertField(), c.kept) << c.typed;
    }
    // A return always passes (it ends the editing, it adds nothing).
    EXPECT_TRUE(view->shouldChangeCharactersInRange(*alert()->textFields().front(), { 2, 0 }, "\n"));

    expectScreenshot("stage-number-alert");
    choose("确定");
    EXPECT_EQ(alert(), nullptr);
    // The row shows the text as typed, leading zero included, while the setting below holds the
    // number 7.
    EXPECT_EQ(shown(*view, 1), "07天");
    auto prepare = std::dynamic_pointer_cast<ZAVOPrepareSettingTableView>(view);
    ASSERT_TRUE(prepare);
    EXPECT_EQ(prepare->settingMensesDays(), 7);
    EXPECT_EQ(Stage::mensesDays(), 7) << "the guest default; the page stores on 确定 only";
}

} // namespace

namespace {

// --- what goes wrong ---------------------------------------------------------------------

TEST_F(ZAVOStageSettingTableViewTest, AGuestWhoseRegistrationKeepsFailingStillSendsItsDueDate)
{
    beGuest();
    // Each registration try is answered with an error, so the service never supplies a guest.
    server.route("POST", kGuestRegistrationPath, entitytest::serviceError(-1));
    openFromRouter();
    auto view = openPage(Page::HaveBaby);
    ASSERT_TRUE(view);
    confirm(*view);
    EXPECT_EQ(chooser()->view()->window(), nullptr) << "the page closes at once";
    // Three tries, 20 s apart; then the local guest's update goes out.
    ASSERT_TRUE(waitSettling([this] { return server.requestCount(kProfilePath) >= 1; }, 90));
    // The registration gives up after its third try and the sequence goes on with the guest
    // already on the phone, whose uid and new stage are checked below.
    EXPECT_EQ(server.requestCount(kGuestRegistrationPath), 3u);
    EXPECT_EQ(server.lastRequest(kGuestRegistrationPath)->param("deviceId"),
        platform::Keychain::shared().stringForKey("deviceId").value_or("-")) << "the device id the keychain keeps";
    // No birthday was stored, so the untouched page confirms today, 1 June 2026.
    EXPECT_EQ(server.lastRequest(kProfilePath)->param("babyBirthday"), "2026-06-01");
    EXPECT_EQ(Account::me()->uid(), Account::kGuestUid);
    EXPECT_EQ(Account::me()->status(), 3);
}

TEST_F(ZAVOStageSettingTableViewTest, AMemberWithoutACitySendsNoCity)
{
    auto account = signIn();
    // No city at all, unlike an empty one: the update has to leave the parameter out rather than
    // send it blank.
    account->setCity(std::nullopt);
    openFromRouter();
    auto view = openPage(Page::HaveBaby);
    ASSERT_TRUE(view);
    server.clearRequests();
    confirm(*view);
    ASSERT_TRUE(waitSettling([this] { return server.requestCount(kProfilePath) >= 1; }));
    auto sent = server.lastRequest(kProfilePath);
    EXPECT_FALSE(sent->hasParam("city")) << sent->param("city");
    EXPECT_EQ(Account::me()->city(), "") << "nor is one stored";
}

TEST_F(ZAVOStageSettingTableViewTest, WithoutAnyAccountTheStageIsStoredAndNothingSent)
{
    // With the accounts gone there is neither a current user nor a cached guest, so syncAccount
    // finds nobody to update.
    platform::store::Context::defaultContext().truncate<Account>();
    ASSERT_FALSE(Account::me());
    openFromRouter();
    ASSERT_TRUE(chooser());
    EXPECT_EQ(Stage::mensesPeriodDays(), 28) << "the guest defaults";
    auto view = openPage(Page::EnterDate);
    ASSERT_TRUE(view);
    confirm(*view);
    // There is no event to wait for when nothing should happen, so the test lets some time pass in
    // which a wrongly sent request would arrive.
    settle(2);
    EXPECT_EQ(Stage::statusType(), 2);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("baby_birthday"), "2026年06月02日");
    EXPECT_EQ(server.requestCount(kProfilePath), 0u);
    EXPECT_EQ(server.requestCount(kGuestRegistrationPath), 0u);
    // The change is announced even without an account, because that step does not depend on one.
    EXPECT_EQ(stageChanges, 1);
}

} // namespace
