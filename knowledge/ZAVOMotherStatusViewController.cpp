/*
 * Builds the three-choice screen in viewDidLoad and turns a tap on a choice into a pushed page.
 * makeChoice takes one of the jump methods as a member pointer; two of them wrap a setting view in
 * a plain page through pushSettingPage, while the pregnant one pushes a controller of its own. The
 * stage itself is not written here: the guest branch touches just the nickname and four fallback
 * values. A flag shared by the whole process, not kept per screen, limits those fallback values to
 * one writing.
 */
#include "knowledge/ZAVOMotherStatusViewController.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "knowledge/ZAVOEditDateViewSettingController.h"
#include "knowledge/ZAVOHaveBabySettingTableView.h"
#include "knowledge/ZAVOPrepareSettingTableView.h"
#include "platform/foundation/Calendar.h"
#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"

namespace {

using Stage = ZAVOLifeStageSettings;

// Belongs to the process and not to a screen, so a second chooser object finds it set. Within this
// class only resetForTests clears it.
bool g_defaultsWritten = false;

// The step from one choice to the next, not the visible height: makeChoice takes 14 off, so a
// choice is 136 high with a gap of 14 below it.
constexpr double kChoiceHeight = 150;
constexpr double kPictureSide = 96;

// Sets no frame, so each caller has to. The text starts centred; makeChoice switches its two
// labels to the left because they stand beside a picture.
std::shared_ptr<ui::Label> label(const std::string& text, const char* font, double size, const ui::Color& colour)
{
    auto l = ui::View::make<ui::Label>();
    l->setFont(ui::Font::fontWithName(font, size));
    l->setTextColor(colour);
    l->setTextAlignment(ui::TextAlignment::Center);
    l->setText(text);
    return l;
}

} // namespace

ZAVOMotherStatusViewController::ZAVOMotherStatusViewController() = default;

ZAVOMotherStatusViewController::~ZAVOMotherStatusViewController() = default;

void ZAVOMotherStatusViewController::resetForTests() { g_defaultsWritten = false; }

void ZAVOMotherStatusViewController::initializeUserDefaults()
{
    if (g_defaultsWritten)
        return;
    // Set before the writes, so the run counts as done even when every value was already stored
    // and nothing changes.
    g_defaultsWritten = true;
    // Cut to the start of the day in the default time zone, so both dates stand for a day and not
    // for the moment of opening.
    platform::Date today = platform::Calendar(platform::TimeZone::defaultZone()).startOfDay(platform::Date::now());
    // The batch needs a name: an unnamed one would end on this very line, while this one lasts to
    // the closing brace and spans all four writes.
    Stage::Batch oneChange;
    Stage::setLastMensesDateWhereUnset(today);
    Stage::setBabyBirthdayWhereUnset(today);
    Stage::setMensesDaysWhereUnset(7);
    Stage::setMensesPeriodDaysWhereUnset(28);
}

void ZAVOMotherStatusViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setHidden(true);
    view()->setBackgroundColor(ui::Color::whiteColor());
    const double width = view()->width();

    m_closeButton = ui::View::make<ZAVOSmallButton>(ui::Rect { 15, 30, 30, 30 });
    m_closeButton->setImage(ui::Image::imageNamed("关闭"));
    // shared_from_this needs a shared_ptr that already owns the controller, which is why the
    // button is wired here and not in the constructor.
    m_closeButton->addTarget(std::static_pointer_cast<ZAVOMotherStatusViewController>(shared_from_this()),
        &ZAVOMotherStatusViewController::close, ui::ControlEvent::TouchUpInside);
    view()->addSubview(m_closeButton);

    auto heading = label("请选择您当前的状态", "HiraginoSansGB-W6", 20, ui::Color::rgb(68, 68, 68));
    heading->setFrame({ 0, 72, width, 30 });
    view()->addSubview(heading);
    auto note = label("我们将按您的状态每天为您推送专属知识", "HiraginoSansGB-W3", 13, ZAVOColor::grey());
    note->setFrame({ 0, heading->bottom() + 6, width, 20 });
    view()->addSubview(note);

    // The note ends at 72 + 30 + 6 + 20 = 128, so the choices start at 148, 298 and 448.
    double top = note->bottom() + 20;
    m_prepareChoice = makeChoice("备孕大", "备孕期", "正在准备怀孕", top, &ZAVOMotherStatusViewController::jumpPrepareSettingVc);
    m_deliverChoice = makeChoice("怀孕大", "怀孕期", "已经怀上宝宝", top + kChoiceHeight,
        &ZAVOMotherStatusViewController::jumpDeliverViewSettingVc);
    m_haveBabyChoice = makeChoice("已有宝宝大", "已有宝宝", "宝宝已经出生", top + 2 * kChoiceHeight,
        &ZAVOMotherStatusViewController::jumpHaveBabySettingVc);

    // The once-per-run limit covers initializeUserDefaults alone; the nickname is set and saved at
    // each load, replacing another one. Without a current account the naming is skipped, but the
    // defaults are still written.
    if (Account::isGuestAccount()) {
        if (auto me = Account::me()) {
            me->setNickname(Account::kGuestName);
            platform::store::Context::defaultContext().save();
        }
        initializeUserDefaults();
    }
}

