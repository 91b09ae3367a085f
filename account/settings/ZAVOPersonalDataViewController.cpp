/*
 * Shows and edits a user's own data, from avatar, name and role to stage, dates, lengths, baby's
 * gender and place, as a table whose rows depend on the stored stage. An edit is put in m_details
 * under its row title, and detailForTitle lets that text win over the stored value, so the rows
 * and the final save read the same thing. Choices come from sheets, alerts or one shared bottom
 * panel holding a date wheel or three region wheels. On the way out, leave writes the shown stage
 * data to the settings, renames the local boards, sends the account and tells other pages if the
 * stage data changed. As a setup form the page has a finish button instead, and closes through it
 * once the service has accepted the account.
 */
#include "account/settings/ZAVOPersonalDataViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UIImageViewZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVODayCountAlert.h"
#include "frame/widgets/ZAVORegionWheels.h"
#include "frame/widgets/ZAVOTextEntryAlert.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Board.h"

using Settings = ZAVOLifeStageSettings;

namespace {

// In the order of the stage numbers: stageText reads entry stage - 1, and the selectMotherStatusIs
// methods compare the shown text with entries 0, 1 and 2 to learn which stage the rows still
// belong to.
constexpr const char* kStageTexts[] = { "备孕中", "怀孕中", "已有宝宝" };
// These titles are more than labels. They are the keys of m_details, and detailForTitle,
// didSelectRowAtIndexPath and donePicker branch on them, so no two rows of one stage may share a
// title.
constexpr const char* kLastMensesTitle = "末次月经第一天";
constexpr const char* kMensesDaysTitle = "月经天数";
constexpr const char* kMensesPeriodTitle = "月经周期";
constexpr const char* kDueDateTitle = "预产期";
constexpr const char* kBabyGenderTitle = "宝宝性别";
constexpr const char* kBirthdayTitle = "宝宝生日";
constexpr const char* kPlaceTitle = "所在省市";
constexpr const char* kSettingsTitle = "系统设置";
// The stage numbers as Settings stores them. They must stay consecutive: the stage sheet loops
// from the first to the last, and stageText checks its range by these two ends.
constexpr int64_t kPreparing = 1;
constexpr int64_t kPregnant = 2;
constexpr int64_t kHasBaby = 3;

ui::Size screenSize() { return ui::Screen::main().bounds().size; }
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
platform::TimeZone zone() { return platform::TimeZone::defaultZone(); }

// The start of today in the default time zone, moved by whole days: today(1) is the start of
// tomorrow, today(-50) the start of the day fifty days back. Calendar days are added rather than
// seconds, since a day with a clock change does not last 24 hours.
platform::Date today(int days = 0)
{
    platform::Calendar calendar(zone());
    return calendar.dateByAddingDays(calendar.startOfDay(platform::Date::now()), days);
}

platform::Date daysAfter(platform::Date day, int days) { return platform::Calendar(zone()).dateByAddingDays(day, days); }

std::string dayText(platform::Date day) { return Settings::dayText(day, zone()); }

// The reverse of dayText, in the same time zone. setStatusInfo reads the dates back from the rows'
// texts, so both directions must agree on format and zone; a text that is not a day gives nullopt.
std::optional<platform::Date> dayOf(const std::string& text) { return Settings::dayFromText(text, zone()); }

// A stored day key as the page shows it: the text as stored (also one that
// does not read as a day), else a day stored as a date value.
std::string storedDayText(const char* key)
{
    if (auto text = defaults().optionalStringForKey(key))
        return *text;
    // The key is compared as text, not by pointer. A key other than the birthday's is taken for
    // the last period's, so a third date key would need its own case here.
    auto day = std::string(key) == Settings::kBabyBirthdayKey ? Settings::babyBirthday() : Settings::lastMensesDate();
    return day ? dayText(*day) : std::string();
}

std::string stageText(int64_t stage)
{
    // A stage outside 1 to 3 has no text. The empty result matters: the selectMotherStatusIs
    // methods read it as no stage rows showing.
    return stage >= kPreparing && stage <= kHasBaby ? kStageTexts[stage - 1] : "";
}

// A length row's text ("7天") without its last character; empty when what
// is left is not a number of digits.
std::string lengthDigits(const std::string& text)
{
    const std::string unit = "天";
    // The unit is several bytes long in UTF-8, so it is compared and cut by its byte size. A text
    // that is just the unit, or has another ending, gives an empty result.
    if (text.size() <= unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0)
        return {};
    std::string digits = text.substr(0, text.size() - unit.size());
    // A length of zero is refused too: "7天" gives "7", while "0天" gives an empty string and so
    // leaves the stored length alone in setStatusInfo.
    return ZAVODayCountAlert::numberOf(digits) > 0 ? digits : std::string();
}

ui::IndexPath row(int64_t r) { return ui::IndexPath::forRow(r, 0); }

// What names her day: the stage and the days and lengths it counts from.
std::string stageState()
{
    auto day = [](std::optional<platform::Date> date) { return date ? dayText(*date) : std::string(); };
    // The parts are compared as one string on leaving, so a missing day must still keep its place:
    // stage 1 with no days and lengths 7 and 28 gives "1|||7|28".
    return std::to_string(Settings::statusType()) + "|" + day(Settings::lastMensesDate()) + "|" + day(Settings::babyBirthday())
        + "|" + std::to_string(Settings::mensesDays()) + "|" + std::to_string(Settings::mensesPeriodDays());
}

} // namespace

ZAVOPersonalDataViewController::ZAVOPersonalDataViewController() = default;

ZAVOPersonalDataViewController::~ZAVOPersonalDataViewController()
{
    // Read the member, not pickerBackView(): the getter would build a panel, and take a weak
    // pointer to a page that is already going away.
    if (m_pickerBackView)
        m_pickerBackView->removeFromSuperview();
}

// Needs the page to be held by a shared_ptr already, so neither this nor the getters that call it
// (the table and the region wheels) can run from the constructor.
std::shared_ptr<ZAVOPersonalDataViewController> ZAVOPersonalDataViewController::self()
{
    return std::static_pointer_cast<ZAVOPersonalDataViewController>(shared_from_this());
}

// --- opening ----------------------------------------------------------------------------

void ZAVOPersonalDataViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // Taken before she can edit anything; leave compares it with the state at the end to decide
    // whether the other pages must be told.
    m_stageWhenOpened = stageState();

    // The flag is read as the view loads, so it has to be set before that; setting it later would
    // hide the back button and drop the settings section without adding a finish button.
    if (m_shouldShowFinishButton) {
        const double width = screenSize().width;
        auto footer = ui::View::make<ui::View>(ui::Rect { 0, 0, width, 74 });
        m_finishButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // The button fills the lower 44 of the footer's 74 points, leaving 30 above it, and takes
        // 90% of the width: on a 320 point screen it starts at 16 and is 288 wide.
        m_finishButton->setFrame({ width * 0.05, 74 - 44, width * 0.9, 44 });
        m_finishButton->setBackgroundImage(ui::Image::imageNamed("登录按钮背景"));
        m_finishButton->setTitle(kFinishTitle);
        m_finishButton->setTitleColor(ui::Color::whiteColor());
        m_finishButton->titleLabel()->setFont(ui::Font::systemFontOfSize(20));
        // The page owns the button and the button owns its action, so a strong pointer here would
        // make a cycle and the page would not be freed.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_finishButton->addAction([weak](ui::Control&) {
            if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
                page->finishSetup();
        }, ui::ControlEvent::TouchUpInside);
        footer->addSubview(m_finishButton);
        settingTableView()->setTableFooterView(footer);
    }

    // The stored place wins; without one the account keeps its own city,
    // which then becomes the stored place (an empty place would make the
    // next upload send the made-up default over the user's city).
    auto me = Account::me();
    // When both the stored place and the account's city are empty, m_addressString stays empty and
    // nothing is written, here or in setStatusInfo.
    std::string location = defaults().stringForKey(kLocationKey);
    if (location.empty() && me)
        location = me->city();
    m_addressString = location;
    if (!location.empty()) {
        if (me)
            me->setCity(location);
        defaults().setString(kLocationKey, location);
        defaults().synchronize();
    }
    // 0 counts as not set. It becomes 2, which is what the role row shows for it anyway (妈妈), so
    // the account sent later agrees with the row.
    if (me && me->gender() == 0)
        me->setGender(2);

    view()->addSubview(settingTableView());
}

void ZAVOPersonalDataViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // The setup form offers no back button, so the way on is the finish button, which waits for
    // the service. Hidden again at each appearance.
    if (m_shouldShowFinishButton && titleView() && titleView()->leftButton())
        titleView()->leftButton()->setHidden(true);
}

// Also runs when another page merely covers this one, such as the settings page. That is not
// leaving: the edits stay in m_details and nothing is sent until the page is really popped.
void ZAVOPersonalDataViewController::viewDidDisappear(bool animated)
{
    ZAVOBaseViewController::viewDidDisappear(animated);
    // The back button and the back swipe both pop the page.
    if (isMovingFromParentViewController())
        leave();
}

// Built on first use. In setup mode viewDidLoad asks for it early, to hang the footer on it, and
// adds it to the view later.
const std::shared_ptr<ui::TableView>& ZAVOPersonalDataViewController::settingTableView()
{
    if (!m_settingTableView) {
        double top = titleView() ? titleView()->bottom() : 64;
        m_settingTableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, screenSize().width, screenSize().height - 64 },
            ui::TableViewStyle::Plain);
        m_settingTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_settingTableView->setBackgroundColor(ui::Color::white(244 / 255.0));
        auto page = self();
        // The aliasing form of shared_ptr: it shares ownership with the page but points at the
        // page's data source base. Building a fresh shared_ptr from this alone would create a
        // second owner and free the page twice.
        m_settingTableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(page, this));
        m_settingTableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(page, this));
    }
    return m_settingTableView;
}

const std::shared_ptr<ui::ImageView>& ZAVOPersonalDataViewController::headerView()
{
    if (!m_headerView)
        m_headerView = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 44, 44 });
    return m_headerView;
}

// --- rows ---------------------------------------------------------------------------------

std::vector<std::string> ZAVOPersonalDataViewController::rowTitles(int64_t statusType)
{
    // The first four rows are the same in the three stages, which lets didSelectRowAtIndexPath
    // handle them by index. The counts are 8, 6 and 7, and changeStageRows inserts and deletes
    // exactly the difference, so a row added here needs its steps changed there. An unknown stage
    // leaves just the avatar row.
    switch (statusType) {
    case kPreparing:
        return { "头像", "昵称", "身份", "状态", kLastMensesTitle, kMensesDaysTitle, kMensesPeriodTitle, kPlaceTitle };
    case kPregnant:
        return { "头像", "昵称", "身份", "状态", kDueDateTitle, kPlaceTitle };
    case kHasBaby:
        return { "头像", "昵称", "身份", "状态", kBabyGenderTitle, kBirthdayTitle, kPlaceTitle };
    default:
        return { "头像" };
    }
}

std::string ZAVOPersonalDataViewController::detailForTitle(const std::string& title)
{
    // Edits made on this page come first, even when the stored value has changed since. Code that
    // wants the stored value shown again must erase the entry, as showSetGenderSheet does.
    if (auto edited = m_details.find(title); edited != m_details.end())
        return edited->second;
    auto me = Account::me();
    if (title == "昵称") {
        if (!me)
            return {};
        // A nameless account goes by its number, and sends it as its name.
        if (me->nickname().empty())
            me->setNickname(std::to_string(me->uid()));
        return me->nickname();
    }
    if (title == "身份")
        return me && me->gender() == 1 ? "爸爸" : "妈妈";
    if (title == "状态")
        return stageText(Settings::statusType());
    if (title == kLastMensesTitle)
        return storedDayText(Settings::kLastMensesDateKey);
    if (title == kMensesDaysTitle) {
        // A stored 0 means no length was set and shows as "7天". setStatusInfo reads that text
        // back, so leaving in the first stage stores the 7 for good.
        int64_t days = Settings::mensesDays();
        return std::to_string(days == 0 ? 7 : days) + "天";
    }
    if (title == kMensesPeriodTitle) {
        // As above with its own default: a stored 0 shows, and is later saved, as "28天".
        int64_t days = Settings::mensesPeriodDays();
        return std::to_string(days == 0 ? 28 : days) + "天";
    }
    // The due date and the birthday share one stored key; which of the two it means depends on the
    // stage.
    if (title == kDueDateTitle)
        return storedDayText(Settings::kBabyBirthdayKey);
    if (title == kBabyGenderTitle)
        return Settings::babyGender() == 1 ? "男宝宝" : "女宝宝";
    if (title == kBirthdayTitle) {
        // The account's birthday goes before the one in the settings. It is turned into a calendar
        // day first, so that the text names the right day.
        if (me && me->babyBirthday())
            return dayText(Settings::calendarDayOf(*me->babyBirthday()));
        return storedDayText(Settings::kBabyBirthdayKey);
    }
    if (title == kPlaceTitle)
        return m_addressString;
    return {};
}

