// The personal data form as a user meets it: opened through the router's
// route, rows, sheets, alerts and wheels tapped and turned through the
// window on the manual clock, the profile and avatar uploads seen by the
// service stand-in.
#include "account/ZAVOAccountTestFixture.h"
#include "account/settings/ZAVOPersonalDataViewController.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/widgets/ZAVODayCountAlert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/PhotoPickerView.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Board.h"
#include "service/support/ZAVOCityDatabaseTestSupport.h"
#include "tools/devservice/ServiceMemory.h"

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using platform::Json;
using Stage = ZAVOLifeStageSettings;
using Page = ZAVOPersonalDataViewController;

// The tests count, read or hold requests under these two paths: the profile's fields come back
// through lastProfile(), and the avatar is read as the parts of its upload.
constexpr const char* kProfilePath = "/rest/user/profile/set.json";
constexpr const char* kAvatarPath = "/rest/user/avatar/set.json";

// Base of the form's tests. It opens the page through the router, finds rows by their title and
// drives them through the window, so a test meets the page as its table, sheets, alerts and wheels
// present it. Most of the helpers settle afterwards, because pushes, sheets and reloads finish
// only as the manual clock moves.
class ZAVOPersonalDataViewControllerTest : public ZAVOAccountTestFixture {
protected:
    // The zone is pinned after the base set-up because pinZone needs its clock. With the camera
    // turned off, the avatar row leads straight to the photo library, which the avatar tests count
    // on. The settings screen is recorded so that opening it can be checked by name. The resource
    // path is remembered here because useCities() moves it.
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        pinZone("Asia/Shanghai");
        platform::DeviceProfile::current().hasCamera = false;
        recordScreens({ "ZAVOSettingViewController" });
        shippedResources = platform::Bundle::main().resourcePath();
    }
    // The resource path goes back before the city folder is deleted, so the bundle never points at
    // a folder that is gone. The zone is reset last: whatever the base tears down still sees the
    // days the test ran with.
    void TearDown() override
    {
        ui::HUD::dismiss();
        platform::Bundle::main().setResourcePath(shippedResources);
        // The path stays empty in tests that never called useCities(), and then there is nothing
        // to delete.
        if (!cityFolder.empty())
            fs::remove_all(cityFolder);
        ZAVOAccountTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    // The device in `zone`, at 10:00 of 2026-06-01 there.
    void pinZone(const char* zone)
    {
        // The zone has to be set before at() is called, since at() reads the default zone. The
        // same wall time is a different instant in each: 10:00 is 02:00 UTC in Shanghai but 14:00
        // UTC in New York, where June has summer time.
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        clock->set(at(2026, 6, 1, 10).timeIntervalSince1970());
    }
    // Builds an instant from a day of the current default zone. Without an hour it is that day's
    // midnight, so it can be compared directly with the picker's bounds and the account's
    // birthdays. Values built before a change of zone keep the old zone's midnight.
    static platform::Date at(int y, int mo, int d, int h = 0)
    {
        platform::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h;
        return platform::Calendar(platform::TimeZone::defaultZone()).dateFromComponents(c);
    }

    // The signed-in user with a stage and the stored life-stage keys.
    Account::Ptr member(int64_t stage, const std::string& city = "")
    {
        // Sets just the stage and the city; dates, lengths, baby's gender and location keep
        // whatever the test or an earlier loop pass left in the settings. That is why looping
        // tests remove keys between cases. The city is written even when empty, so a city from the
        // sign-in does not leak into the form.
        auto me = signIn(100231);
        me->setCity(city);
        defaults().setInteger(Stage::kStatusTypeKey, stage);
        defaults().synchronize();
        return me;
    }
    // The demo user, pregnant in 杭州市, signed in to the service's memory
    // of the samples under the name a registration gives.
    Account::Ptr newcomerOfTheSamples()
    {
        std::shared_ptr<devservice::AccountState> accounts;
        // The installed memory hands back its account state, and the session issued from it below
        // gives the signed-in user a token that this same memory knows. The order matters:
        // member() signs in first, then the account defaults are written again with that token.
        devservice::ServiceMemory::install(server, sampleData(), &accounts);
        auto me = member(2, "浙江省-杭州市");
        Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
        // This is the name the refusal tests expect to survive on the account and in the store
        // while the row shows another one.
        me->setNickname("新手妈妈230876");
        return me;
    }
    // Boards 16 and 17 as the board list leaves them.
    static void cacheLocalBoards()
    {
        // Both boards start under general names, so a rename shows as a difference. "同龄圈" is also
        // what a preparing or dated account must lose and what an account without a birthday must
        // keep.
        for (auto [id, name] : { std::pair { Board::kCityBoard, "同城圈" }, std::pair { Board::kSameAgeBoard, "同龄圈" } }) {
            auto board = context().insert<Board>();
            board->setBoardId(id);
            board->setBoardName(name);
        }
        context().save();
    }
    static std::string boardName(int32_t id)
    {
        // A missing board reads as an empty name, so the comparison in the test fails instead of
        // the lookup reading past an empty result.
        auto rows = context().fetch<Board>(platform::store::key("boardId") == id);
        return rows.empty() ? std::string() : rows.front()->boardName();
    }

    // Returns null, with a failure noted, when something other than the form ends on top of the
    // navigation. Callers assert on the result before they use it. The first-setup form is chosen
    // by the router's argument, so the page knows its form before its view loads.
    std::shared_ptr<Page> openForm(bool firstSetup = false)
    {
        router().goToPersonalDataViewControllerShowFinishButton(firstSetup);
        settle();
        auto page = std::dynamic_pointer_cast<Page>(nav->topViewController());
        EXPECT_TRUE(page);
        return page;
    }
    // Scrolls the row to the middle without animation and lays the window out before asking the
    // table for the cell, so that rows below the visible area can be read and tapped as well. It
    // moves the table as a side effect, and the result may be null.
    std::shared_ptr<ui::TableViewCell> cell(Page& page, int64_t row, int64_t section = 0)
    {
        auto& table = *page.settingTableView();
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
        window->layoutForDisplay();
        return table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    }
    // Keeps shared ownership of the cells. Tests compare them by pointer with later cells, and
    // holding them makes sure a new cell cannot turn up at the address of a destroyed one and pass
    // for it.
    std::vector<std::shared_ptr<ui::TableViewCell>> cells(Page& page)
    {
        std::vector<std::shared_ptr<ui::TableViewCell>> out;
        for (int64_t r = 0; r < page.settingTableView()->numberOfRowsInSection(0); ++r)
            out.push_back(cell(page, r));
        return out;
    }
    // Reads the titles off the cells, not from rowTitles(), so the test sees what the table really
    // shows after rows were inserted, removed or moved.
    std::vector<std::string> titles(Page& page)
    {
        std::vector<std::string> out;
        for (int64_t r = 0; r < page.settingTableView()->numberOfRowsInSection(0); ++r)
            out.push_back(cell(page, r)->textLabel().text());
        return out;
    }
    // The marker for a missing row differs from an empty string, which is a legitimate detail: the
    // avatar row has none. A test that looks for a row of the wrong stage therefore fails with a
    // telling value.
    std::string detail(Page& page, const std::string& title)
    {
        for (int64_t r = 0; r < page.settingTableView()->numberOfRowsInSection(0); ++r)
            if (auto c = cell(page, r); c && c->textLabel().text() == title)
                return c->detailTextLabel().text();
        return "<no row>";
    }
    // Looks through section 0 only and stops at the first match. It must return right after the
    // tap, since the tap may change the rows the loop is counting. A missing title records a
    // failure but does not end the calling test.
    void tapRow(Page& page, const std::string& title)
    {
        for (int64_t r = 0; r < page.settingTableView()->numberOfRowsInSection(0); ++r)
            if (auto c = cell(page, r); c && c->textLabel().text() == title) {
                tapView(*c);
                settle();
                return;
            }
        ADD_FAILURE() << "no row " << title;
    }
    // The assertion leaves this helper, not the test that called it, so later checks still run
    // after a missing sheet. The half second lets the sheet go away and the rows change before
    // they are read.
    void choose(Page& page, const std::string& title)
    {
        auto shown = alertOf(page);
        ASSERT_TRUE(shown) << "no sheet for " << title;
        tapAlertAction(*shown, title);
        settle(0.5);
    }
    // Turns a wheel by whole rows, as a finger does.
    void turn(ui::PickerView& wheel, int component, int rows)
    {
        // The column's rectangle is converted to window coordinates because the drag is given in
        // them. The finger starts at the column's middle and moves up for positive counts, which
        // brings later rows to the centre: 1 moves it up by one row height, -2 moves it down by
        // two.
        window->layoutForDisplay();
        ui::Rect area = wheel.convertRectTo(wheel.rectForComponent(component), nullptr);
        ui::Point from { area.midX(), area.midY() };
        window->drag(from, { from.x, from.y - rows * ui::PickerView::kRowHeight });
        settle(0.1);
    }
    void tapDone(Page& page) { tapView(*page.pickerBackView()->doneButton()); settle(); }
    void tapCancel(Page& page) { tapView(*page.pickerBackView()->cancelButton()); settle(); }
    // Works on the normal form, whose back button is visible. It waits until the service's answers
    // are delivered, so lastProfile() can be read straight after it.
    void goBack(Page& page)
    {
        tapView(*page.titleView()->leftButton());
        settle();
        EXPECT_TRUE(waitSettling([this] { return delivered(); }));
    }
    // The panel object outlives its showing, so being attached to a view is what tells whether it
    // is on screen.
    bool panelShows(Page& page) { return page.pickerBackView()->superview() != nullptr; }
    // Types into the field of the alert on top, one character at a time.
    void typeIntoAlert(Page& page, const std::string& typed)
    {
        // The day-count cases rely on the typed text taking the place of what the field held:
        // typing 2 into a field that shows 5 must store 2, and typing nothing must leave an empty
        // field that is refused.
        auto shown = alertOf(page);
        ASSERT_TRUE(shown);
        ASSERT_FALSE(shown->textFields().empty());
        typeCharacters(*shown->textFields().front(), typed);
        settle(0.1);
    }
    // Flattens the last profile sent to text. A string is taken as it is, while another kind is
    // dumped, so a gender sent as 2 or as "2" both compare equal to "2". Without a request the map
    // is empty, and a missing field reads as an empty string through operator[].
    std::map<std::string, std::string> lastProfile()
    {
        std::map<std::string, std::string> out;
        auto request = server.lastRequest(kProfilePath);
        if (!request)
            return out;
        // The parameters are kept in a named object because items() refers to the object it walks,
        // which has to live as long as the loop.
        const Json params = entitytest::paramsOf(*request);
        for (auto& [key, value] : params.items())
            out[key] = value.is_string() ? value.get<std::string>() : value.dump();
        return out;
    }
    // A small city database: 浙江省 with two cities, 北京市 its own single
    // city, 台湾省 without cities; or one without rows.
    void useCities(bool empty = false)
    {
        // Call it before the form opens. The folder is removed and made again, so a second call in
        // one test starts from nothing, even if the database file had been deleted in between.
        cityFolder = platform::Folders::tmp() / "personal-data-cities";
        fs::remove_all(cityFolder);
        fs::create_directories(cityFolder);
        // Code, name and parent code, with "0" as the parent of a province. The order of the rows
        // is part of the tests: 浙江省 is the first province, 北京市 one turn on and 台湾省 two, and 西湖区
        // comes first within 杭州市. Adding or sorting places here shifts what the wheels are
        // expected to show.
        std::vector<citytest::Place> places = {
            { "330000", "浙江省", "0" }, { "110000", "北京市", "0" }, { "710000", "台湾省", "0" },
            { "330100", "杭州市", "330000" }, { "330200", "宁波市", "330000" },
            { "330106", "西湖区", "330100" }, { "330110", "余杭区", "330100" },
            { "330203", "海曙区", "330200" },
            { "110100", "北京市", "110000" },
            { "110101", "东城区", "110100" }, { "110102", "西城区", "110100" },
        };
        if (empty)
            places.clear();
        // Only a written database moves the bundle's resource path. The whole path moves, not just
        // the database's place, which is why TearDown has to put it back.
        ASSERT_TRUE(citytest::writeCityDatabase(cityFolder / "City.db", places));
        platform::Bundle::main().setResourcePath(cityFolder);
    }

    // The path found at set-up, restored at the end of each test whether or not it was moved.
    fs::path shippedResources;
    // Set by useCities() and empty otherwise; the fixture owns the folder and deletes it.
    fs::path cityFolder;
};

