/*
 * Builds and runs the settings page: a grouped table of five sections over a logout button.
 * Section and row numbers tie the code together, since the row counts, header notes, cell contents
 * and tap actions each choose by the same index. Rows keep no model; values are read from user
 * defaults, the system or the current user whenever a cell is built, so a change to the stored
 * contact shows up once its section is reloaded. Logging out goes through a confirmation and ends
 * in a handler that does not use the page.
 */
#include "account/settings/ZAVOSettingViewController.h"

#include "account/settings/ZAVOSettingCell.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/startup/AppDelegate.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "frame/widgets/ZAVOTextEntryAlert.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "service/account/CurrentUser.h"
#include "service/client/ZAVOSettingsKeys.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/system/SysConfig.h"

#include <array>

namespace {

// Sections 0 to 4 hold the sync switches, push state, contact/UID/version, disclaimer/rating and
// cache clearing. A changed count must be matched in cellForRowAtIndexPath and
// didSelectRowAtIndexPath, which test literal section and row numbers.
constexpr std::array<int64_t, 5> kRowsPerSection { 4, 1, 3, 2, 1 };
// Parallel to kSyncTitles: row n of section 0 takes its key here and its caption there. Both are
// indexed unchecked, so their length has to cover the first count in kRowsPerSection, which is 4.
constexpr std::array<const char*, 4> kSyncKeys { ZAVOSettingsKeys::kPostAsk, ZAVOSettingsKeys::kPostAnswer, ZAVOSettingsKeys::kPostThank, ZAVOSettingsKeys::kPostAccept };
constexpr std::array<const char*, 4> kSyncTitles { "提问", "回答", "赞", "采纳" };
constexpr double kSettingRowHeight = 44;
// The wrapping width used to measure notes. It equals the drawn width, screen width minus 40, on a
// 320-point screen; on a wider one the text needs no more lines than were measured.
constexpr double kNoteWidth = 280;

platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }
ui::Color grey153() { return ui::Color::white(153 / 255.0); }

// Shared by measuring and drawing, so that both use the same font and line limit. The frame has no
// height yet; viewForHeaderInSection sets the final one.
std::shared_ptr<ui::Label> noteLabel()
{
    auto label = ui::View::make<ui::Label>(ui::Rect { 20, 0, ZAVOScreen::width() - 40, 0 });
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(grey153());
    label->setFont(ui::Font::systemFontOfSize(13));
    return label;
}

// The grey text on a row's right side.
std::shared_ptr<ui::Label> valueLabel(ui::Rect frame, const std::string& text, ui::TextAlignment alignment)
{
    auto label = ui::View::make<ui::Label>(frame);
    label->setTextColor(grey153());
    label->setFont(ui::Font::systemFontOfSize(16));
    label->setBackgroundColor(ui::Color::clear());
    label->setTextAlignment(alignment);
    label->setText(text);
    // The tag marks the view as belonging to the current row. cellForRowAtIndexPath removes
    // subviews tagged 1 or higher before refilling, so an untagged label would stay behind on a
    // reused cell.
    label->setTag(ZAVOSettingViewController::kRightSideTag);
    return label;
}

std::shared_ptr<ui::View> arrow()
{
    auto image = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 10, 16 });
    image->setImage(ui::Image::imageNamed("右边箭头"));
    // Centred in the 44-point row. On a 320-point screen the arrow spans x 293 to 303 and y 14 to
    // 30.
    image->setCenter({ ZAVOScreen::width() - 22, kSettingRowHeight / 2 });
    image->setTag(ZAVOSettingViewController::kRightSideTag);
    return image;
}