// Changes what the page shows, not what is stored: callers store the value themselves or leave it
// to setStatusInfo. The text is kept first, so a row without a cell just now shows it when its
// cell is next made.
void ZAVOPersonalDataViewController::setDetail(const std::string& title, const std::string& text)
{
    m_details[title] = text;
    auto titles = rowTitles(Settings::statusType());
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title)
            if (auto cell = settingTableView()->cellForRowAtIndexPath(row(int64_t(i)))) {
                // The detail's width was set for the old text: lay the row
                // out again so a longer text is not cut.
                cell->detailTextLabel().setText(text);
                cell->setNeedsLayout();
                cell->layoutIfNeeded();
            }
}

std::string ZAVOPersonalDataViewController::selectedTitle() const
{
    // Empty until a row was tapped. donePicker branches on this title, so the tapped row decides
    // what the panel's choice is used for.
    return m_selectedcell ? m_selectedcell->textLabel().text() : std::string();
}

int64_t ZAVOPersonalDataViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // The second section is the single row that opens the system settings; the setup form goes
    // without it.
    return m_shouldShowFinishButton ? 1 : 2;
}

int64_t ZAVOPersonalDataViewController::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    // The stored stage decides the count. Once the stage is stored, the table must be told of its
    // new rows before it asks again.
    return section == 0 ? int64_t(rowTitles(Settings::statusType()).size()) : 1;
}

double ZAVOPersonalDataViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // The avatar row is 66 high, and cellForRowAtIndexPath centres the avatar at 33; change both
    // together.
    return indexPath.section == 0 && indexPath.row == 0 ? 66 : 50;
}

double ZAVOPersonalDataViewController::heightForHeaderInSection(ui::TableView&, int64_t section)
{
    return section == 1 ? 10 : 0;
}

std::shared_ptr<ui::TableViewCell> ZAVOPersonalDataViewController::cellForRowAtIndexPath(ui::TableView& table,
    const ui::IndexPath& indexPath)
{
    // A new cell for every row: each row's texts and avatar come afresh.
    auto cell = ui::View::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    auto arrow = ui::View::make<ui::ImageView>();
    arrow->setImage(ui::Image::imageNamed(kArrowImageName));
    arrow->sizeToFit();
    cell->setAccessoryView(arrow);
    auto font = ui::Font::fontWithName("HiraginoSansGB-W3", 16);
    cell->textLabel().setFont(font);
    cell->textLabel().setTextColor(ZAVOColor::purpleGrey());
    cell->detailTextLabel().setFont(font);
    cell->detailTextLabel().setTextColor(ui::Color::black());

    std::string title = kSettingsTitle;
    if (indexPath.section == 0) {
        auto titles = rowTitles(Settings::statusType());
        // An index past the titles gives an empty title, and with it an empty detail, instead of
        // reading outside the list.
        title = indexPath.row >= 0 && size_t(indexPath.row) < titles.size() ? titles[size_t(indexPath.row)] : "";
    }
    cell->textLabel().setText(title);
    cell->detailTextLabel().setText(detailForTitle(title));
    // Showing the row also brings the account in line with it. Any stored value other than 1 shows
    // as 女宝宝, so the account gets 2, and what is sent later is what she saw.
    if (title == kBabyGenderTitle)
        if (auto me = Account::me())
            me->setBabyGender(Settings::babyGender() == 1 ? 1 : 2);
    if (indexPath.section == 0 && indexPath.row == 0) {
        // The avatar lies on the table over its row and scrolls with it.
        auto& avatar = headerView();
        // One avatar view is reused for every new cell of this row. Its right edge stays 35 from
        // the screen's: at 320 wide and 44 across, the centre lies at 320 - 35 - 22 = 263.
        avatar->setCenter({ screenSize().width - 35 - avatar->width() / 2, 33 });
        // A picture uploaded from this page wins over the account's image address, so a reload of
        // the table does not bring the old picture back.
        if (m_uploadedAvatar)
            avatar->setImage(m_uploadedAvatar);
        else if (auto me = Account::me())
            UIImageViewZAVOAdditions::setHeader(avatar, me->profileImage());
        table.addSubview(avatar);
    }
    return cell;
}

void ZAVOPersonalDataViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Must be set before any editor opens: the panel takes its heading from this cell, and
    // donePicker later uses it to tell which row is being edited.
    m_selectedcell = table.cellForRowAtIndexPath(indexPath);
    m_selectedIndexPath = indexPath;
    const std::string title = selectedTitle();
    if (indexPath.section == 1) {
        ZAVOViewControllerTransManage::sharedInstance().goToSettingViewController();
    } else if (indexPath.row == 0) {
        changeHeaderView();
    } else if (indexPath.row == 1) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        changeNameAlertViewWithSuccessBlock([weak](const std::string& nickname) {
            auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock());
            if (!page)
                return;
            page->setDetail("昵称", nickname);
            // The name is sent at once rather than on leaving. setDetail has to come first,
            // because the send picks the new name out of m_details.
            page->clearCacheAndSyncUpdate({}, {});
        });
    } else if (indexPath.row == 2) {
        showSetGenderSheet();
    } else if (indexPath.row == kStatusRow) {
        selectMotherStatus();
    } else if (title == kLastMensesTitle || title == kDueDateTitle || title == kBirthdayTitle) {
        // From here on rows are told apart by title, since the same index holds different rows in
        // different stages: the fifth is the last period, the due date or the baby's gender.
        showDateRowPicker(title);
    } else if (title == kMensesDaysTitle) {
        changeMensesDays();
    } else if (title == kMensesPeriodTitle) {
        changeMensesPeriodDays();
    } else if (title == kBabyGenderTitle) {
        choiceBabyGender();
    } else if (title == kPlaceTitle) {
        popCityPicker();
    }
    table.deselectRowAtIndexPath(indexPath, true);
}

