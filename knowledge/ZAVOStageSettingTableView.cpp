/*
 * Keeps the text of each option row, lets the date sheet and the number alerts change it, and
 * carries out the steps that follow a confirmation. A tap goes to the subclass, which opens the
 * sheet or an alert; both write their result back through setValueAtRow before the subclass hears
 * of it. Button and alert callbacks hold the view weakly, so they do nothing once it is gone. The
 * confirm steps are static and share the stored life-stage settings: storeStage has to come before
 * syncAccount, which copies the birthday from those settings to the account.
 */
#include "knowledge/ZAVOStageSettingTableView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVODayCountAlert.h"
#include "frame/widgets/ZAVOPickerPanel.h"
#include "knowledge/ZAVOKnowLedgeViewController.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/core/ViewController.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/community/Board.h"

#include <algorithm>

namespace {



void saveStore() { platform::store::Context::defaultContext().save(); }

} // namespace

// The confirm button gets no frame here; layoutSubviews places it from the bounds and the screen
// width. Nor are the rows asked for yet, since options and initialValue are virtual and the
// subclass is not built at this point.
ZAVOStageSettingTableView::ZAVOStageSettingTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    setBackgroundColor(ui::Color::whiteColor());
    auto& table = tableview();
    table->registerCell(ZAVOOptionCell::kReuseIdentifier, [] { return std::make_shared<ZAVOOptionCell>(); });

    m_choiceButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_choiceButton->setBackgroundImage(ui::Image::imageNamed(kButtonBackgroundName));
    m_choiceButton->setTitle("确定");
    m_choiceButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    m_choiceButton->setTitleColor(ui::Color::whiteColor());
    // The button calls the page through a weak reference: the view has no
    // shared pointer to itself while it is being built.
    auto weak = weakSelf();
    m_choiceButton->addAction([weak](ui::Control&) {
        auto* self = static_cast<ZAVOStageSettingTableView*>(weak.get());
        if (!self)
            return;
        // The first launch's new root takes the chooser and this page off
        // the window, and with them the last owners of this view.
        auto keep = self->shared_from_this();
        self->confirm();
    }, ui::ControlEvent::TouchUpInside);
    table->addSubview(m_choiceButton);
}

ZAVOStageSettingTableView::~ZAVOStageSettingTableView()
{
    // The sheet hangs under an ancestor of this view, not under the view itself. Without this the
    // ancestor would keep it on the screen, with buttons whose weak reference no longer finds a
    // page.
    if (m_pickerBackView)
        m_pickerBackView->removeFromSuperview();
}

void ZAVOStageSettingTableView::layoutSubviews()
{
    ZAVOBaseViewWithTableView::layoutSubviews();
    // On a screen 375 points wide the button is 315 wide, and in a view of the same width it
    // starts at 30. Its top lies 120 points above the lower edge, which leaves 80 free below its
    // height of 40.
    const double width = ZAVOScreen::width() - 60;
    m_choiceButton->setFrame({ (bounds().width() - width) / 2, bounds().height() - 80 - 40, width, 40 });
}

// --- rows -----------------------------------------------------------------------------

void ZAVOStageSettingTableView::ensureValues()
{
    // The first values are read once, on first use. Later calls return here, so a setting that
    // changes while the page is open does not overwrite what the user entered.
    if (!m_values.empty())
        return;
    auto rows = options();
    for (size_t i = 0; i < rows.size(); ++i)
        m_values.push_back(initialValue(int64_t(i)));
}

std::string ZAVOStageSettingTableView::valueAtRow(int64_t row)
{
    ensureValues();
    // A row outside the table gives an empty text rather than an error.
    return row >= 0 && size_t(row) < m_values.size() ? m_values[size_t(row)] : std::string();
}

void ZAVOStageSettingTableView::setValueAtRow(int64_t row, const std::string& text)
{
    ensureValues();
    if (row < 0 || size_t(row) >= m_values.size())
        return;
    // The stored text comes first and is the one that counts. If the table has no option cell for
    // the row, nothing is lost: setOptionCell reads the text from here when the row is next
    // filled.
    m_values[size_t(row)] = text;
    if (auto cell = std::dynamic_pointer_cast<ZAVOOptionCell>(tableview()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0))))
        cell->desLabel()->setText(text);
}

