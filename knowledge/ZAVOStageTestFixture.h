#pragma once
// Base of the tests of the life-stage chooser and its setting pages: the
// router fixture (service stand-in with the sample replies, a key window
// on the manual clock), the device in China Standard Time on 2026-06-01
// 10:00, the count poll kept quiet, the knowledge screens registered, the
// guest defaults ready to be written again, and the ways a user reaches
// the pages: the first-launch guide's "随便逛逛" or the router's route over
// the main tab bar, a tap on a choice, rows, sheets, alerts and "确定".
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/startup/ZAVOLaunchGuideViewController.h"
#include "knowledge/ZAVOEditDateViewSettingController.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "knowledge/ZAVOKnowledgeRegistration.h"
#include "knowledge/ZAVOMotherStatusViewController.h"
#include "knowledge/ZAVOStageSettingTableView.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/text/TextField.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Board.h"
#include "service/support/ZAVOEntityTestSupport.h"

#include <memory>
#include <string>

class ZAVOStageTestFixture : public ZAVORouterTestFixture {
public:
    // The four setting views, as the user reaches them.
    enum class Page { Prepare, EnterDate, CalculateDate, HaveBaby };

protected:
    static constexpr const char* kProfilePath = "/rest/user/profile/set.json";
    static constexpr const char* kGuestRegistrationPath = "/rest/guest/reg.json";

    void SetUp() override
    {
        ZAVORouterTestFixture::SetUp();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
        ZAVOKnowledgeRegistration::registerAll(registry());
        ZAVOMotherStatusViewController::resetForTests();
        clock->set(at(2026, 6, 1, 10).timeIntervalSince1970());
        platform::NotificationCenter::defaultCenter().addObserver(this,
            ZAVONotifications::kUserStatueChange, [this](const platform::Notification&) { ++stageChanges; });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        chooserNav.reset();
        guide.reset();
        ZAVOMotherStatusViewController::resetForTests();
        ZAVORouterTestFixture::TearDown();
        platform::TimeZone::resetDefault();
    }

    using Stage = ZAVOLifeStageSettings;

    // Local wall-clock time in the device's zone.
    static platform::Date at(int y, int mo, int d, int h = 0)
    {
        platform::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h;
        return platform::Calendar(platform::TimeZone::defaultZone()).dateFromComponents(c);
    }
    // The stored form of a day ("2026年06月01日").
    static std::string text(platform::Date day) { return Stage::dayText(day, platform::TimeZone::defaultZone()); }
    static std::string text(int y, int mo, int d) { return text(at(y, mo, d)); }
    static platform::Date daysFrom(platform::Date day, int days)
    {
        return platform::Calendar(platform::TimeZone::defaultZone()).dateByAddingDays(day, days);
    }
    static platform::Date today() { return at(2026, 6, 1); }