// --- the picker panel ----------------------------------------------------------------------

const std::shared_ptr<ZAVOPickerPanel>& ZAVOPersonalDataViewController::pickerBackView()
{
    // One panel serves the date wheel and the region wheels. It is made once and kept, so its
    // buttons get their actions a single time, and hold the page weakly because the page owns the
    // panel.
    if (!m_pickerBackView) {
        m_pickerBackView = ui::View::make<ZAVOPickerPanel>();
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_pickerBackView->cancelButton()->addAction([weak](ui::Control&) {
            if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
                page->hiddenpickerBackView();
        }, ui::ControlEvent::TouchUpInside);
        m_pickerBackView->doneButton()->addAction([weak](ui::Control&) {
            if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
                page->donePicker();
        }, ui::ControlEvent::TouchUpInside);
    }
    return m_pickerBackView;
}

const std::shared_ptr<ui::DatePicker>& ZAVOPersonalDataViewController::datePicker()
{
    if (!m_datePicker) {
        m_datePicker = ui::View::make<ui::DatePicker>(ZAVOPickerPanel::wheelFrame());
        // Days only. donePicker still cuts the result to the start of the day, as the wheel's date
        // may carry a time.
        m_datePicker->setDatePickerMode(ui::DatePickerMode::Date);
        m_datePicker->setBackgroundColor(ui::Color::whiteColor());
        // The band that marks the chosen line lets the drags through.
        auto band = ui::View::make<ui::View>(ui::Rect { 0, (ZAVOPickerPanel::kWheelHeight - 35) / 2, 320, 35 });
        band->setCenterX(screenSize().width / 2);
        band->setBackgroundColor(ui::Color::rgb(244, 244, 244, 0.2));
        band->setUserInteractionEnabled(false);
        m_datePicker->addSubview(band);
    }
    return m_datePicker;
}

std::vector<sqlService::City> ZAVOPersonalDataViewController::placesUnder(const std::string& code)
{
    // Needs m_service, which cityPicker makes before its first call. A failed query counts as an
    // empty list, so the wheels come up empty instead of failing.
    return m_service->getCityListByProvinceCode(code).value_or(std::vector<sqlService::City> {});
}

const std::shared_ptr<ui::PickerView>& ZAVOPersonalDataViewController::cityPicker()
{
    // The database is opened and the first lists are read when the wheels are first wanted, not
    // when the page opens.
    if (!m_cityPicker) {
        m_service = std::make_unique<sqlService>();
        m_proviceArray = placesUnder("0");
        // Each list holds the places under the first entry of the list before it, matching the
        // wheels, which all start at row 0. An empty list leaves those below it empty too.
        m_cityArray = m_proviceArray.empty() ? std::vector<sqlService::City> {} : placesUnder(m_proviceArray.front().sCode);
        m_regionArray = m_cityArray.empty() ? std::vector<sqlService::City> {} : placesUnder(m_cityArray.front().sCode);
        m_cityPicker = ui::View::make<ui::PickerView>(ZAVOPickerPanel::wheelFrame());
        m_cityPicker->setBackgroundColor(ui::Color::whiteColor());
        m_cityPicker->setShowsSelectionIndicator(true);
        m_cityPicker->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth);
        auto page = self();
        m_cityPicker->setDataSource(std::shared_ptr<ui::PickerViewDataSource>(page, this));
        m_cityPicker->setDelegate(std::shared_ptr<ui::PickerViewDelegate>(page, this));
        m_cityPicker->reloadAllComponents();
        for (int component = 0; component < 3; ++component)
            m_cityPicker->selectRow(0, component, false);
    }
    return m_cityPicker;
}

void ZAVOPersonalDataViewController::popDatePicker()
{
    auto& panel = pickerBackView();
    view()->addSubview(panel);
    auto me = Account::me();
    // Bounds left by the row edited before are taken off first. After the due date row the minimum
    // is tomorrow, and a past birthday would fall outside it.
    datePicker()->setMinimumDate(std::nullopt);
    datePicker()->setMaximumDate(std::nullopt);
    // The account's birthday, or due date, is the starting point; without an account or a date the
    // wheel starts at today.
    datePicker()->setDate(me && me->babyBirthday() ? Settings::calendarDayOf(*me->babyBirthday()) : today());
    panel->showWheel(datePicker());
    panel->setTitle(selectedTitle());
}

void ZAVOPersonalDataViewController::turnWheelsToPlace(const std::string& place)
{
    auto& picker = cityPicker();
    // The lists are handed out by reference and read anew for each wheel. Choosing a province
    // replaces the city list, so a copy taken at the start would search the wrong cities.
    ZAVORegionWheels::turnToPlace(
        place,
        [this](int component) -> const std::vector<sqlService::City>& {
            return component == 0 ? m_proviceArray : component == 1 ? m_cityArray : m_regionArray;
        },
        [this, &picker](int row, int component) {
            picker->selectRow(row, component, false);
            // Turning a wheel from code does not report a choice by itself, so the handler is
            // called here to fill the lists below before the next part of the place is looked up.
            didSelectRow(*picker, row, component);
        });
}

void ZAVOPersonalDataViewController::popCityPicker()
{
    auto& panel = pickerBackView();
    view()->addSubview(panel);
    // The wheels open at the user's own place.
    turnWheelsToPlace(m_addressString);
    panel->showWheel(cityPicker());
    panel->setTitle(selectedTitle());
}

void ZAVOPersonalDataViewController::showDateRowPicker(const std::string& title)
{
    popDatePicker();
    // The bounds follow the row, set after the wheel took its first date.
    auto& picker = datePicker();
    // The last period may have begun today or on one of the 50 days before it.
    if (title == kLastMensesTitle) {
        picker->setMinimumDate(today(-50));
        picker->setMaximumDate(today());
    } else if (title == kDueDateTitle) {
        // A due date lies ahead: from tomorrow to kDaysBeforeDueDate days after tomorrow.
        picker->setMinimumDate(today(1));
        picker->setMaximumDate(today(1 + kDaysBeforeDueDate));
    } else {
        // A birthday has no earliest day, as popDatePicker took the minimum off, but cannot lie in
        // the future.
        picker->setMaximumDate(today());
    }
}