void ZAVOStageSettingTableView::setOptionCell(ZAVOOptionCell& cell, const ui::IndexPath& indexPath)
{
    auto rows = options();
    if (indexPath.row < 0 || size_t(indexPath.row) >= rows.size())
        return;
    // Cells are reused, so icon, title and value are all written each time; anything left out
    // would still show the row the cell served before.
    const Option& option = rows[size_t(indexPath.row)];
    cell.iconImage()->setImage(ui::Image::imageNamed(option.icon));
    cell.titleLabel()->setText(option.title);
    cell.desLabel()->setText(valueAtRow(indexPath.row));
    cell.setNeedsLayout();
}

int64_t ZAVOStageSettingTableView::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int64_t ZAVOStageSettingTableView::numberOfRowsInSection(ui::TableView&, int64_t) { return int64_t(options().size()); }

std::shared_ptr<ui::TableViewCell> ZAVOStageSettingTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOOptionCell>(tableView.dequeueReusableCell(ZAVOOptionCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<ZAVOOptionCell>();
    setOptionCell(*cell, indexPath);
    return cell;
}

double ZAVOStageSettingTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return ZAVOOptionCell::kHeight;
}

void ZAVOStageSettingTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Set before the subclass is called, so that optionSelected can already use the tapped cell.
    m_optionCell = std::dynamic_pointer_cast<ZAVOOptionCell>(tableView.cellForRowAtIndexPath(indexPath));
    optionSelected(indexPath.row);
}

// --- the date sheet ---------------------------------------------------------------------

const std::shared_ptr<ui::View>& ZAVOStageSettingTableView::pickerBackView()
{
    // One sheet serves all showings, so the picker keeps its date between them. It also means
    // configureDatePicker runs once; bounds that depend on other rows belong in
    // willShowDatePicker.
    if (m_pickerBackView)
        return m_pickerBackView;
    const ui::Size screen = ZAVOScreen::size();
    m_pickerBackView = ui::View::make<ui::View>(ui::Rect { 0, 0, screen.width, screen.height });
    m_pickerBackView->setBackgroundColor(ui::Color::white(0, 0.3));

    m_datePicker = ui::View::make<ui::DatePicker>(
        ui::Rect { 0, screen.height - ui::DatePicker::kHeight, screen.width, ui::DatePicker::kHeight });
    m_datePicker->setDatePickerMode(ui::DatePickerMode::Date);
    m_datePicker->setBackgroundColor(ui::Color::whiteColor());
    configureDatePicker(*m_datePicker);
    m_pickerBackView->addSubview(m_datePicker);

    // The band that marks the chosen row lets the drags through to the wheels.
    auto band = ui::View::make<ui::View>(ui::Rect { 0, m_datePicker->centerY() - kSelectionBandHeight / 2, screen.width,
        kSelectionBandHeight });
    band->setBackgroundColor(ui::Color::rgb(244, 244, 244, 0.2));
    band->setUserInteractionEnabled(false);
    m_pickerBackView->addSubview(band);

    m_toolsBar = ui::View::make<ui::View>(ui::Rect { 0, m_datePicker->top() - kToolsBarHeight, screen.width, kToolsBarHeight });
    m_toolsBar->setBackgroundColor(ZAVOColor::paleGrey());
    m_cancelButton = ZAVOPickerPanel::barButton("取消");
    m_cancelButton->setLeft(15);
    m_cancelButton->setCenterY(kToolsBarHeight / 2);
    m_doneButton = ZAVOPickerPanel::barButton("完成");
    m_doneButton->setRight(screen.width - 15);
    m_doneButton->setCenterY(kToolsBarHeight / 2);
    // The title fills the gap between the two buttons, so both must have their places before this
    // frame is worked out.
    m_toolsBarTitleLabel = ui::View::make<ui::Label>(
        ui::Rect { m_cancelButton->right(), 0, m_doneButton->left() - m_cancelButton->right(), kToolsBarHeight });
    m_toolsBarTitleLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
    m_toolsBarTitleLabel->setTextColor(ui::Color::rgb(68, 68, 68));
    m_toolsBarTitleLabel->setTextAlignment(ui::TextAlignment::Center);
    m_toolsBar->addSubview(m_cancelButton);
    m_toolsBar->addSubview(m_toolsBarTitleLabel);
    m_toolsBar->addSubview(m_doneButton);
    m_pickerBackView->addSubview(m_toolsBar);

    auto weak = weakSelf();
    m_cancelButton->addAction([weak](ui::Control&) {
        if (auto* self = static_cast<ZAVOStageSettingTableView*>(weak.get()))
            self->hiddenpickerBackView();
    }, ui::ControlEvent::TouchUpInside);
    m_doneButton->addAction([weak](ui::Control&) {
        auto* self = static_cast<ZAVOStageSettingTableView*>(weak.get());
        if (!self)
            return;
        // The row is written before didPickDate runs, so a subclass that reads its rows there
        // finds the new day. The row is the one showDateSheet noted, as the sheet itself does not
        // know which row opened it.
        platform::Date date = self->m_datePicker->date();
        self->hiddenpickerBackView();
        self->setValueAtRow(self->m_sheetRow, dayText(date));
        self->didPickDate(date);
    }, ui::ControlEvent::TouchUpInside);
    return m_pickerBackView;
}