    // --- reaching the chooser ---
    // A first launch: the guide is the window's root, then "随便逛逛".
    std::shared_ptr<ZAVOMotherStatusViewController> openFromGuide()
    {
        guide = std::dynamic_pointer_cast<ZAVOLaunchGuideViewController>(registry().makeScreen("ZAVOLaunchGuideViewController"));
        window->setRootViewController(guide);
        settle();
        tapView(*guide->rightButton());
        chooserNav = std::dynamic_pointer_cast<ui::NavigationController>(guide->presentedViewController());
        return chooser();
    }
    // The main tab bar is the root; the router's route opens the chooser.
    std::shared_ptr<ZAVOMotherStatusViewController> openFromRouter()
    {
        Stage::setNotFirstLaunch(true);
        auto tab = showTabBar();
        router().gotoMotherStatusViewController();
        settle();
        chooserNav = std::dynamic_pointer_cast<ui::NavigationController>(tab->presentedViewController());
        return chooser();
    }
    std::shared_ptr<ZAVOMotherStatusViewController> chooser() const
    {
        if (!chooserNav || chooserNav->viewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<ZAVOMotherStatusViewController>(chooserNav->viewControllers().front());
    }

    // Taps the page's choice and answers its setting view (the due-date
    // page's first tab).
    std::shared_ptr<ZAVOStageSettingTableView> openPage(Page page)
    {
        auto c = chooser();
        if (!c)
            return nullptr;
        switch (page) {
        case Page::Prepare:
            tapView(*c->prepareChoice());
            break;
        case Page::HaveBaby:
            tapView(*c->haveBabyChoice());
            break;
        default:
            tapView(*c->deliverChoice());
            break;
        }
        auto top = chooserNav->topViewController();
        if (auto dates = std::dynamic_pointer_cast<ZAVOEditDateViewSettingController>(top)) {
            if (page == Page::CalculateDate) {
                tapView(*dates->segementView()->buttonArray().at(1));
                return dates->tableDic().at(ZAVOEditDateViewSettingController::tableKey(1));
            }
            return dates->tableDic().at(ZAVOEditDateViewSettingController::tableKey(0));
        }
        for (const auto& sub : top->view()->subviews())
            if (auto view = std::dynamic_pointer_cast<ZAVOStageSettingTableView>(sub))
                return view;
        return nullptr;
    }

    // --- touches ---
    ZAVOOptionCell& row(ZAVOStageSettingTableView& view, int64_t row)
    {
        window->layoutForDisplay();
        auto cell = std::dynamic_pointer_cast<ZAVOOptionCell>(view.tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
        EXPECT_TRUE(cell) << "row " << row;
        return *cell;
    }
    void tapRow(ZAVOStageSettingTableView& view, int64_t r) { tapView(row(view, r)); }
    std::string shown(ZAVOStageSettingTableView& view, int64_t r) { return row(view, r).desLabel()->text(); }
    void confirm(ZAVOStageSettingTableView& view) { tapView(*view.choiceButton()); }

    // The alert or sheet on top of the chooser, if any.
    std::shared_ptr<ui::AlertController> alert() const
    {
        if (!chooserNav)
            return nullptr;
        return std::dynamic_pointer_cast<ui::AlertController>(chooserNav->presentedViewController());
    }
    // Taps the action titled `title` of the alert on top.
    void choose(const std::string& title)
    {
        auto shown = alert();
        ASSERT_TRUE(shown);
        for (const auto& action : shown->actions())
            if (action->title() == title) {
                auto* button = shown->buttonForAction(*action);
                ASSERT_TRUE(button);
                tapView(*button);
                return;
            }
        ADD_FAILURE() << "no action " << title;
    }
    // Types into the alert's field as the keyboard does, one character at a
    // time, after clearing what it holds.
    void typeIntoAlert(const std::string& typed)
    {
        auto shown = alert();
        ASSERT_TRUE(shown);
        ASSERT_FALSE(shown->textFields().empty());
        typeCharacters(*shown->textFields().front(), typed);
    }
    std::string alertField() const
    {
        auto shown = alert();
        return shown && !shown->textFields().empty() ? shown->textFields().front()->text() : std::string();
    }

    // The date sheet's picker turned to `day` (as the wheels would), then
    // "完成" or "取消".
    void pickDate(ZAVOStageSettingTableView& view, platform::Date day, bool done = true)
    {
        view.datePicker()->setDate(day);
        tapView(done ? *view.doneButton() : *view.cancelButton());
    }

    // Boards 16 and 17 cached as the board list leaves them.
    static void cacheLocalBoards()
    {
        auto& context = platform::store::Context::defaultContext();
        for (auto [id, name] : { std::pair { Board::kCityBoard, "同城圈" }, std::pair { Board::kSameAgeBoard, "同龄圈" } }) {
            auto board = context.insert<Board>();
            board->setBoardId(id);
            board->setBoardName(name);
            board->setIsInitLocalBoard(true);
        }
        context.save();
    }
    static std::string boardName(int32_t id)
    {
        auto rows = platform::store::Context::defaultContext().fetch<Board>(platform::store::key("boardId") == id);
        return rows.empty() ? std::string() : rows.front()->boardName();
    }

    std::shared_ptr<ZAVOLaunchGuideViewController> guide;
    std::shared_ptr<ui::NavigationController> chooserNav;
    int stageChanges = 0;
};