std::shared_ptr<ui::Switch> syncSwitch(const char* key)
{
    auto toggle = ui::View::make<ui::Switch>();
    ui::Size size = toggle->sizeThatFits({ 0, 0 });
    // Right edge 15 points from the screen edge, centred vertically. A 51 by 31 switch on a
    // 320-point screen would land at x 254, y 6.5.
    toggle->setFrame({ ZAVOScreen::width() - 15 - size.width, kSettingRowHeight / 2 - size.height / 2, size.width, size.height });
    // The state is set before the action is attached, so filling a cell cannot write the setting
    // back.
    toggle->setOn(settings().boolForKey(key));
    toggle->setTag(ZAVOSettingViewController::kRightSideTag);
    // The action outlives this call, so it captures its own copy of the key, not the pointer.
    std::string name = key;
    toggle->addAction([name](ui::Control& control) {
        settings().setBool(name, static_cast<ui::Switch&>(control).isOn());
        settings().synchronize();
    }, ui::ControlEvent::ValueChanged);
    return toggle;
}

} // namespace

ZAVOSettingViewController::ZAVOSettingViewController() = default;
ZAVOSettingViewController::~ZAVOSettingViewController() = default;

void ZAVOSettingViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->addSubview(tableView());

    auto footer = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 80 });
    m_logoutButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_logoutButton->setFrame({ 10, 12, ZAVOScreen::width() - 20, 44 });
    m_logoutButton->setTitle("退出登录");
    m_logoutButton->setTitleColor(ui::Color::whiteColor());
    m_logoutButton->setBackgroundImage(ui::Image::imageNamed("登录按钮背景"));
    // The page holds the button and the button holds this action. A strong capture would close
    // that loop and keep the page alive for good.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_logoutButton->addAction([weak](ui::Control&) {
        if (auto self = std::static_pointer_cast<ZAVOSettingViewController>(weak.lock()))
            self->logout();
    }, ui::ControlEvent::TouchUpInside);
    footer->addSubview(m_logoutButton);
    tableView()->setTableFooterView(footer);
}

const std::shared_ptr<ui::TableView>& ZAVOSettingViewController::tableView()
{
    // Created on first use, after which the same table is returned. The first call needs the view
    // and, for the right top edge, the title view; without a title view the table starts at 0.
    if (!m_tableView) {
        double top = titleView() ? titleView()->bottom() : 0;
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, view()->width(), view()->height() - top },
            ui::TableViewStyle::Grouped);
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setSeparatorColor(ui::Color::rgb(219, 216, 208));
        m_tableView->setCornerRadius(5);
        m_tableView->registerCell(ZAVOSettingCell::kReuseIdentifier, [] {
            return ui::View::make<ZAVOSettingCell>(ui::TableViewCellStyle::Default, ZAVOSettingCell::kReuseIdentifier);
        });
        // Requires the page to be owned by a shared_ptr already, so this must not be reached from
        // the constructor.
        auto self = shared_from_this();
        // The aliasing constructor yields a pointer to the page's data source part that shares the
        // page's ownership count. Building a shared_ptr from this alone would create a second
        // owner and a double delete.
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

// Sections 0 and 4 get an empty string, which viewForHeaderInSection turns into no header view.
// Because a header sits above its section, the note for section 3 appears right below the contact,
// UID and version rows.
std::string ZAVOSettingViewController::headStringForSection(int64_t section)
{
    switch (section) {
    case 1:
        return "打开后将自动同步提问、回答、赞、采纳最佳答案至关联的微博账号或者QQ空间，每日分享上限为1次。";
    case 2:
        return "消息通知用来即时接收回答、赞等内容通知。可以在手机的系统设置--通知功能中，找到“禾禾育儿”更改。";
    case 3:
        return "我们将在您兑换商品时使用该电话号码联系您";
    default:
        return {};
    }
}

double ZAVOSettingViewController::heightForLabelText(const std::string& text)
{
    auto label = noteLabel();
    label->setText(text);
    // The height limit is large enough not to matter, so only the width decides where the text
    // wraps.
    return label->sizeThatFits({ kNoteWidth, 1e6 }).height;
}

int64_t ZAVOSettingViewController::numberOfSectionsInTableView(ui::TableView&) { return kRowsPerSection.size(); }