std::shared_ptr<ZAVOBaseView> ZAVOMotherStatusViewController::makeChoice(const char* picture, const char* title,
    const char* note, double top, void (ZAVOMotherStatusViewController::*action)())
{
    const double width = view()->width();
    auto choice = ui::View::make<ZAVOBaseView>(ui::Rect { 40, top, width - 80, kChoiceHeight - 14 });
    choice->setBackgroundColor(ui::Color::rgb(255, 246, 249));
    choice->setCornerRadius(10);

    // Centred in the 136-point choice: (136 - 96) / 2 puts the picture at 20, its right edge at
    // 116 and the texts at 136.
    auto image = ui::View::make<ui::ImageView>(ui::Rect { 20, (choice->height() - kPictureSide) / 2, kPictureSide, kPictureSide });
    image->setImage(ui::Image::imageNamed(picture));
    choice->addSubview(image);
    const double textLeft = image->right() + 20;
    auto titleLabel = label(title, "HiraginoSansGB-W6", 18, ZAVOColor::pink());
    titleLabel->setTextAlignment(ui::TextAlignment::Left);
    titleLabel->setFrame({ textLeft, choice->height() / 2 - 28, choice->width() - textLeft - 10, 26 });
    choice->addSubview(titleLabel);
    auto noteLabel = label(note, "HiraginoSansGB-W3", 13, ZAVOColor::grey());
    noteLabel->setTextAlignment(ui::TextAlignment::Left);
    noteLabel->setFrame({ textLeft, choice->height() / 2 + 4, choice->width() - textLeft - 10, 20 });
    choice->addSubview(noteLabel);

    // The controller holds the choice and the choice holds this block, so a strong pointer here
    // would close a cycle and keep both alive after the screen is dismissed.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    choice->setViewTapBlock([weak, action] {
        // Once the controller is gone lock gives null, the cast keeps it null and the tap does
        // nothing.
        if (auto self = std::static_pointer_cast<ZAVOMotherStatusViewController>(weak.lock()))
            ((*self).*action)();
    });
    view()->addSubview(choice);
    return choice;
}

void ZAVOMotherStatusViewController::close() { dismissViewController(true); }

// The caller has already built the setting view. Without a navigation controller there is nowhere
// to push, and the view is simply dropped.
void ZAVOMotherStatusViewController::pushSettingPage(const char* title, const std::shared_ptr<ui::View>& settingView)
{
    auto* navigation = navigationController();
    if (!navigation)
        return;
    auto page = ui::ViewController::make<ZAVOBaseViewController>();
    page->view()->addSubview(settingView);
    page->titleView()->setTitle(title);
    navigation->pushViewController(page, true);
}

void ZAVOMotherStatusViewController::jumpPrepareSettingVc()
{
    // The height is what remains under the title bar: on a 667-point screen the view is 667 - 64 =
    // 603 high.
    ui::Size screen = ui::Screen::main().bounds().size;
    pushSettingPage(kPrepareTitle, ui::View::make<ZAVOPrepareSettingTableView>(
        ui::Rect { 0, kSettingViewTop, screen.width, screen.height - kSettingViewTop }));
}

void ZAVOMotherStatusViewController::jumpDeliverViewSettingVc()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(ui::ViewController::make<ZAVOEditDateViewSettingController>(), true);
}

void ZAVOMotherStatusViewController::jumpHaveBabySettingVc()
{
    ui::Size screen = ui::Screen::main().bounds().size;
    pushSettingPage(kHaveBabyTitle, ui::View::make<ZAVOHaveBabySettingTableView>(
        ui::Rect { 0, kSettingViewTop, screen.width, screen.height - kSettingViewTop }));
}