// Walks the four row sets with deliberately incomplete settings to check the fallbacks: an empty
// nickname shows the uid, an unset gender shows 妈妈, and a stored length of 0 shows 7天 while a
// stored 30 shows 30天.
TEST_F(ZAVOPersonalDataViewControllerTest, TheRowsFollowTheStoredStage)
{
    struct Case {
        // A JSON value and not a number, since the stage may be stored as either: the pregnant
        // case stores the text "2" and must give the same kind of rows as a number would.
        Json status;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        { 1, { { "头像", "" }, { "昵称", "100231" }, { "身份", "妈妈" }, { "状态", "备孕中" }, { "末次月经第一天", "2026年05月20日" },
                 { "月经天数", "7天" }, { "月经周期", "30天" }, { "所在省市", "浙江省-杭州市-西湖区" } } },
        { "2", { { "头像", "" }, { "昵称", "100231" }, { "身份", "妈妈" }, { "状态", "怀孕中" }, { "预产期", "2026年09月01日" },
                   { "所在省市", "浙江省-杭州市-西湖区" } } },
        { 3, { { "头像", "" }, { "昵称", "100231" }, { "身份", "妈妈" }, { "状态", "已有宝宝" }, { "宝宝性别", "男宝宝" },
                 { "宝宝生日", "2026年09月01日" }, { "所在省市", "浙江省-杭州市-西湖区" } } },
        { 0, { { "头像", "" } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.dump());
        auto me = signIn(100231);
        me->setNickname("");
        me->setGender(0);
        // Stores the value in the kind the case gives. setInteger would turn the text "2" into a
        // number and the case would no longer test anything of its own.
        defaults().setObject(Stage::kStatusTypeKey, c.status);
        defaults().setString(Stage::kLastMensesDateKey, "2026年05月20日");
        defaults().setInteger(Stage::kMensesDaysKey, 0);
        defaults().setInteger(Stage::kMensesPeriodDaysKey, 30);
        defaults().setString(Stage::kBabyBirthdayKey, "2026年09月01日");
        defaults().setInteger(Stage::kBabyGenderKey, 1);
        defaults().setString(Page::kLocationKey, "浙江省-杭州市-西湖区");
        auto page = openForm();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), "个人设置");
        auto& table = *page->settingTableView();
        ASSERT_EQ(table.numberOfSections(), 2);
        // Has to stop the test on a mismatch, because the loop below asks for a cell for each
        // expected row.
        ASSERT_EQ(table.numberOfRowsInSection(0), int64_t(c.rows.size()));
        for (size_t r = 0; r < c.rows.size(); ++r) {
            auto row = cell(*page, int64_t(r));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->textLabel().text(), c.rows[r].first);
            EXPECT_EQ(row->detailTextLabel().text(), c.rows[r].second) << c.rows[r].first;
            EXPECT_EQ(row->reuseIdentifier(), "settingCell");
            EXPECT_TRUE(row->accessoryView());
        }
        EXPECT_EQ(cell(*page, 0, 1)->textLabel().text(), "系统设置");
        EXPECT_EQ(me->gender(), 2) << "an unset identity is a mother";
        // Filling the name row also writes the uid into the empty nickname. Under stage 0 there is
        // only the avatar row, so nothing asks for the name and the account's stays empty.
        EXPECT_EQ(me->nickname(), c.rows.size() > 1 ? "100231" : "") << "the name shows only with the stage rows";
        if (c.status == 3) {
            EXPECT_EQ(me->babyGender(), 1);
        }
        // The avatar view is a child of the table itself, not of the first cell, so it does not
        // come and go with cell reuse.
        EXPECT_TRUE(page->headerView()->superview() == page->settingTableView().get());
        // The page must be gone before the account is deleted, since leaving still stores the rows
        // and sends the profile. Deleting it then lets the next case sign in with a fresh account.
        nav->popToRootViewController(false);
        settle();
        context().deleteObject(me);
    }
}