int64_t ZAVOSettingViewController::numberOfRowsInSection(ui::TableView&, int64_t section)
{
    return section >= 0 && section < int64_t(kRowsPerSection.size()) ? kRowsPerSection[size_t(section)] : 0;
}

double ZAVOSettingViewController::heightForHeaderInSection(ui::TableView&, int64_t section)
{
    // Sections without a note get a fixed gap instead of a measured height.
    if (section == 0)
        return 8;
    if (section == 4)
        return 15;
    // The extra 10 leaves 5 points above and below the text, as the label starts at y 5. A note
    // measured at 32 gives a header of 42 with the label from 5 to 37.
    return heightForLabelText(headStringForSection(section)) + 10;
}

// Leaves practically no space below a section, so the gaps between sections come from the header
// heights.
double ZAVOSettingViewController::heightForFooterInSection(ui::TableView&, int64_t) { return 0.01; }

std::shared_ptr<ui::View> ZAVOSettingViewController::viewForHeaderInSection(ui::TableView&, int64_t section)
{
    std::string note = headStringForSection(section);
    if (note.empty())
        return nullptr;
    double height = heightForLabelText(note);
    auto header = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), height });
    header->setBackgroundColor(ui::Color::clear());
    auto label = noteLabel();
    label->setText(note);
    label->setFrame({ 20, 5, ZAVOScreen::width() - 40, height });
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TableViewCell> ZAVOSettingViewController::cellForRowAtIndexPath(ui::TableView& table,
    const ui::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(ZAVOSettingCell::kReuseIdentifier, indexPath);
    cell->setBackgroundColor(ui::Color::whiteColor());
    auto& title = cell->textLabel();
    title.setBackgroundColor(ui::Color::clear());
    title.setTextColor(ui::Color::white(85 / 255.0));
    title.setFont(ui::Font::systemFontOfSize(16));
    // A reused row keeps nothing of its former row.
    auto& content = cell->contentView();
    // A separate copy of the list, because removing a subview during the loop would otherwise
    // change what is being iterated.
    auto subviews = content.subviews();
    for (const auto& subview : subviews)
        if (subview->tag() >= 1)
            subview->removeFromSuperview();

    const double width = ZAVOScreen::width();
    const auto right = ui::TextAlignment::Right;
    switch (indexPath.section) {
    case 0:
        title.setText(std::string(kSyncTitles[size_t(indexPath.row)]) + "时自动同步");
        content.addSubview(syncSwitch(kSyncKeys[size_t(indexPath.row)]));
        break;
    case 1:
        title.setText("消息推送");
        // Read when the cell is built, so a change made in the system settings shows only after
        // the row is built again.
        content.addSubview(valueLabel({ width - 90, 7, 55, 30 }, ZAVOSystemSettingRead::isNotificationOpen() ? "已开启" : "未开启",
            ui::TextAlignment::Natural));
        break;
    case 2:
        if (indexPath.row == 0) {
            title.setText("联系方式");
            std::string contact = settings().stringForKey(kContactKey);
            // The label ends 45 points from the right edge to leave room for the arrow, which
            // starts 27 points from it. The UID and version labels have no arrow and run on to 33
            // points. An empty stored number reads the same as none.
            content.addSubview(valueLabel({ 45, 7, width - 90, 30 }, contact.empty() ? "未设置" : contact, right));
            content.addSubview(arrow());
        } else if (indexPath.row == 1) {
            title.setText("UID");
            content.addSubview(valueLabel({ 57, 7, width - 90, 30 }, currentUidText(), right));
        } else {
            title.setText("版本号");
            content.addSubview(valueLabel({ 57, 7, width - 90, 30 }, ZAVOSystemSettingRead::shortVersionString().value_or(""), right));
        }
        break;
    case 3:
        title.setText(indexPath.row == 0 ? "免责声明" : "给我们评分");
        content.addSubview(arrow());
        break;
    default:
        title.setText("清除缓存");
        content.addSubview(arrow());
        break;
    }
    return cell;
}

void ZAVOSettingViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath)
{
    // Done for every row, including those without an action, so that no row stays highlighted. The
    // sync rows react only through their switches.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 2 && indexPath.row == 0) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // Runs after the number is stored; reloading section 2 makes cellForRowAtIndexPath read it
        // again. The weak capture lets the page go away while the alert is open.
        showPhoneNumberAlertViewWithSuccessBlock([weak] {
            if (auto self = std::static_pointer_cast<ZAVOSettingViewController>(weak.lock()))
                self->tableView()->reloadSections({ 2 }, ui::TableViewRowAnimation::Automatic);
        });
    } else if (indexPath.section == 3) {
        if (indexPath.row == 0)
            openDisclaimer();
        else
            openStorePage();
    } else if (indexPath.section == 4) {
        clearCaches();
    }
}

void ZAVOSettingViewController::showPhoneNumberAlertViewWithSuccessBlock(std::function<void()> success)
{
    // System 9.0: the alert controller.
    presentViewController(ZAVOTextEntryAlert::make("请输入您的电话号码,以便客服跟您联系", ui::KeyboardType::PhonePad, std::string(),
                              [success](const std::string& text) {
                                  // Stored as typed: a contact note for the goods exchange, not a login.
                                  settings().setString(kContactKey, text);
                                  // The value is written before the success block runs, since that
                                  // block reloads the row from the same key. The block may be
                                  // empty, hence the check.
                                  settings().synchronize();
                                  if (success)
                                      success();
                              }),
        true);
}

void ZAVOSettingViewController::openDisclaimer()
{
    auto url = ZAVOViewControllerTransManage::webSiteAddress("index.php?m=Mobile&a=treaty");
    ZAVOViewControllerTransManage::sharedInstance().gotoWebWithUrl(url, std::string("免责声明"), 1);
}

void ZAVOSettingViewController::openStorePage()
{
    // The store address comes from configuration; with none set, tapping the row only leaves a log
    // line.
    std::string url = platform::Configuration::shared().string(kAppStoreUrlKey);
    if (url.empty()) {
        platform::log::info("settings: no {} is configured", kAppStoreUrlKey);
        return;
    }
    ui::Application::shared().openURL(url);
}

void ZAVOSettingViewController::clearCaches()
{
    auto& images = ui::ImageLoader::shared();
    images.clearDisk();
    images.clearMemory();
    // Asks for the system configuration again. Both callbacks are empty, so neither outcome
    // affects the page.
    SysConfig::retrieveSysConfigSuccess([] {}, [](const platform::Error&) {});
    ZAVODownloadHandler::downloadHandler().deleteLocalAllVideoCache();
    // Timed by a fixed delay, not by the configuration request finishing. The block captures
    // nothing and can run after the page is gone.
    platform::DispatchQueue::main().after(kCacheClearedDelay, [] { HUDZAVOAddition::showResult(ui::HUDStyle::Success, kCacheClearedMessage); });
}

void ZAVOSettingViewController::logout()
{
    // System 9.0: the alert controller.
    auto alert = ui::AlertController::alertControllerWithTitle(std::string(), "确定退出帐号?", ui::AlertControllerStyle::Alert);
    // Has no handler: cancelling just closes the alert and leaves the login untouched.
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [](ui::AlertAction&) {
        // Stays up while the logout runs; changeVisibleTabViewController takes it down as the
        // handler.
        ui::HUD::showWithStatus("正在退出...");
        // The logout takes this page away with its tab's stack: what is
        // left to do does not need it.
        AppDelegate::shared().logoutWithHandlerBlock(&ZAVOSettingViewController::changeVisibleTabViewController);
    }));
    presentViewController(alert, true);
}

// Needs no page instance, which is why it can be passed as a plain function. It selects the first
// tab before dismissing the progress display, so the switch happens behind it.
void ZAVOSettingViewController::changeVisibleTabViewController()
{
    // The logout took every tab back to its root and told the pages.
    ZAVOTabBarManage::sharedInstance().changeSelectIndex(0);
    HUDZAVOAddition::dismiss();
}