void ZAVOPersonalDataViewController::hiddenpickerBackView()
{
    if (m_pickerBackView)
        m_pickerBackView->removeFromSuperview();
}

// The Done button of both kinds of wheel. The panel goes first, so that each early return below
// leaves it closed.
void ZAVOPersonalDataViewController::donePicker()
{
    hiddenpickerBackView();
    const std::string title = selectedTitle();
    if (title == kPlaceTitle) {
        // Nothing to choose from (no or an empty database): the place stays.
        if (!cityPicker() || m_cityPicker->selectedRowInComponent(0) < 0)
            return;
        // Puts the wheels' choice into m_addressString, which the row, the account and the stored
        // place then take over; it has to run before them.
        changeCity();
        setDetail(title, m_addressString);
        if (auto me = Account::me())
            me->setCity(m_addressString);
        defaults().setString(kLocationKey, m_addressString);
        defaults().synchronize();
        return;
    }
    // A row that does not use the date wheel must not have its text replaced by the wheel's date.
    if (title != kLastMensesTitle && title != kDueDateTitle && title != kBirthdayTitle)
        return;
    platform::Date day = platform::Calendar(zone()).startOfDay(datePicker()->date());
    setDetail(title, dayText(day));
    // Stored right away and done: this date says nothing about a birthday, so the account's stays
    // as it is.
    if (title == kLastMensesTitle) {
        Settings::setLastMensesDate(day);
        return;
    }
    if (auto me = Account::me())
        me->setBabyBirthday(day);
    // Counts back from the due date or birthday to a first day of the last period, the same sum as
    // in setStatusInfo. The birthday in the settings follows there, from the text the row now
    // shows.
    Settings::setLastMensesDate(daysAfter(day, -kDaysBeforeDueDate));
}

// --- region wheels ---------------------------------------------------------------------------

int ZAVOPersonalDataViewController::numberOfComponentsInPickerView(ui::PickerView&) { return 3; }

int ZAVOPersonalDataViewController::numberOfRowsInComponent(ui::PickerView&, int component)
{
    switch (component) {
    case 0:
        return int(m_proviceArray.size());
    case 1:
        return int(m_cityArray.size());
    case 2:
        return int(m_regionArray.size());
    default:
        return 0;
    }
}