const std::shared_ptr<ui::DatePicker>& ZAVOStageSettingTableView::datePicker()
{
    // The call is made for its effect: it builds the whole sheet if needed, and the picker is null
    // until then. The accessors of the other parts rely on the same step.
    pickerBackView();
    return m_datePicker;
}

const std::shared_ptr<ui::View>& ZAVOStageSettingTableView::toolsBar()
{
    pickerBackView();
    return m_toolsBar;
}

const std::shared_ptr<ui::Button>& ZAVOStageSettingTableView::cancelButton()
{
    pickerBackView();
    return m_cancelButton;
}

const std::shared_ptr<ui::Button>& ZAVOStageSettingTableView::doneButton()
{
    pickerBackView();
    return m_doneButton;
}

const std::shared_ptr<ui::Label>& ZAVOStageSettingTableView::toolsBarTitleLabel()
{
    pickerBackView();
    return m_toolsBarTitleLabel;
}

ui::View* ZAVOStageSettingTableView::sheetHost()
{
    // Null while the view has no parent, in which case showDateSheet does nothing. With a parent
    // but no grandparent the parent is covered instead.
    ui::View* parent = superview();
    if (!parent)
        return nullptr;
    return parent->superview() ? parent->superview() : parent;
}

void ZAVOStageSettingTableView::showDateSheet(int64_t row)
{
    ui::View* host = sheetHost();
    if (!host)
        return;
    m_sheetRow = row;
    auto rows = options();
    toolsBarTitleLabel()->setText(row >= 0 && size_t(row) < rows.size() ? rows[size_t(row)].title : "");
    // The bounds are renewed before the sheet goes on the screen. On the preparing page this is
    // how a cycle changed from 28 to 45 days moves the earliest day at the next tap.
    willShowDatePicker(*datePicker());
    host->addSubview(pickerBackView());
}

void ZAVOStageSettingTableView::hiddenpickerBackView()
{
    // Only the parent lets go of the sheet; the member keeps it for the next showing. Before the
    // first showing there is nothing to remove.
    if (m_pickerBackView)
        m_pickerBackView->removeFromSuperview();
}

// --- number alerts ---------------------------------------------------------------------

bool ZAVOStageSettingTableView::shouldChangeCharactersInRange(ui::TextField& field, ui::Range range,
    const std::string& replacement)
{
    return ZAVODayCountAlert::acceptsChange(field.text(), range, replacement);
}

void ZAVOStageSettingTableView::present(const std::shared_ptr<ui::AlertController>& alert)
{
    // Climbs from this view to the nearest one that has a controller. If none is found, the alert
    // is dropped without a message.
    for (ui::View* view = this; view; view = view->superview()) {
        if (ui::ViewController* owner = view->viewController()) {
            owner->presentViewController(alert, true);
            return;
        }
    }
}

void ZAVOStageSettingTableView::showNumberAlert(int64_t row, NumberEntry entry)
{
    auto self = std::static_pointer_cast<ZAVOStageSettingTableView>(shared_from_this());
    std::weak_ptr<ZAVOStageSettingTableView> weak = self;
    // The subclass's callback is moved into the new one before the assignment replaces it, so both
    // run: first the row is written, then the subclass is told. The row takes the text as typed,
    // the subclass also the number: "07" shows as "07天" and counts as 7.
    entry.accepted = [weak, row, accepted = std::move(entry.accepted)](const std::string& text, int64_t number) {
        auto self = weak.lock();
        if (!self)
            return;
        self->setValueAtRow(row, text + "天");
        if (accepted)
            accepted(text, number);
    };
    // A refused number brings up a second alert, which has to find its controller anew through the
    // view.
    present(ZAVODayCountAlert::make(std::move(entry), [weak](const std::shared_ptr<ui::AlertController>& refusal) {
        if (auto self = weak.lock())
            self->present(refusal);
    }));
}

// --- days -----------------------------------------------------------------------------------