// Text that is no number falls back to the default length (abc shows 7天), text that is a number
// counts (31 shows 31天), and a date that cannot be read is shown as it stands but never used for a
// calculation.
TEST_F(ZAVOPersonalDataViewControllerTest, SettingsOfTheWrongKindAreShownAndNeverCounted)
{
    member(1);
    defaults().setString(Stage::kMensesDaysKey, "abc");
    defaults().setString(Stage::kMensesPeriodDaysKey, "31");
    defaults().setString(Stage::kLastMensesDateKey, "上个月");
    auto page = openForm();
    ASSERT_TRUE(page);
    EXPECT_EQ(detail(*page, "月经天数"), "7天");
    EXPECT_EQ(detail(*page, "月经周期"), "31天");
    EXPECT_EQ(detail(*page, "末次月经第一天"), "上个月");
    // Pregnant with an unreadable due date: shown as stored, and the last
    // period stays what it was.
    tapRow(*page, "状态");
    choose(*page, "怀孕中");
    // Written after the stage changed, with the due date row not edited by the user. Its text
    // therefore still comes from the settings and not from the page's own record of edits.
    defaults().setString(Stage::kBabyBirthdayKey, "明年");
    EXPECT_EQ(page->detailForTitle("预产期"), "明年");
    goBack(*page);
    EXPECT_EQ(defaults().stringForKey(Stage::kBabyBirthdayKey), "明年");
    // With a readable due date, leaving would set the last period 280 days before it. 明年 gives no
    // day to count from, so the old text has to stay.
    EXPECT_EQ(defaults().stringForKey(Stage::kLastMensesDateKey), "上个月");
    EXPECT_EQ(Stage::mensesDays(), 7);
    // 28 is the default. The 31 that the preparing rows showed is no longer in force once she left
    // the form as pregnant.
    EXPECT_EQ(Stage::mensesPeriodDays(), 28);
}

TEST_F(ZAVOPersonalDataViewControllerTest, TheSettingsRowOpensTheSettingsPage)
{
    member(2);
    auto page = openForm();
    ASSERT_TRUE(page);
    // Tapped directly, because tapRow() searches section 0 and this row is in section 1.
    tapView(*cell(*page, 0, 1));
    settle();
    EXPECT_EQ(performedNamed("ZAVOSettingViewController").size(), 1u);
}

// Checks the form that ends a registration: one section, a hidden back button and the finish
// button in place.
TEST_F(ZAVOPersonalDataViewControllerTest, TheFirstSetupFormHasNoWayBackButItsFinishButton)
{
    member(2, "浙江省-杭州市");
    auto page = openForm(true);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->settingTableView()->numberOfSections(), 1);
    EXPECT_TRUE(page->titleView()->leftButton()->isHidden());
    ASSERT_TRUE(page->finishButton());
    EXPECT_EQ(page->finishButton()->currentTitle(), "开始使用");

    // The photo library opens at once (no camera) and is cancelled; the back
    // button stays hidden when the page shows again.
    tapRow(*page, "头像");
    // The picker is presented on the window's root controller, not on the page, so it has to be
    // looked for there.
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(window->rootViewController()->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType(), ui::ImagePickerSourceType::PhotoLibrary);
    tapView(*picker->pickerView()->cancelButton());
    settle();
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_TRUE(page->titleView()->leftButton()->isHidden());
    expectScreenshot("personal-data-first-setup");
}

// Tries the six changes between different stages and checks two things about the table: the
// titles, and which cells survive. A row that exists before and after must keep its cell, while
// the stage's own rows must be drawn anew.
TEST_F(ZAVOPersonalDataViewControllerTest, ChoosingAStageChangesTheRows)
{
    struct Case {
        int64_t from;
        const char* choice;
        int64_t to;
        std::vector<std::string> titles;
        // new row -> old row whose cell it keeps; rows not listed are new cells.
        std::map<int64_t, int64_t> kept;
    };
    const std::vector<std::string> prepare = { "头像", "昵称", "身份", "状态", "末次月经第一天", "月经天数", "月经周期", "所在省市" };
    const std::vector<std::string> pregnant = { "头像", "昵称", "身份", "状态", "预产期", "所在省市" };
    const std::vector<std::string> baby = { "头像", "昵称", "身份", "状态", "宝宝性别", "宝宝生日", "所在省市" };
    const std::map<int64_t, int64_t> top = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } };
    // Adds the four rows above the stage rows, which keep both place and cell, to the one row that
    // moves. That row is 所在省市: going from preparing to pregnant it moves from row 7 to row 5,
    // written as { 5, 7 }.
    auto with = [&](std::map<int64_t, int64_t> more) {
        more.insert(top.begin(), top.end());
        return more;
    };
    const Case cases[] = {
        { 2, "备孕中", 1, prepare, with({ { 7, 5 } }) },
        { 3, "备孕中", 1, prepare, with({ { 7, 6 } }) },
        { 1, "怀孕中", 2, pregnant, with({ { 5, 7 } }) },
        { 3, "怀孕中", 2, pregnant, with({ { 5, 6 } }) },
        { 1, "已有宝宝", 3, baby, with({ { 6, 7 } }) },
        { 2, "已有宝宝", 3, baby, with({ { 6, 5 } }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.choice);
        auto me = member(c.from);
        me->setBabyBirthday(at(2026, 9, 1));
        defaults().setString(Stage::kLastMensesDateKey, "2026年05月20日");
        auto page = openForm();
        ASSERT_TRUE(page);
        // Taken before the sheet opens; these are the cells that the rows after the change are
        // matched against by pointer.
        auto before = cells(*page);
        tapRow(*page, "状态");
        auto sheet = alertOf(*page);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("请选择妈妈状态"));
        choose(*page, c.choice);
        EXPECT_EQ(Stage::statusType(), c.to);
        EXPECT_EQ(titles(*page), c.titles);
        EXPECT_EQ(detail(*page, "状态"), c.choice);
        for (int64_t r = 0; r < int64_t(c.titles.size()); ++r) {
            auto now = cell(*page, r);
            auto kept = c.kept.find(r);
            if (kept != c.kept.end()) {
                EXPECT_EQ(now, before[size_t(kept->second)]) << "row " << r << " keeps its cell";
            }
            else
                EXPECT_EQ(std::find(before.begin(), before.end(), now), before.end()) << "row " << r << " is drawn anew";
        }
        // The account's day follows the stage: none, tomorrow, today.
        std::optional<platform::Date> expected;
        // The account started with 1 September. The change replaces that day instead of keeping
        // it: pregnant gives 2 June, the earliest due date on a day pinned to 1 June; a baby gives
        // 1 June; preparing clears it.
        if (c.to == 2)
            expected = at(2026, 6, 2);
        if (c.to == 3)
            expected = at(2026, 6, 1);
        EXPECT_EQ(me->babyBirthday(), expected);
        if (c.to == 1) {
            // The settings still held 20 May when the form opened, so this shows that entering the
            // preparing stage starts its date over.
            EXPECT_EQ(detail(*page, "末次月经第一天"), "2026年06月01日") << "today until a day is picked";
        }
        nav->popToRootViewController(false);
        settle();
        context().deleteObject(me);
    }
}