namespace {

// Null for a row outside the list, including the negative row of an empty wheel. The pointer goes
// into the list, so it is good only until that list is refilled.
const sqlService::City* placeAt(const std::vector<sqlService::City>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

} // namespace

std::string ZAVOPersonalDataViewController::titleForRow(ui::PickerView&, int row, int component)
{
    const std::vector<sqlService::City>* list = component == 0 ? &m_proviceArray
        : component == 1                                       ? &m_cityArray
        : component == 2                                       ? &m_regionArray
                                                               : nullptr;
    const sqlService::City* place = list ? placeAt(*list, row) : nullptr;
    return place ? place->sName : std::string();
}

// Keeps the three lists in step with the wheels. Each list is refilled before its wheel reloads,
// since the wheel takes its count and titles from it.
void ZAVOPersonalDataViewController::didSelectRow(ui::PickerView& picker, int row, int component)
{
    if (component == 0) {
        auto province = placeAt(m_proviceArray, row);
        m_cityArray = province ? placesUnder(province->sCode) : std::vector<sqlService::City> {};
        picker.reloadComponent(1);
        // The city wheel goes back to its first row below, so the districts must be those of the
        // first city, not of the one chosen before.
        m_regionArray = m_cityArray.empty() ? std::vector<sqlService::City> {} : placesUnder(m_cityArray.front().sCode);
        picker.reloadComponent(2);
        picker.selectRow(0, 1, true);
        if (m_cityArray.size() >= 2)
            picker.selectRow(0, 2, true);
    } else if (component == 1) {
        auto city = placeAt(m_cityArray, row);
        m_regionArray = city ? placesUnder(city->sCode) : std::vector<sqlService::City> {};
        picker.reloadComponent(2);
        // The old row number means nothing in the new district list, so the third wheel goes back
        // to its top.
        if (m_cityArray.size() >= 2)
            picker.selectRow(0, 2, true);
    }
}

// Builds the place as the chosen names joined by "-", for example 广东省, 广州市 and 天河区 as
// "广东省-广州市-天河区". It starts by clearing the old place, so donePicker first makes sure there is a
// province to choose.
void ZAVOPersonalDataViewController::changeCity()
{
    m_addressString.clear();
    auto& picker = cityPicker();
    if (auto province = placeAt(m_proviceArray, picker->selectedRowInComponent(0))) {
        m_proviceString = province->sName;
        m_addressString = province->sName;
    }
    if (auto city = placeAt(m_cityArray, picker->selectedRowInComponent(1))) {
        // A city named like its province is left out, so 北京市, 北京市 and 朝阳区 give "北京市-朝阳区", not the
        // same name twice.
        if (city->sName == m_addressString) {
            m_cityString.clear();
        } else {
            m_cityString = city->sName;
            m_addressString += "-" + city->sName;
        }
    }
    if (auto district = placeAt(m_regionArray, picker->selectedRowInComponent(2))) {
        m_regionString = district->sName;
        m_addressString += "-" + district->sName;
    } else {
        // Some cities have no districts; without this the district of an earlier choice would stay
        // behind.
        m_regionString.clear();
    }
}

// --- the stage rows ----------------------------------------------------------------------------

void ZAVOPersonalDataViewController::selectMotherStatus()
{
    auto sheet = ui::AlertController::alertControllerWithTitle(std::string("请选择妈妈状态"), std::nullopt,
        ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The stage is captured by value, so each action keeps its own number. The page is held weakly
    // and a choice made after it has gone does nothing.
    for (int64_t stage = kPreparing; stage <= kHasBaby; ++stage)
        sheet->addAction(ui::AlertAction::make(stageText(stage), ui::AlertActionStyle::Default, [weak, stage](ui::AlertAction&) {
            if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
                page->chooseStage(stage);
        }));
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void ZAVOPersonalDataViewController::chooseStage(int64_t stage)
{
    // The stage already stored changes nothing: no rows, no birthday, no
    // new first day of the last period.
    const int64_t from = Settings::statusType();
    // The account's birthday is reset further down, so running on for the same stage would wipe a
    // date she had already set.
    if (from == stage)
        return;
    // The row keeps showing the old stage until its rows change.
    m_details["状态"] = detailForTitle("状态");
    // Stored before the rows change, because the table asks rowTitles for the new stage's count
    // while it inserts and deletes. The old stage is still known from the text kept just above.
    Settings::setStatusType(stage);
    if (stage == kPreparing)
        selectMotherStatusIsPrepare();
    else if (stage == kPregnant)
        selectMotherStatusIsDeliver();
    else
        selectMotherStatusIsHaveBaby();
    auto me = Account::me();
    if (!me)
        return;
    // The account's date from the old stage has no meaning in the new one. Preparing has none,
    // pregnancy starts at tomorrow, which is the earliest due date the wheel allows, and a born
    // baby starts at today.
    if (stage == kPreparing)
        me->setBabyBirthday(std::nullopt);
    else
        me->setBabyBirthday(today(stage == kPregnant ? 1 : 0));
}

// Turns the rows of one stage into those of another with the fewest moves. The new stage must be
// stored already. Offsets count from the stage row, so 1 is the row right below it, and the rows
// reloaded are those whose title changes.
void ZAVOPersonalDataViewController::changeStageRows(int64_t from, int64_t to)
{
    auto& table = settingTableView();
    // Replaces the old stage text that chooseStage kept; until here the selectMotherStatusIs
    // methods needed it to find the stage they came from.
    setDetail("状态", stageText(to));
    const auto fade = ui::TableViewRowAnimation::Fade;
    auto rows = [](std::initializer_list<int64_t> offsets) {
        std::vector<ui::IndexPath> out;
        for (int64_t offset : offsets)
            out.push_back(row(kStatusRow + offset));
        return out;
    };
    if (from < kPreparing || from > kHasBaby) {
        // No stage rows were showing (only the avatar): all of them come.
        table->reloadData();
        return;
    }
    switch (to) {
    case kPreparing:
        // From 6 rows to 8: two come in below the stage row, pushing the old due date row to
        // offset 3, and all three are reloaded as last period, days and cycle. The place row just
        // moves down.
        if (from == kPregnant) {
            table->insertRows(rows({ 1, 2 }), fade);
            table->reloadRows(rows({ 1, 2, 3 }), fade);
        } else {
            // From 7 rows to 8: the new one goes in above the place row, and the gender and
            // birthday rows are reloaded as last period and days.
            table->insertRows(rows({ 3 }), fade);
            table->reloadRows(rows({ 3, 1, 2 }), fade);
        }
        break;
    case kPregnant:
        // Two rows go when coming from 8, one when coming from 7, which leaves 6 either way. The
        // row then at offset 1 still has its old title and is reloaded as the due date.
        table->deleteRows(rows(from == kPreparing ? std::initializer_list<int64_t> { 1, 2 } : std::initializer_list<int64_t> { 1 }), fade);
        table->reloadRows(rows({ 1 }), fade);
        break;
    case kHasBaby:
        // From 8 rows the one above the place goes; from 6 one comes in below the stage. Both give
        // 7, with gender and birthday at offsets 1 and 2.
        if (from == kPreparing)
            table->deleteRows(rows({ 3 }), fade);
        else
            table->insertRows(rows({ 1 }), fade);
        table->reloadRows(rows({ 1, 2 }), fade);
        break;
    default:
        table->reloadData();
    }
}

// Works out the old stage from the text still showing, not from the settings, which hold the new
// one by now. The new date is placed in m_details before the rows change, so the fresh row can
// show it; setStatusInfo stores it on leaving.
void ZAVOPersonalDataViewController::selectMotherStatusIsPrepare()
{
    const std::string shown = detailForTitle("状态");
    int64_t from = shown == kStageTexts[1] ? kPregnant : kHasBaby;
    if (shown == kStageTexts[0])
        return;
    // An empty text means the stored stage was not 1 to 3. Passing 0 makes changeStageRows reload
    // the whole table instead of moving rows that were not there.
    if (shown.empty())
        from = 0;
    // The first day of the last period starts at today, until picked.
    m_details[kLastMensesTitle] = dayText(today());
    changeStageRows(from, kPreparing);
}

void ZAVOPersonalDataViewController::selectMotherStatusIsDeliver()
{
    // The shown text tells the two other stages apart; 孕 rows already on show return below, and an
    // empty text becomes 0 for a full reload.
    const std::string shown = detailForTitle("状态");
    int64_t from = shown == kStageTexts[0] ? kPreparing : kHasBaby;
    if (shown == kStageTexts[1])
        return;
    if (shown.empty())
        from = 0;
    changeStageRows(from, kPregnant);
}

void ZAVOPersonalDataViewController::selectMotherStatusIsHaveBaby()
{
    const std::string shown = detailForTitle("状态");
    // Same reading of the old stage as in the two methods above, with the pregnant stage as what
    // remains when it was not preparing.
    int64_t from = shown == kStageTexts[0] ? kPreparing : kPregnant;
    if (shown == kStageTexts[2])
        return;
    if (shown.empty())
        from = 0;
    changeStageRows(from, kHasBaby);
}

// One alert for both length rows: period picks the cycle's entry and setter, otherwise those of
// the period's days. The alert gets the stored value, which can be 0 while the row shows its
// default.
void ZAVOPersonalDataViewController::showDayCountAlert(const std::string& title, bool period)
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto entry = period ? ZAVODayCountAlert::mensesPeriodDaysEntry(Settings::mensesPeriodDays())
                        : ZAVODayCountAlert::mensesDaysEntry(Settings::mensesDays());
    // Both lengths are stored as the user confirms them, so that no road
    // out of the page loses them.
    entry.accepted = [weak, title, period](const std::string& text, int64_t number) {
        auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock());
        if (!page)
            return;
        // The row shows the text as entered with the unit added, the form that lengthDigits takes
        // apart again in setStatusInfo.
        page->setDetail(title, text + "天");
        if (period)
            Settings::setMensesPeriodDays(number);
        else
            Settings::setMensesDays(number);
    };
    // The alert hands a refusal message back as another alert, which needs a page to appear on; if
    // this page has gone by then, it is dropped.
    presentViewController(ZAVODayCountAlert::make(std::move(entry), [weak](const std::shared_ptr<ui::AlertController>& refusal) {
        if (auto page = weak.lock())
            page->presentViewController(refusal, true);
    }), true);
}

void ZAVOPersonalDataViewController::changeMensesDays() { showDayCountAlert(kMensesDaysTitle, false); }

void ZAVOPersonalDataViewController::changeMensesPeriodDays() { showDayCountAlert(kMensesPeriodTitle, true); }

void ZAVOPersonalDataViewController::choiceBabyGender()
{
    auto sheet = ui::AlertController::alertControllerWithTitle(std::string("请选择宝宝性别"), std::nullopt,
        ui::AlertControllerStyle::ActionSheet);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // 1 is a boy and 2 a girl, in the account and in the settings alike. Both are written, since
    // the row reads the settings while the sent account carries its own copy.
    for (int16_t gender : { int16_t(1), int16_t(2) }) {
        std::string text = gender == 1 ? "男宝宝" : "女宝宝";
        sheet->addAction(ui::AlertAction::make(text, ui::AlertActionStyle::Default, [weak, gender, text](ui::AlertAction&) {
            auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock());
            if (!page)
                return;
            if (auto me = Account::me())
                me->setBabyGender(gender);
            page->setDetail(kBabyGenderTitle, text);
            Settings::setBabyGender(gender);
        }));
    }
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

// Writes what the rows show into the settings, going through detailForTitle so that edits and
// untouched values take the same path. Running it twice stores the same again, which happens when
// finishSetup is followed by leave.
void ZAVOPersonalDataViewController::setStatusInfo()
{
    const int64_t stage = Settings::statusType();
    // Lives to the end of the method, so that every settings write below falls inside it.
    Settings::Batch oneChange;
    if (stage == kPreparing) {
        // An unreadable or empty text leaves the stored value as it was.
        if (auto day = dayOf(detailForTitle(kLastMensesTitle)))
            Settings::setLastMensesDate(*day);
        // The lengths are kept as the digits the rows show.
        if (auto digits = lengthDigits(detailForTitle(kMensesDaysTitle)); !digits.empty())
            Settings::setMensesDaysDigits(digits);
        if (auto digits = lengthDigits(detailForTitle(kMensesPeriodTitle)); !digits.empty())
            Settings::setMensesPeriodDaysDigits(digits);
    } else if (stage == kPregnant || stage == kHasBaby) {
        // Outside the first stage there are no rows for the lengths, so they go back to the
        // defaults, 7 and 28, whatever was stored before.
        Settings::setMensesDays(7);
        Settings::setMensesPeriodDays(28);
        // Either row ends up under the one birthday key, and the last period is counted back from
        // it so that the two dates agree. A text that is not a day leaves both as they were.
        if (auto day = dayOf(detailForTitle(stage == kPregnant ? kDueDateTitle : kBirthdayTitle))) {
            Settings::setBabyBirthday(*day);
            Settings::setLastMensesDate(daysAfter(*day, -kDaysBeforeDueDate));
        }
    }
    // An empty place is not written, so it cannot wipe one stored earlier.
    if (!m_addressString.empty())
        defaults().setString(kLocationKey, m_addressString);
}

// --- the editors -----------------------------------------------------------------------------

void ZAVOPersonalDataViewController::changeNameAlertViewWithSuccessBlock(std::function<void(const std::string& nickname)> success)
{
    // As typed: no trimming, no length limit (the service judges it); an
    // empty name cannot be confirmed. It starts from the name her row
    // shows, one the service refused included.
    presentViewController(ZAVOTextEntryAlert::make("请输入您的昵称", ui::KeyboardType::Default, detailForTitle("昵称"),
                              std::move(success)),
        true);
}

void ZAVOPersonalDataViewController::showSetGenderSheet()
{
    auto sheet = ui::AlertController::alertControllerWithTitle(std::string("身份"), std::string(),
        ui::AlertControllerStyle::ActionSheet);
    auto page = self();
    for (int16_t gender : { int16_t(2), int16_t(1) }) {
        std::string text = gender == 2 ? "妈妈" : "爸爸";
        // The sheet holds the page until it closes.
        sheet->addAction(ui::AlertAction::make(text, ui::AlertActionStyle::Default, [page, gender](ui::AlertAction&) {
            if (auto me = Account::me())
                me->setGender(gender);
            // The account is the source of this row's text, so any edited text is dropped and the
            // row reloaded to read the new role from it.
            page->m_details.erase("身份");
            page->settingTableView()->reloadRows({ row(2) }, ui::TableViewRowAnimation::Automatic);
        }));
    }
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void ZAVOPersonalDataViewController::changeHeaderView()
{
    // Without a camera there is nothing to choose between, so the photo library opens directly.
    if (!ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
        openImagePicker(ui::ImagePickerSourceType::PhotoLibrary);
        return;
    }
    auto sheet = ui::AlertController::alertControllerWithTitle(std::string("更换头像"), std::string(),
        ui::AlertControllerStyle::ActionSheet);
    auto page = self();
    sheet->addAction(ui::AlertAction::make("拍照", ui::AlertActionStyle::Default,
        [page](ui::AlertAction&) { page->openImagePicker(ui::ImagePickerSourceType::Camera); }));
    sheet->addAction(ui::AlertAction::make("相册", ui::AlertActionStyle::Default,
        [page](ui::AlertAction&) { page->openImagePicker(ui::ImagePickerSourceType::PhotoLibrary); }));
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    presentViewController(sheet, true);
}

void ZAVOPersonalDataViewController::openImagePicker(ui::ImagePickerSourceType source)
{
    auto picker = ui::ViewController::make<ui::ImagePickerController>();
    picker->setSourceType(source);
    picker->setAllowsEditing(true);
    // Shares the page's ownership while pointing at its picker delegate base, as for the table.
    picker->setDelegate(std::shared_ptr<ui::ImagePickerControllerDelegate>(self(), this));
    presentViewController(picker, true);
}

void ZAVOPersonalDataViewController::imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
    const ui::ImagePickerMediaInfo& info)
{
    // The picture as she cropped it, or the original when the picker gives no edited one.
    auto picked = info.editedImage ? info.editedImage : info.originalImage;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The upload waits until the picker has closed. Should the page go away meanwhile, the picture
    // is not sent.
    picker.dismissViewController(true, [weak, picked] {
        if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
            page->uploadAvatar(picked);
    });
}

void ZAVOPersonalDataViewController::uploadAvatar(const std::shared_ptr<ui::Image>& picked)
{
    auto me = Account::me();
    // A picture that did not decode is not sent.
    if (!picked || picked->size().width <= 0 || picked->size().height <= 0 || !me)
        return;
    // Scale 1.0 makes points equal pixels, so the picture sent is kAvatarSize pixels on each side
    // whatever the screen's density.
    auto scaled = picked->resized({ kAvatarSize, kAvatarSize }, 1.0);
    if (!scaled)
        return;
    ui::HUD::showWithStatus("上传中", ui::HUDMaskType::Clear);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The encoder is handed over instead of finished data, so the account can ask for the JPEG at
    // the quality it wants. The closure keeps the scaled picture alive as long as it may be asked.
    me->uploadAvatar([scaled](double quality) { return scaled->jpegData(quality); },
        [weak, scaled] {
            // Comes before the check for the page, since the progress display covers the screen
            // even if the page has gone.
            HUDZAVOAddition::dismiss();
            auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock());
            if (!page)
                return;
            // Kept as well as shown, because the avatar row sets its picture again each time its
            // cell is made.
            page->m_uploadedAvatar = UIImageGrayImage::circleImage(*scaled);
            page->headerView()->setImage(page->m_uploadedAvatar);
        },
        [weak](const platform::Error& error) {
            if (auto page = std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()))
                page->errorBlock()(error);
        });
}

