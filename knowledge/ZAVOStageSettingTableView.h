#pragma once
// ZAVOStageSettingTableView: the frame the four life-stage setting views
// share (preparing, due date entered or worked out, has a baby): a short
// table of option rows 90 points high, the confirm button "确定", the date
// sheet with its bar ("取消", the row's title, "完成"), the number alerts
// of at most two digits, and the steps of the confirm sequence.
//
// A subclass names its rows (icon, title, first value), says what a tap on
// a row does (the date sheet, a number alert, its own sheet) and what the
// confirm button stores. The values shown live in the rows until they are
// confirmed; a row keeps its value when the table lays it out again.
//
// The confirm sequence: the first launch ends (the main tab bar becomes
// the window's root); the page stores its keys in one change of state; the
// request headers follow the new stage; the account follows (a member's
// profile goes to the service and the two local boards are renamed, a
// guest is registered or its due date sent); "ZAVOUserStatueChange" is
// posted and the router's top controller dismisses the chooser with the
// page. The page closes at once; a member's profile the service refused
// is told by its message (else "保存失败") over what lies beneath, the
// stage staying stored on the phone; a guest's calls report to nobody.
//
// Alerts and sheets are presented by the controller that shows the view.
// Main loop only.
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/widgets/ZAVODayCountAlert.h"
#include "knowledge/ZAVOOptionCell.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/text/TextField.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AlertController;
}

class ZAVOStageSettingTableView : public ZAVOBaseViewWithTableView, public ui::TextFieldDelegate {
public:
    static constexpr const char* kButtonBackgroundName = "登录按钮背景";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr double kToolsBarHeight = 44;
    static constexpr double kSelectionBandHeight = 35;
    // A number field takes at most this many characters.
    static constexpr size_t kNumberLength = 2;

    struct Option {
        const char* icon;
        const char* title;
    };
    // A number asked for in an alert (its texts, bounds and what to do
    // with an accepted number).
    using NumberEntry = ZAVODayCountAlert::Entry;

    explicit ZAVOStageSettingTableView(ui::Rect frame);
    ~ZAVOStageSettingTableView() override;

    const std::shared_ptr<ui::Button>& choiceButton() const { return m_choiceButton; }
    // The date sheet and its parts, made on first use.
    const std::shared_ptr<ui::View>& pickerBackView();
    const std::shared_ptr<ui::DatePicker>& datePicker();
    const std::shared_ptr<ui::View>& toolsBar();
    const std::shared_ptr<ui::Button>& cancelButton();
    const std::shared_ptr<ui::Button>& doneButton();
    const std::shared_ptr<ui::Label>& toolsBarTitleLabel();
    // The row tapped last.
    const std::shared_ptr<ZAVOOptionCell>& optionCell() const { return m_optionCell; }

    // The text a row shows.
    std::string valueAtRow(int64_t row);
    // Fills one row: icon, title and the value it shows.
    void setOptionCell(ZAVOOptionCell& cell, const ui::IndexPath& indexPath);
    // Takes the date sheet off the screen.
    void hiddenpickerBackView();
    // The confirm button's action.
    virtual void confirm() = 0;

    // The account step of a member (not a guest): the profile goes out
    // without its cached copy; the boards take the names of the new stage.
    static void clearCacheAndSyncUpdate();
    static void changeBoardName();

    // --- table and number fields ---
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // The rows are a form: they stand still as they appear (the lists'
    // rows grow in).
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override {}
    // ASCII digits only, at most two; a return always passes.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::Range range, const std::string& replacement) override;

    std::string className() const override { return "ZAVOStageSettingTableView"; }

protected:
    // --- the subclass's rows ---
    virtual std::vector<Option> options() const = 0;
    // The value a row shows when the page opens.
    virtual std::string initialValue(int64_t row) = 0;
    // A tap on a row (already the optionCell).
    virtual void optionSelected(int64_t row) = 0;
    // The date sheet's picker when it is made (its date and bounds), and
    // before every showing (bounds that follow other rows).
    virtual void configureDatePicker(ui::DatePicker& picker) = 0;
    virtual void willShowDatePicker(ui::DatePicker& picker) { (void)picker; }
    // "完成": the date is already shown in the row.
    virtual void didPickDate(platform::Date date) { (void)date; }

    void layoutSubviews() override;

    void setValueAtRow(int64_t row, const std::string& text);
    // Shows the date sheet over the screen with the title of `row`.
    void showDateSheet(int64_t row);
    // The number alert for `row`; an accepted number shows as typed
    // followed by "天".
    void showNumberAlert(int64_t row, NumberEntry entry);
    // Presents an alert or sheet from the controller that shows this view.
    void present(const std::shared_ptr<ui::AlertController>& alert);

    // --- days, as the life-stage settings write and read them ---
    // The start of today, `days` days on from it, in the device's zone.
    static platform::Date today(int days = 0);
    static platform::Date daysAfter(platform::Date day, int days);
    // "yyyy年MM月dd日" of the day in the device's zone.
    static std::string dayText(platform::Date day);
    // The start of the day a row's text names; none for an unreadable text.
    static std::optional<platform::Date> dayOf(const std::string& text);

    // --- the confirm sequence ---
    // The first launch ends: the flag is set and the main tab bar becomes
    // the window's root.
    static void finishFirstLaunch();
    // Stores the page's keys as one change of state, then renews the
    // request headers so that what is sent next carries the new day.
    static void storeStage(const std::function<void()>& write);
    enum class GuestStep { Register, SendDueDate, Nothing };
    // The account follows the stored stage: a member's account takes the
    // birthday and the stage and goes to the service; a guest is
    // registered (then sends its due date), or the cached guest sends its
    // due date, or nothing is sent.
    static void syncAccount(int16_t stage, GuestStep guestStep);
    // Posts "ZAVOUserStatueChange" and closes the chooser with the page.
    static void announceAndClose();

private:
    void ensureValues();
    // The view that the sheet covers: the setting view's grandparent.
    ui::View* sheetHost();

    std::shared_ptr<ui::Button> m_choiceButton;
    std::shared_ptr<ui::View> m_pickerBackView;
    std::shared_ptr<ui::DatePicker> m_datePicker;
    std::shared_ptr<ui::View> m_toolsBar;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_doneButton;
    std::shared_ptr<ui::Label> m_toolsBarTitleLabel;
    std::shared_ptr<ZAVOOptionCell> m_optionCell;
    std::vector<std::string> m_values;
    int64_t m_sheetRow = 0;
};