platform::Date ZAVOStageSettingTableView::today(int days)
{
    // The time of day is cut off before days are added, so the results are day starts and can be
    // compared with each other: on 1 June 2026 at any hour, today(1) is the start of 2 June.
    return daysAfter(platform::Calendar(platform::TimeZone::defaultZone()).startOfDay(platform::Date::now()), days);
}

platform::Date ZAVOStageSettingTableView::daysAfter(platform::Date day, int days)
{
    // Calendar days, so that the day stays the day across a change of the
    // zone's offset.
    return platform::Calendar(platform::TimeZone::defaultZone()).dateByAddingDays(day, days);
}

std::string ZAVOStageSettingTableView::dayText(platform::Date day)
{
    return ZAVOLifeStageSettings::dayText(day, platform::TimeZone::defaultZone());
}

std::optional<platform::Date> ZAVOStageSettingTableView::dayOf(const std::string& text)
{
    // The same zone as in dayText, so that a day written to a row reads back as that day.
    return ZAVOLifeStageSettings::dayFromText(text, platform::TimeZone::defaultZone());
}

// --- the confirm sequence ---------------------------------------------------------------

void ZAVOStageSettingTableView::finishFirstLaunch() { AppDelegate::shared().finishFirstLaunch(); }

void ZAVOStageSettingTableView::storeStage(const std::function<void()>& write)
{
    {
        // The inner block ends the batch before the headers are renewed. Renewed inside it, they
        // could be made while the change was still open.
        ZAVOLifeStageSettings::Batch oneChange;
        write();
    }
    AppDelegate::shared().setHttpHeaderMD5();
}

void ZAVOStageSettingTableView::syncAccount(int16_t stage, GuestStep guestStep)
{
    auto me = Account::me();
    // The changed account is saved before anything is sent, so a refused update does not undo the
    // stage on the phone. Members return here and never reach the guest steps.
    if (me && !Account::isGuestAccount()) {
        me->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
        me->setStatus(stage);
        saveStore();
        clearCacheAndSyncUpdate();
        changeBoardName();
        return;
    }
    switch (guestStep) {
    case GuestStep::Register:
        // The answer comes later, so the stage is copied into the callback, while the birthday is
        // read from the settings at the time of the answer.
        Account::getGuestAccountWithDeviceId(platform::Keychain::shared().stringForKey(ZAVOSettingsKeys::kDeviceId),
            [stage](const Account::Ptr& account) {
                AppDelegate::shared().setHttpHeaderMD5();
                // The answer may bring no account. The current user then takes the stage and sends
                // the update; with no user either, the step ends here.
                auto current = account ? account : Account::me();
                if (!current)
                    return;
                current->setStatus(stage);
                current->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
                saveStore();
                current->syncUpdateGuestDeliverStatus();
            },
            [](const platform::Error&) {});
        break;
    case GuestStep::SendDueDate:
        // Without a cached guest nothing is stored on an account and nothing sent; the stage keys
        // are already written by then.
        if (auto guest = Account::guestAccount()) {
            guest->setStatus(stage);
            guest->setBabyBirthday(ZAVOLifeStageSettings::babyBirthday());
            saveStore();
            guest->syncUpdateGuestDeliverStatus();
        }
        break;
    case GuestStep::Nothing:
        // Only the stage is noted on the local account. Its birthday stays as it was and no
        // request goes out.
        if (me) {
            me->setStatus(stage);
            saveStore();
        }
        break;
    }
}

void ZAVOStageSettingTableView::clearCacheAndSyncUpdate()
{
    auto me = Account::me();
    if (!me)
        return;
    // The cached profile is stored under the account's uid and would still hold the old stage and
    // birthday, so it goes before the update is sent.
    platform::MemoryCache::shared().remove(std::to_string(me->uid()));
    // The page has closed by the answer: a refusal is told over what lies
    // beneath (the stage stays stored on the phone).
    me->syncUpdateWithSuccessBlock({}, [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error, kSaveFailed); });
}

void ZAVOStageSettingTableView::changeBoardName()
{
    auto me = Account::me();
    // Without an account the boards are renamed with an empty city. The save is needed here, as
    // syncAccount saved before the names changed.
    Board::renameLocalBoards(me ? me->city() : std::string());
    saveStore();
}

void ZAVOStageSettingTableView::announceAndClose()
{
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserStatueChange);
    // The router may have no top controller; then nothing is dismissed, though the change has been
    // announced.
    if (auto& top = ZAVOViewControllerTransManage::sharedInstance().topViewController())
        top->dismissViewController(true);
}