// --- leaving ---------------------------------------------------------------------------------

void ZAVOPersonalDataViewController::clearCacheAndSyncUpdate(std::function<void()> saved, std::function<void()> refused)
{
    // Sends the account as it stands, with the edited name if there is one. The answer is handled
    // even after the page has gone, as the callbacks hold the account and not the page; either of
    // the two passed in may be empty.
    auto me = Account::me();
    if (!me)
        return;
    platform::MemoryCache::shared().remove(std::to_string(me->uid()));
    // The name her row shows goes out; until the service took it the
    // account keeps the one it holds, so no page shows a refused name.
    const std::string held = me->nickname();
    if (auto typed = m_details.find("昵称"); typed != m_details.end())
        me->setNickname(typed->second);
    // Remembered to recognise this send's name later. If she had A and typed B, a refusal puts A
    // back while the account still says B; if it says C by then, C stays.
    const std::string sent = me->nickname();
    // The store keeps a name once the service took it: saved on its answer
    // either way, so an app ended meanwhile (a phone ends apps as it
    // likes) never starts with a name the service refused.
    me->syncUpdateWithSuccessBlock(
        [saved = std::move(saved)](const Account::Ptr&) {
            platform::store::Context::defaultContext().save();
            if (saved)
                saved();
        },
        [me, held, sent, refused = std::move(refused)](const platform::Error& error) {
            // (Unless a later send has changed it since.)
            if (me->nickname() == sent)
                me->setNickname(held);
            platform::store::Context::defaultContext().save();
            // Told here for all callers, so those that pass no callback still show her a refusal.
            // The callback then just tidies up its own state.
            ZAVOListSupport::showFailureMessage(error, kSaveFailed);
            if (refused)
                refused();
        });
}