// The counterpart of the test above: tapping the stage that is already stored must not run the
// change, which would reset the birthday to today or tomorrow and the last period to today.
TEST_F(ZAVOPersonalDataViewControllerTest, ChoosingTheStoredStageChangesNothing)
{
    for (auto [stage, choice] : { std::pair<int64_t, const char*> { 1, "备孕中" }, { 2, "怀孕中" }, { 3, "已有宝宝" } }) {
        SCOPED_TRACE(choice);
        auto me = member(stage);
        me->setBabyBirthday(at(2026, 9, 1));
        defaults().setString(Stage::kLastMensesDateKey, "2026年05月20日");
        defaults().setString(Stage::kBabyBirthdayKey, "2026年09月01日");
        auto page = openForm();
        ASSERT_TRUE(page);
        auto before = cells(*page);
        tapRow(*page, "状态");
        choose(*page, choice);
        // Pointer equality over the whole section proves that no row was removed and inserted
        // again, which equal texts alone would not show.
        for (int64_t r = 0; r < int64_t(before.size()); ++r)
            EXPECT_EQ(cell(*page, r), before[size_t(r)]) << r;
        EXPECT_EQ(me->babyBirthday(), std::optional<platform::Date>(at(2026, 9, 1)));
        if (stage == 1) {
            EXPECT_EQ(detail(*page, "末次月经第一天"), "2026年05月20日");
        }
        goBack(*page);
        // The service gets the day as 2026-09-01, while the settings hold the same day as
        // 2026年09月01日.
        EXPECT_EQ(lastProfile()["babyBirthday"], "2026-09-01");
        // Preparing keeps the stored day. In the other two stages leaving derives it from the
        // baby's day: 1 September 2026 is day 244 of the year, and 280 days before it is day 329
        // of 2025, which is 25 November.
        EXPECT_EQ(defaults().stringForKey(Stage::kLastMensesDateKey), stage == 1 ? "2026年05月20日" : "2025年11月25日");
        context().deleteObject(me);
    }
}

