#pragma once
// ZAVOPersonalDataViewController: "个人设置", where the current user edits
// the avatar, nickname, identity, life stage with its dates and lengths, the
// baby's gender and birthday and the place; in its normal form it also
// leads to the settings page. In the first-setup form (the end of a first
// registration or social login) it has no back button and no settings
// section, and "开始使用" under the rows ends the set-up.
//
// The rows of section 0 follow the stored "status_type" (8 rows preparing,
// 6 pregnant, 7 with a baby, only the avatar otherwise). What they show is
// a model of the page: each row's text is read from the settings and the
// account when first asked for and then holds the user's edits, so leaving
// stores what the rows show whether or not their cells exist.
//
// Storing: the stage, the baby's gender, the period length, the cycle
// length and the picked dates are written at once; a new name is sent at
// once. Leaving the page by any road (back button, back swipe, "开始使用")
// stores the stage rows once (setStatusInfo), drops the user's
// memory-cache entry and sends the profile with the name her row shows
// (clearCacheAndSyncUpdate), and renames the two local boards
// (changeBoardName); when the stage or its days differ from what was
// stored as the page opened, it posts the stage change (ZAVONotifications)
// so home's card and the knowledge home follow at once. Choosing the stage
// already stored changes nothing.
//
// A refused profile (a name over the service's length, say) is told with
// the service's message, else "保存失败"; her row keeps the name she gave
// (the name editor starts from it) while the account keeps the one the
// service holds. "开始使用" shows the loading form and leaves only once the
// service took the profile: refused, she stays on the form and may try
// again; a second tap while it is sent does nothing.
// Opening never clears the account's city: without a stored "location"
// the account's own city stays and becomes the location.
//
// Dates are days of the device's zone, written and read through the
// life-stage settings. Callbacks hold the page weakly. Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOPickerPanel.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/controls/PickerView.h"
#include "platform/ui/images/ImagePickerController.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableView.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/system/sqlService.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOPersonalDataViewController : public ZAVOBaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::PickerViewDataSource,
                                       public ui::PickerViewDelegate,
                                       public ui::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "个人设置";
    static constexpr const char* kCellIdentifier = "settingCell";
    static constexpr const char* kLocationKey = ZAVOSettingsKeys::kLocation;
    static constexpr const char* kArrowImageName = "cell的箭头";
    static constexpr const char* kFinishTitle = "开始使用";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr int64_t kStatusRow = 3;
    static constexpr double kAvatarSize = 240;
    static constexpr double kAvatarJpegQuality = 0.3;
    static constexpr int kDaysBeforeDueDate = 280;

    ZAVOPersonalDataViewController();
    ~ZAVOPersonalDataViewController() override;

    bool shouldShowFinishButton() const { return m_shouldShowFinishButton; }
    // Chooses the first-setup form; set before the page's view loads.
    void setShouldShowFinishButton(bool show) { m_shouldShowFinishButton = show; }

    const std::shared_ptr<ui::TableView>& settingTableView();
    const std::shared_ptr<ui::ImageView>& headerView();
    const std::shared_ptr<ZAVOPickerPanel>& pickerBackView();
    const std::shared_ptr<ui::DatePicker>& datePicker();
    const std::shared_ptr<ui::PickerView>& cityPicker();
    const std::shared_ptr<ui::TableViewCell>& selectedcell() const { return m_selectedcell; }
    const std::shared_ptr<ui::Button>& finishButton() const { return m_finishButton; }
    const std::vector<sqlService::City>& proviceArray() const { return m_proviceArray; }
    const std::vector<sqlService::City>& cityArray() const { return m_cityArray; }
    const std::vector<sqlService::City>& regionArray() const { return m_regionArray; }
    const std::string& addressString() const { return m_addressString; }

    // The titles of section 0 under a stage.
    static std::vector<std::string> rowTitles(int64_t statusType);
    // The text a row shows (none for the avatar and the settings rows).
    std::string detailForTitle(const std::string& title);

    // --- the picker panel ---
    void popDatePicker();
    void popCityPicker();
    void hiddenpickerBackView();
    void donePicker();
    void changeCity();
    // Turns the region wheels to a "省-市-区" text's rows (as far as the
    // database knows them).
    void turnWheelsToPlace(const std::string& place);

    // --- the stage rows ---
    void selectMotherStatus();
    void selectMotherStatusIsPrepare();
    void selectMotherStatusIsDeliver();
    void selectMotherStatusIsHaveBaby();
    void changeMensesDays();
    void changeMensesPeriodDays();
    void choiceBabyGender();
    void setStatusInfo();

    // --- the editors and leaving ---
    void changeHeaderView();
    void changeNameAlertViewWithSuccessBlock(std::function<void(const std::string& nickname)> success);
    void showSetGenderSheet();
    // `saved` runs once the service took the profile; `refused` after its
    // refusal was told and the account's name put back.
    void clearCacheAndSyncUpdate(std::function<void()> saved, std::function<void()> refused);
    void changeBoardName();
    // "开始使用": the profile sent; once the service took it, the steps of
    // leaving, back to the navigation root, then the app's reset for the
    // user.
    void finishSetup();

    // --- table ---
    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- region wheels ---
    int numberOfComponentsInPickerView(ui::PickerView& picker) override;
    int numberOfRowsInComponent(ui::PickerView& picker, int component) override;
    std::string titleForRow(ui::PickerView& picker, int row, int component) override;
    void didSelectRow(ui::PickerView& picker, int row, int component) override;

    // --- photo picker ---
    void imagePickerControllerDidFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
        const ui::ImagePickerMediaInfo& info) override;

    std::string className() const override { return "ZAVOPersonalDataViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ZAVOPersonalDataViewController> self();
    std::string selectedTitle() const;
    // Shows a new text on a row: the model, and the cell when it exists.
    void setDetail(const std::string& title, const std::string& text);
    void showDateRowPicker(const std::string& title);
    void chooseStage(int64_t stage);
    // The rows of section 0 change from the stage `from` to the stored one.
    void changeStageRows(int64_t from, int64_t to);
    void showDayCountAlert(const std::string& title, bool period);
    void openImagePicker(ui::ImagePickerSourceType source);
    void uploadAvatar(const std::shared_ptr<ui::Image>& picked);
    // The three steps of leaving, once whatever the road.
    void leave();
    std::vector<sqlService::City> placesUnder(const std::string& code);

    bool m_shouldShowFinishButton = false;
    bool m_left = false;
    // "开始使用" sends the profile; once the service took it, leaving does
    // not send it again.
    bool m_finishing = false;
    bool m_profileSaved = false;
    std::shared_ptr<ui::TableView> m_settingTableView;
    std::shared_ptr<ui::TableViewCell> m_selectedcell;
    std::optional<ui::IndexPath> m_selectedIndexPath;
    std::shared_ptr<ui::ImageView> m_headerView;
    std::shared_ptr<ui::Image> m_uploadedAvatar;
    std::shared_ptr<ui::Button> m_finishButton;
    std::shared_ptr<ZAVOPickerPanel> m_pickerBackView;
    std::shared_ptr<ui::DatePicker> m_datePicker;
    std::shared_ptr<ui::PickerView> m_cityPicker;
    std::vector<sqlService::City> m_proviceArray;
    std::vector<sqlService::City> m_cityArray;
    std::vector<sqlService::City> m_regionArray;
    std::unique_ptr<sqlService> m_service;
    std::string m_addressString;
    std::string m_proviceString;
    std::string m_cityString;
    std::string m_regionString;
    // The rows' texts the user changed, by title.
    std::map<std::string, std::string> m_details;
    // The stored stage and its days as the page opened.
    std::string m_stageWhenOpened;
};