// Names the local boards after the account's city, which donePicker has already set to the new
// place; without an account the name passed is empty.
void ZAVOPersonalDataViewController::changeBoardName()
{
    auto me = Account::me();
    Board::renameLocalBoards(me ? me->city() : std::string());
    platform::store::Context::defaultContext().save();
}

void ZAVOPersonalDataViewController::leave()
{
    // Reached from finishSetup and again from viewDidDisappear when the page is then popped; the
    // flag lets the work be done once.
    if (m_left)
        return;
    m_left = true;
    hiddenpickerBackView();
    // First of the steps that store or send: the request header and the stageState comparison
    // below both depend on the stage and dates written here.
    setStatusInfo();
    // What is sent next carries the stage just stored.
    AppDelegate::shared().setHttpHeaderMD5();
    // Stored before the name goes out (which waits for the service's word).
    changeBoardName();
    // Sent by 开始使用 already, which left only once the service took it.
    if (!m_profileSaved)
        clearCacheAndSyncUpdate({}, {});
    // The pages that show her day (home's card, the knowledge home) follow
    // a stage or date set here as they follow the stage chooser's.
    if (stageState() != m_stageWhenOpened)
        platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserStatueChange);
}

// The finish button's way out. Unlike going back, it stays on the form until the service has
// accepted the account, and then leaves through the same leave method.
void ZAVOPersonalDataViewController::finishSetup()
{
    // A second tap while the first is still waiting for its answer would send the account twice.
    if (m_finishing || m_left)
        return;
    m_finishing = true;
    hiddenpickerBackView();
    setStatusInfo();
    AppDelegate::shared().setHttpHeaderMD5();
    ui::HUD::show();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Looks the page up when the answer arrives, giving null if it has gone; the request itself
    // does not keep the page alive.
    auto page = [weak] { return std::static_pointer_cast<ZAVOPersonalDataViewController>(weak.lock()); };
    clearCacheAndSyncUpdate(
        [page] {
            auto self = page();
            if (!self)
                return;
            ZAVOListSupport::dismissLoading();
            self->m_finishing = false;
            // Must be set before leave, which would otherwise send the same account a second time.
            self->m_profileSaved = true;
            // Called before the pop, so that the settings and boards are stored by the time the
            // pages below show again; the pop's own call then returns at once.
            self->leave();
            if (auto* nav = self->navigationController())
                nav->popToRootViewController(true);
            AppDelegate::shared().initBaseSetting();
        },
        // She stays on the form, her rows as she left them, and may try
        // again.
        [page] {
            // Lets the button work again. The failure message has been shown by then, and m_left
            // is still false, so a new try runs through every step.
            if (auto self = page())
                self->m_finishing = false;
        });
}