// Checks where the date wheel opens and how far it may turn for each of the three date rows, and
// that cancelling leaves no trace.
TEST_F(ZAVOPersonalDataViewControllerTest, TheDateWheelStartsAtTheBirthdayWithinTheRowsBounds)
{
    struct Case {
        int64_t stage;
        const char* row;
        std::optional<platform::Date> birthday;
        platform::Date shown;
        // An empty bound means the picker has none on that side, as for a birthday, which may lie
        // any time in the past.
        std::optional<platform::Date> minimum;
        std::optional<platform::Date> maximum;
    };
    // Counted from the pinned 1 June 2026. The last period may lie at most 50 days back, on 12
    // April. A due date runs from tomorrow, 2 June, to 280 days after that, 9 March 2027. A baby's
    // birthday ends today. Without a birthday on the account the wheel opens at today, or at
    // tomorrow for a due date.
    const Case cases[] = {
        { 1, "末次月经第一天", std::nullopt, at(2026, 6, 1), at(2026, 4, 12), at(2026, 6, 1) },
        { 1, "末次月经第一天", at(2026, 5, 3), at(2026, 5, 3), at(2026, 4, 12), at(2026, 6, 1) },
        { 2, "预产期", at(2026, 9, 1), at(2026, 9, 1), at(2026, 6, 2), at(2027, 3, 9) },
        { 2, "预产期", std::nullopt, at(2026, 6, 2), at(2026, 6, 2), at(2027, 3, 9) },
        { 3, "宝宝生日", std::nullopt, at(2026, 6, 1), std::nullopt, at(2026, 6, 1) },
        { 3, "宝宝生日", at(2025, 12, 24), at(2025, 12, 24), std::nullopt, at(2026, 6, 1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto me = member(c.stage);
        me->setBabyBirthday(c.birthday);
        auto page = openForm();
        ASSERT_TRUE(page);
        tapRow(*page, c.row);
        ASSERT_TRUE(panelShows(*page));
        EXPECT_EQ(page->pickerBackView()->toolsBarLabel()->text(), c.row);
        auto& picker = *page->datePicker();
        // The picker's date may carry a time of day, so it is cut to midnight first. The bounds
        // are compared as they are and must be exact midnights.
        EXPECT_EQ(platform::Calendar(platform::TimeZone::defaultZone()).startOfDay(picker.date()), c.shown);
        EXPECT_EQ(picker.minimumDate(), c.minimum);
        EXPECT_EQ(picker.maximumDate(), c.maximum);
        // "取消" stores nothing and leaves the row as it was.
        std::string shown = detail(*page, c.row);
        // The wheel is moved before cancelling, so that there is a change for 取消 to drop.
        turn(*picker.pickerView(), ui::DatePicker::kDayComponent, -1);
        tapCancel(*page);
        EXPECT_FALSE(panelShows(*page));
        EXPECT_EQ(detail(*page, c.row), shown);
        EXPECT_EQ(me->babyBirthday(), c.birthday);
        EXPECT_FALSE(defaults().hasKey(Stage::kLastMensesDateKey));
        nav->popToRootViewController(false);
        settle();
        context().deleteObject(me);
        // Leaving the form stores its rows even though the panel was cancelled. Left in place, the
        // last period would break the next case, which requires that the key does not exist.
        defaults().removeObjectForKey(Stage::kLastMensesDateKey);
        defaults().removeObjectForKey(Stage::kBabyBirthdayKey);
    }
}

// Runs the same choice in zones on both sides of GMT and on it. A date written in one zone and
// read in another would come out a day early or late in at least one of them.
TEST_F(ZAVOPersonalDataViewControllerTest, ADueDatePickedPutsTheLastPeriod280DaysBeforeInEveryZone)
{
    for (const char* zone : { "Asia/Shanghai", "GMT", "America/New_York" }) {
        SCOPED_TRACE(zone);
        // Moves the clock as well, so that today is 1 June in each zone and the expected texts
        // stay the same.
        pinZone(zone);
        auto me = member(2);
        auto page = openForm();
        ASSERT_TRUE(page);
        tapRow(*page, "预产期");
        // From tomorrow (the earliest) one day on.
        turn(*page->datePicker()->pickerView(), ui::DatePicker::kDayComponent, 1);
        tapDone(*page);
        EXPECT_FALSE(panelShows(*page));
        EXPECT_EQ(detail(*page, "预产期"), "2026年06月03日");
        EXPECT_EQ(me->babyBirthday(), std::optional<platform::Date>(at(2026, 6, 3)));
        // Stored as soon as the day is confirmed. 3 June is day 154 of 2026; 280 days earlier is
        // day 239 of 2025, which is 27 August. The same day is expected again after leaving, so
        // storing the rows must not count back a second time.
        EXPECT_EQ(defaults().stringForKey(Stage::kLastMensesDateKey), "2025年08月27日");
        goBack(*page);
        EXPECT_EQ(defaults().stringForKey(Stage::kBabyBirthdayKey), "2026年06月03日");
        EXPECT_EQ(defaults().stringForKey(Stage::kLastMensesDateKey), "2025年08月27日");
        EXPECT_EQ(lastProfile()["babyBirthday"], "2026-06-03");
        context().deleteObject(me);
        defaults().removeObjectForKey(Stage::kLastMensesDateKey);
        defaults().removeObjectForKey(Stage::kBabyBirthdayKey);
    }
}

// Follows the wheels from the first rows through the three shapes a place can take: three parts,
// two parts when city and province share a name, and a province alone.
TEST_F(ZAVOPersonalDataViewControllerTest, TheRegionWheelsComposeThePlace)
{
    useCities();
    // A place the small database does not know, so the wheels open at their first rows. Confirming
    // them replaces the account's city.
    auto me = member(2, "江苏省-南京市");
    auto page = openForm();
    ASSERT_TRUE(page);
    tapRow(*page, "所在省市");
    ASSERT_TRUE(panelShows(*page));
    auto& wheels = *page->cityPicker();
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(0), 0), "浙江省");
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(1), 1), "杭州市");
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(2), 2), "西湖区");
    // Nothing was turned: confirming stores what the wheels stand on, in the row, the account and
    // the settings alike.
    tapDone(*page);
    EXPECT_EQ(detail(*page, "所在省市"), "浙江省-杭州市-西湖区");
    EXPECT_EQ(me->city(), "浙江省-杭州市-西湖区");
    EXPECT_EQ(defaults().stringForKey(Page::kLocationKey), "浙江省-杭州市-西湖区");

    struct Case {
        int provinceTurn;
        int cityTurn;
        const char* place;
    };
    // The turns are relative and the wheels keep their position between cases, so the order
    // matters. The first case stays on 浙江省 and moves the city by one; the second moves on to 北京市
    // and the third from there to 台湾省.
    const Case cases[] = {
        { 0, 1, "浙江省-宁波市-海曙区" },
        { 1, 0, "北京市-东城区" }, // the city named like its province is left out
        { 1, 0, "台湾省" },         // a province without cities
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        tapRow(*page, "所在省市");
        // The province goes first, because it decides which cities the second wheel holds.
        turn(wheels, 0, c.provinceTurn);
        turn(wheels, 1, c.cityTurn);
        tapDone(*page);
        EXPECT_EQ(detail(*page, "所在省市"), c.place);
        EXPECT_EQ(me->city(), c.place);
        EXPECT_EQ(defaults().stringForKey(Page::kLocationKey), c.place);
    }
    // The wheels keep their places; "取消" stores nothing.
    tapRow(*page, "所在省市");
    EXPECT_EQ(wheels.titleForRow(wheels.selectedRowInComponent(0), 0), "台湾省");
    EXPECT_EQ(wheels.numberOfRowsInComponent(1), 0);
    // Turns back to 浙江省 before cancelling, so an accidental store would show as a different place.
    turn(wheels, 0, -2);
    tapCancel(*page);
    EXPECT_EQ(defaults().stringForKey(Page::kLocationKey), "台湾省");
}

// Opens the form anew for each place and checks that the wheels find it, down to the part the text
// gives and the first row below that.
TEST_F(ZAVOPersonalDataViewControllerTest, TheRegionWheelsOpenAtTheUsersPlace)
{
    useCities();
    struct Case {
        const char* place;
        const char* province;
        const char* city;
        const char* district;
    };
    const Case cases[] = {
        { "浙江省-宁波市-海曙区", "浙江省", "宁波市", "海曙区" },
        { "浙江省-杭州市-余杭区", "浙江省", "杭州市", "余杭区" },
        { "浙江省-杭州市", "浙江省", "杭州市", "西湖区" },
        { "北京市-西城区", "北京市", "北京市", "西城区" }, // the city named like its province is left out
        { "台湾省", "台湾省", "", "" },
        { "江苏省-南京市", "浙江省", "杭州市", "西湖区" }, // unknown here: the first rows
    };
    auto me = member(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        // A stored location would come before the account's city, and the previous case left one
        // behind when its form was closed.
        defaults().removeObjectForKey(Page::kLocationKey);
        me->setCity(c.place);
        auto page = openForm();
        ASSERT_TRUE(page);
        tapRow(*page, "所在省市");
        ASSERT_TRUE(panelShows(*page));
        auto& wheels = *page->cityPicker();
        // Reads a wheel that may have no rows. 台湾省 has neither cities nor districts here, and
        // asking for the title of a row that does not exist is avoided by giving an empty text.
        auto shown = [&](int component) {
            int row = wheels.selectedRowInComponent(component);
            return row < 0 || row >= wheels.numberOfRowsInComponent(component) ? std::string() : wheels.titleForRow(row, component);
        };
        EXPECT_EQ(shown(0), c.province);
        EXPECT_EQ(shown(1), c.city);
        EXPECT_EQ(shown(2), c.district);
        // Confirming at once keeps a known place as it was; an unknown or
        // partial one is left with "取消".
        const std::string place = c.place;
        // These two would not come back unchanged: 浙江省-杭州市 opens with 西湖区 on the third wheel and
        // would gain it, and the unknown 江苏省-南京市 would become the first rows. They are cancelled
        // instead of confirmed.
        if (place != "江苏省-南京市" && place != "浙江省-杭州市" && !place.empty()) {
            tapDone(*page);
            EXPECT_EQ(detail(*page, "所在省市"), c.place);
        } else {
            tapCancel(*page);
        }
        // Leaving stores the form; the next case starts from its own place.
        goBack(*page);
    }
    // The place the last form stored stays behind in the settings file.
    context().deleteObject(me);
    defaults().removeObjectForKey(Page::kLocationKey);
    defaults().synchronize();
}

// Two ways to have no regions: a database without places, then no database file at all. Confirming
// the empty wheels must close the panel without replacing the known city by an empty text.
TEST_F(ZAVOPersonalDataViewControllerTest, AnEmptyCityDatabaseStoresNoPlace)
{
    for (bool missing : { false, true }) {
        SCOPED_TRACE(missing);
        useCities(true);
        if (missing)
            fs::remove(cityFolder / "City.db");
        auto me = member(2, "江苏省-南京市");
        auto page = openForm();
        ASSERT_TRUE(page);
        tapRow(*page, "所在省市");
        EXPECT_EQ(page->cityPicker()->numberOfRowsInComponent(0), 0);
        tapDone(*page);
        EXPECT_FALSE(panelShows(*page));
        EXPECT_EQ(detail(*page, "所在省市"), "江苏省-南京市");
        EXPECT_EQ(me->city(), "江苏省-南京市");
        // The location was not stored by the wheels: opening the form takes it from the account's
        // city when the settings have none.
        EXPECT_EQ(defaults().stringForKey(Page::kLocationKey), "江苏省-南京市");
        nav->popToRootViewController(false);
        settle();
        context().deleteObject(me);
        defaults().removeObjectForKey(Page::kLocationKey);
    }
}

// Both ends of the ranges are allowed: 2 and 14 pass where 1 and 15 fail, and 15 and 45 pass where
// 14 and 46 fail. An empty field is refused like a number out of range.
TEST_F(ZAVOPersonalDataViewControllerTest, TheDayCountsAreCheckedAndStoredAtOnce)
{
    struct Case {
        const char* row;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        { "月经天数", "1", false }, { "月经天数", "2", true }, { "月经天数", "14", true }, { "月经天数", "15", false },
        { "月经天数", "", false }, { "月经周期", "14", false }, { "月经周期", "15", true }, { "月经周期", "45", true },
        { "月经周期", "46", false }, { "月经周期", "", false },
    };
    member(1);
    defaults().setInteger(Stage::kMensesDaysKey, 5);
    defaults().setInteger(Stage::kMensesPeriodDaysKey, 30);
    auto page = openForm();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.typed);
        const bool period = std::string(c.row) == "月经周期";
        const char* key = period ? Stage::kMensesPeriodDaysKey : Stage::kMensesDaysKey;
        // Read again for each case, since an accepted number becomes the start of the next: after
        // 14 is taken, the refused 15 must leave 14 behind, not the 5 the test began with.
        int64_t stored = defaults().integerForKey(key);
        std::string shown = detail(*page, c.row);
        tapRow(*page, c.row);
        auto ask = alertOf(*page);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->alertTitle(), std::optional<std::string>(period ? "请输入您的月经周期天数" : "请输入您的月经经期天数"));
        EXPECT_EQ(ask->message(), std::optional<std::string>(period ? "15~45天" : "2~14天"));
        EXPECT_EQ(ask->textFields().front()->text(), std::to_string(stored));
        EXPECT_EQ(ask->textFields().front()->keyboardType(), ui::KeyboardType::NumberPad);
        typeIntoAlert(*page, c.typed);
        tapAlertAction(*ask, "确定");
        if (c.accepted) {
            EXPECT_FALSE(alertOf(*page));
            EXPECT_EQ(detail(*page, c.row), std::string(c.typed) + "天");
            EXPECT_EQ(defaults().integerForKey(key), std::stoll(c.typed));
        } else {
            auto refusal = alertOf(*page);
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->alertTitle(),
                std::optional<std::string>(period ? "输入天数必须在15~45天范围内" : "输入天数必须在2~14天范围内"));
            // The refusal is an alert of its own and has to be closed before the next row can be
            // tapped.
            tapAlertAction(*refusal, "确定");
            EXPECT_EQ(detail(*page, c.row), shown);
            EXPECT_EQ(defaults().integerForKey(key), stored);
        }
    }
    // At most two digits, nothing but digits; a return passes.
    tapRow(*page, "月经天数");
    // Typed one character at a time, each is judged alone: 1 is taken, a is no digit, 2 is taken,
    // and 3 would be a third digit. What remains is 12.
    typeIntoAlert(*page, "1a23");
    auto ask = alertOf(*page);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->textFields().front()->text(), "12");
    // Asked at the end of a full field, where another digit would be refused; the return key must
    // still get through.
    EXPECT_TRUE(ZAVODayCountAlert::acceptsChange("12", { 2, 0 }, "\n"));
    tapAlertAction(*ask, "取消");

    // Leaving keeps the lengths as the rows' digits.
    goBack(*page);
    // The raw objects are compared to show the kind: after leaving, the lengths are text without
    // 天. The life-stage readers must give the same numbers from that text, which the two lines
    // after these check. The cancelled 12 has left nothing.
    EXPECT_EQ(defaults().objectForKey(Stage::kMensesDaysKey), Json("14"));
    EXPECT_EQ(defaults().objectForKey(Stage::kMensesPeriodDaysKey), Json("45"));
    EXPECT_EQ(Stage::mensesDays(), 14);
    EXPECT_EQ(Stage::mensesPeriodDays(), 45);
}

// One scenario over the three roads out. Whichever she takes, the rows are stored, the
// memory-cache entry is dropped and exactly one profile is sent.
TEST_F(ZAVOPersonalDataViewControllerTest, EveryWayOutStoresTheRowsAndSendsTheProfileOnce)
{
    enum class Road { Back, Swipe, Finish };
    for (Road road : { Road::Back, Road::Swipe, Road::Finish }) {
        SCOPED_TRACE(int(road));
        // The request count is checked per road, so the requests of the road before must not be
        // counted.
        server.clearRequests();
        auto me = member(1, "江苏省-南京市");
        me->setNickname("小雨妈妈");
        // Put there so that its removal on leaving can be seen.
        platform::MemoryCache::shared().set("100231", Json { { "uid", 100231 } });
        defaults().setString(Stage::kLastMensesDateKey, "2026年05月20日");
        auto page = openForm(road == Road::Finish);
        ASSERT_TRUE(page);
        // Preparing, then pregnant with a due date picked: the first-setup
        // form too stores it.
        tapRow(*page, "状态");
        choose(*page, "怀孕中");
        tapRow(*page, "预产期");
        // Confirms the date wheel without turning it, which picks the earliest due date, tomorrow.
        tapDone(*page);
        EXPECT_EQ(detail(*page, "预产期"), "2026年06月02日");
        switch (road) {
        case Road::Back:
            goBack(*page);
            break;
        case Road::Swipe:
            // Starts 5 points from the left edge and runs well across the page, so it is taken as
            // the back swipe and completes instead of springing back.
            window->drag({ 5, 300 }, { 250, 300 }, 8, 0.3);
            settle();
            break;
        case Road::Finish:
            tapView(*page->finishButton());
            // Home once the service took the profile.
            ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 1 && delivered(); }));
            settle();
            break;
        }
        EXPECT_EQ(nav->topViewController(), home);
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        EXPECT_EQ(server.requestCount(kProfilePath), 1u);
        auto sent = lastProfile();
        EXPECT_EQ(sent["nickname"], "小雨妈妈");
        EXPECT_EQ(sent["gender"], "2");
        EXPECT_EQ(sent["babyBirthday"], "2026-06-02");
        EXPECT_EQ(sent["babyGender"], "0");
        EXPECT_EQ(sent["city"], "江苏省-南京市");
        EXPECT_EQ(Stage::statusType(), 2);
        EXPECT_EQ(Stage::mensesDays(), 7);
        EXPECT_EQ(Stage::mensesPeriodDays(), 28);
        EXPECT_EQ(defaults().stringForKey(Stage::kBabyBirthdayKey), "2026年06月02日");
        // 280 days before 2 June 2026. It replaces the 20 May stored at the start, so the last
        // period follows the due date once she is pregnant.
        EXPECT_EQ(defaults().stringForKey(Stage::kLastMensesDateKey), "2025年08月26日");
        EXPECT_EQ(defaults().stringForKey(Page::kLocationKey), "江苏省-南京市") << "the account's city is kept";
        EXPECT_FALSE(platform::MemoryCache::shared().get("100231"));
        // Drops the test's own hold on the page and settles, so that a second send while the page
        // goes away would be counted below.
        page.reset();
        settle();
        EXPECT_EQ(server.requestCount(kProfilePath), 1u) << "once";
        context().deleteObject(me);
        for (const char* key : { Stage::kLastMensesDateKey, Stage::kBabyBirthdayKey, Page::kLocationKey })
            defaults().removeObjectForKey(key);
    }
}

// The city board takes the city part of the place, and the same-age board the stage or the baby's
// month.
TEST_F(ZAVOPersonalDataViewControllerTest, LeavingRenamesTheLocalBoards)
{
    struct Case {
        const char* city;
        int64_t stage;
        std::optional<platform::Date> birthday;
        const char* cityBoard;
        const char* ageBoard;
    };
    // 浙江省-杭州市-西湖区 gives its second part, a place of one part gives itself, and an empty one gives
    // 杭州市. The month is written with a two-digit year and no leading zero, so March 2025 becomes
    // 25年3月同龄.
    const Case cases[] = {
        { "浙江省-杭州市-西湖区", 1, std::nullopt, "杭州市同城", "备孕圈" },
        { "江苏省-南京市", 2, at(2026, 9, 1), "南京市同城", "26年9月同龄" },
        { "上海市", 3, at(2025, 3, 5), "上海市同城", "25年3月同龄" },
        { "", 2, std::nullopt, "杭州市同城", "同龄圈" }, // no birthday keeps the name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.city);
        cacheLocalBoards();
        auto me = member(c.stage, c.city);
        me->setBabyBirthday(c.birthday);
        auto page = openForm();
        ASSERT_TRUE(page);
        goBack(*page);
        EXPECT_EQ(boardName(Board::kCityBoard), c.cityBoard);
        EXPECT_EQ(boardName(Board::kSameAgeBoard), c.ageBoard);
        // The next case puts in its own pair; with the renamed ones still there, two boards would
        // share each id and the lookup could read the old one.
        for (auto& board : context().fetch<Board>())
            context().deleteObject(board);
        context().deleteObject(me);
        defaults().removeObjectForKey(Page::kLocationKey);
    }
}

// The nickname goes to the service at once, while the identity changes the account and the row and
// waits for the next profile to be sent.
TEST_F(ZAVOPersonalDataViewControllerTest, TheNicknameAndIdentityEditors)
{
    auto me = member(2);
    auto page = openForm();
    ASSERT_TRUE(page);
    tapRow(*page, "昵称");
    auto ask = alertOf(*page);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->message(), std::optional<std::string>("请输入您的昵称"));
    auto field = ask->textFields().front();
    EXPECT_EQ(field->text(), "小雨妈妈");
    // A plain pointer into the alert's actions, good while ask holds that alert. The same action
    // is looked at again after each edit, to see it switch between disabled and enabled.
    const ui::AlertAction* ok = nullptr;
    for (const auto& action : ask->actions())
        if (action->title() == "确定")
            ok = action.get();
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->isEnabled());
    replaceText(*field, "");
    EXPECT_FALSE(ok->isEnabled()) << "an empty name cannot be confirmed";
    // The leading space is deliberate: the name must reach the service and the row without being
    // trimmed.
    type(*field, " 新名字");
    EXPECT_TRUE(ok->isEnabled());
    tapAlertAction(*ask, "确定");
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 1 && delivered(); }));
    EXPECT_EQ(lastProfile()["nickname"], " 新名字") << "as typed";
    EXPECT_EQ(detail(*page, "昵称"), " 新名字");

    // A longer name than the row showed is laid out whole, not cut.
    tapRow(*page, "昵称");
    ask = alertOf(*page);
    ASSERT_TRUE(ask);
    replaceText(*ask->textFields().front(), "小雨妈妈和双胞胎");
    tapAlertAction(*ask, "确定");
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 2 && delivered(); }));
    EXPECT_EQ(detail(*page, "昵称"), "小雨妈妈和双胞胎");
    for (auto& c : cells(*page))
        if (c->textLabel().text() == "昵称") {
            // Compares the label's width with what its text needs, allowing half a point. The row
            // was laid out for a shorter name before, so a width that was not renewed would cut
            // the new one.
            auto& shown = c->detailTextLabel();
            EXPECT_GE(shown.width() + 0.5, shown.sizeThatFits({ 0, 0 }).width);
        }

    tapRow(*page, "身份");
    auto sheet = alertOf(*page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("身份"));
    choose(*page, "爸爸");
    EXPECT_EQ(me->gender(), 1);
    EXPECT_EQ(detail(*page, "身份"), "爸爸");
    // The two renames were sent at once; the identity goes with the next upload.
    EXPECT_EQ(server.requestCount(kProfilePath), 2u) << "sent with the next upload";
}

// Sign-up's 个人设置 with a name the service refuses (63 bytes, over its 60):
// she is told the service's message, her row keeps the name she gave (and
// the editor starts from it), 我 keeps the saved one, and 开始使用 does not
// take her home. A name the service takes then goes out, and home she goes.
TEST_F(ZAVOPersonalDataViewControllerTest, ANameTheServiceRefusesIsToldAndKeptOnTheForm)
{
    auto me = newcomerOfTheSamples();
    const std::string tooLong = "双胞胎妈妈双胞胎妈妈双胞胎妈妈双胞胎妈妈呀";
    // The service counts bytes, and so does size(): 21 characters of three bytes each make 63.
    ASSERT_EQ(tooLong.size(), 63u);
    auto page = openForm(true);
    ASSERT_TRUE(page);
    // Also checks what the editor starts from, which tells the name in her row apart from the name
    // on the account once the two differ.
    auto rename = [&](const std::string& name, const std::string& shownInTheEditor) {
        tapRow(*page, "昵称");
        auto ask = alertOf(*page);
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->textFields().front()->text(), shownInTheEditor);
        replaceText(*ask->textFields().front(), name);
        settle(0.5);
        tapAlertAction(*ask, "确定");
    };
    // Waits for the request, its answer and a message. A message left from an earlier step would
    // satisfy the last condition too early, so the HUD is dismissed before each new wait.
    auto told = [&](size_t sent) {
        return waitSettling([&] { return server.requestCount(kProfilePath) == sent && delivered() && !hudText().empty(); });
    };

    rename(tooLong, "新手妈妈230876");
    ASSERT_TRUE(told(1));
    EXPECT_EQ(lastProfile()["nickname"], tooLong);
    EXPECT_EQ(hudText(), "参数错误") << "the service's message";
    EXPECT_EQ(detail(*page, "昵称"), tooLong);
    EXPECT_EQ(me->nickname(), "新手妈妈230876") << "我 keeps the name the service holds";

    ui::HUD::dismiss();
    tapView(*page->finishButton());
    // No settling between the two taps: the second must arrive while the first send is still under
    // way.
    tapView(*page->finishButton()); // her second tap while it is sent
    ASSERT_TRUE(told(2));
    EXPECT_EQ(server.requestCount(kProfilePath), 2u) << "one send for her double tap";
    EXPECT_EQ(hudText(), "参数错误");
    EXPECT_EQ(nav->topViewController(), page) << "not taken home";
    EXPECT_EQ(detail(*page, "昵称"), tooLong);
    EXPECT_EQ(me->nickname(), "新手妈妈230876");

    ui::HUD::dismiss();
    settle();
    // The editor must open with the refused name, not with the one the account holds.
    rename("双胞胎妈妈", tooLong);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 3 && delivered(); }));
    EXPECT_EQ(me->nickname(), "双胞胎妈妈");
    tapView(*page->finishButton());
    // The fourth request: the two refusals and the accepted rename came before. Finishing sends
    // the profile again even though the name has just been saved, and goes home on this answer.
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 4 && delivered(); }));
    settle();
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_EQ(lastProfile()["nickname"], "双胞胎妈妈");
    EXPECT_EQ(me->nickname(), "双胞胎妈妈");
}

// A name the service refuses is never what the store keeps: leaving the
// form sends it again and the store is written as it goes, but an app
// ended then (as a phone ends apps) starts with the name the service holds.
TEST_F(ZAVOPersonalDataViewControllerTest, ARefusedNameIsNotWhatTheStoreKeeps)
{
    auto me = newcomerOfTheSamples();
    // Writes the service's name to the store first, so there is a good value on disk that the
    // refused one could overwrite.
    context().save();
    auto page = openForm();
    ASSERT_TRUE(page);
    tapRow(*page, "昵称");
    auto ask = alertOf(*page);
    ASSERT_TRUE(ask);
    replaceText(*ask->textFields().front(), "双胞胎妈妈双胞胎妈妈双胞胎妈妈双胞胎妈妈呀");
    settle(0.5);
    tapAlertAction(*ask, "确定");
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 1 && delivered(); }));
    ui::HUD::dismiss();

    // Leaving sends the name in her row once more, and it is refused again; this makes the second
    // request.
    goBack(*page);
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kProfilePath) == 2 && delivered(); }));
    EXPECT_EQ(me->nickname(), "新手妈妈230876");
    // Opens the store file in a second context, as a newly started app would. Reading through the
    // first one would show the objects in memory and prove nothing about the file.
    auto stored = platform::store::Context::open(context().storePath());
    auto kept = stored->findFirst<Account>([](const Account& account) { return account.uid() == 100231; });
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->nickname(), "新手妈妈230876") << "the store keeps the name the service holds";
}

// With no gender chosen yet the row shows 女宝宝. After the choice both the account and the settings
// hold 1 while the page is still open, so nothing depends on leaving it.
TEST_F(ZAVOPersonalDataViewControllerTest, TheBabysGenderIsStoredAtOnce)
{
    auto me = member(3);
    auto page = openForm();
    ASSERT_TRUE(page);
    EXPECT_EQ(detail(*page, "宝宝性别"), "女宝宝");
    tapRow(*page, "宝宝性别");
    auto sheet = alertOf(*page);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("请选择宝宝性别"));
    choose(*page, "男宝宝");
    EXPECT_EQ(detail(*page, "宝宝性别"), "男宝宝");
    EXPECT_EQ(me->babyGender(), 1);
    EXPECT_EQ(Stage::babyGender(), 1);
}

TEST_F(ZAVOPersonalDataViewControllerTest, ALibraryPhotoBecomesTheRoundAvatar)
{
    auto me = member(2);
    // The refusal comes first, while the placeholder is still shown: the picture must then stay
    // the same object. The success after it must replace that object.
    const std::pair<devservice::Reply, bool> cases[] = {
        { entitytest::serviceError(-1002), false },
        { entitytest::ok("http://127.0.0.1:1/avatar9.jpg"), true },
    };
    auto page = openForm();
    ASSERT_TRUE(page);
    // The placeholder first.
    cell(*page, 0);
    // The placeholder arrives some time after the cell. Without this wait the first comparison
    // could start from no picture at all.
    ASSERT_TRUE(waitSettling([&] { return page->headerView()->image() != nullptr; }));
    for (const auto& [reply, succeeds] : cases) {
        SCOPED_TRACE(succeeds);
        server.clearRequests();
        server.route("POST", kAvatarPath, reply);
        // Holds the answer back, so that the upload stays under way while the message and the
        // request are examined. releaseAll() below lets it through.
        server.hold("POST", kAvatarPath);
        auto old = page->headerView()->image();
        tapRow(*page, "头像");
        auto library = std::dynamic_pointer_cast<ui::ImagePickerController>(window->rootViewController()->presentedViewController());
        ASSERT_TRUE(library);
        settle();
        auto thumbnail = library->pickerView()->thumbnailAt(0);
        ASSERT_TRUE(thumbnail) << "the sample library holds photos";
        tapView(*thumbnail);
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kAvatarPath) == 1; }));
        EXPECT_EQ(hudText(), "上传中");
        auto upload = server.lastRequest(kAvatarPath);
        ASSERT_TRUE(upload);
        // Points into the parts of upload, which stays alive to the end of the loop pass. The
        // remaining parts are gathered by name as plain fields.
        const devservice::Part* file = nullptr;
        std::map<std::string, std::string> fields;
        for (const auto& part : upload->parts) {
            if (part.name == "newFile")
                file = &part;
            else
                fields[part.name] = part.content;
        }
        ASSERT_TRUE(file);
        EXPECT_EQ(file->filename, "avatar.jpg");
        // The sent bytes are decoded again to check the picture itself: whatever the shape of the
        // library's photo, it goes out as a square of 240 pixels.
        auto sent = ui::Image::imageWithData(file->content);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixelWidth(), 240);
        EXPECT_EQ(sent->pixelHeight(), 240);
        EXPECT_EQ(fields["uid"], "100231");
        EXPECT_FALSE(fields["token"].empty());
        server.releaseAll();
        ASSERT_TRUE(waitSettling([&] { return delivered(); }));
        settle();
        if (succeeds) {
            ASSERT_TRUE(page->headerView()->image());
            EXPECT_NE(page->headerView()->image(), old);
            EXPECT_EQ(page->headerView()->image()->pixelWidth(), 240);
            EXPECT_EQ(me->profileImage(), "http://127.0.0.1:1/avatar9.jpg");
        } else {
            EXPECT_EQ(page->headerView()->image(), old);
            EXPECT_EQ(hudText(), "用户不存在");
        }
        // Clears the refusal's message, so the next pass reads its own.
        ui::HUD::dismiss();
        settle();
    }
}

// Compares the form and both panels with stored pictures. The pinned clock and the fixed dates
// keep the drawn days the same from run to run.
TEST_F(ZAVOPersonalDataViewControllerTest, TheFormAndItsPanelsAreDrawn)
{
    auto me = member(2, "浙江省-杭州市-西湖区");
    // The day is set in two places because two parts read it: the date wheel opens at the
    // account's birthday, while the row shows the text from the settings.
    me->setBabyBirthday(at(2026, 9, 1));
    defaults().setString(Stage::kBabyBirthdayKey, "2026年09月01日");
    auto page = openForm();
    ASSERT_TRUE(page);
    expectScreenshot("personal-data-pregnant");
    tapRow(*page, "预产期");
    expectScreenshot("personal-data-date-panel");
    tapCancel(*page);
    tapRow(*page, "所在省市");
    expectScreenshot("personal-data-region-panel");
    tapCancel(*page);
}

} // namespace
