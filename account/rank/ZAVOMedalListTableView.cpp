/*
 * Shows a user's medals in sections under a head with the level, the missing experience and a
 * progress bar. refresh() starts two independent requests: the medals go through the base class's
 * success and failure blocks, the level reply through updateLevel(). Stored figures of the same
 * user take that same path first, so the head can fill before the reply arrives. The head is built
 * once, on first use, and later updates only change its texts and positions. Selecting a medal
 * opens its card over the key window.
 */
#include "account/rank/ZAVOMedalListTableView.h"

#include "account/rank/ZAVOMedalInfoView.h"
#include "account/rank/ZAVOMedalTableCell.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/Image.h"
#include "service/account/Account.h"
#include "service/account/CurrentUser.h"
#include "service/account/UserMedal.h"
#include "service/support/additions/NSStringZAVOAddition.h"

#include <algorithm>

using platform::store::FetchRequest;
using platform::store::SortDescriptor;

namespace {

// The title "0" stands until updateLevel() sets the real level. The negative top inset lifts the
// number a little above the badge's centre.
std::shared_ptr<ui::Button> levelBadge(const char* imageName)
{
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setBackgroundImage(ui::Image::imageNamed(imageName), ui::ControlState::Normal);
    button->setTitle("0", ui::ControlState::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    button->setTitleEdgeInsets({ -3, 0, 0, 0 });
    button->setSize({ 21, 27 });
    button->setTop(20);
    return button;
}

// A missing picture counts as 0 wide, so the layout goes on without it.
double imageWidth(const char* name)
{
    auto image = ui::Image::imageNamed(name);
    return image ? image->size().width : 0;
}

double imageHeight(const char* name)
{
    auto image = ui::Image::imageNamed(name);
    return image ? image->size().height : 0;
}

} // namespace

ZAVOMedalListTableView::ZAVOMedalListTableView(ui::Rect frame, int32_t uid)
    : ZAVOBaseViewWithTableView(frame)
    , m_uid(uid)
{
    registerCellClass<ZAVOMedalTableCell>("MedalCell");
    // Builds the head during construction, so its views exist before any refresh.
    tableview()->setTableHeaderView(headView());
}

const std::shared_ptr<ui::View>& ZAVOMedalListTableView::headView()
{
    // updateLevel() calls this as well, so repeated calls must return the same head and not build
    // a second one.
    if (m_headView)
        return m_headView;
    const double width = ZAVOScreen::width();
    // Sizes are based on a screen 320 wide: at 375 the scale is about 1.17.
    const double scale = width / 320;
    m_headView = ui::View::make<ui::View>(ui::Rect { 0, 0, width, kHeadHeight });
    m_headView->setBackgroundColor(ui::Color::whiteColor());
    m_curLevelButton = levelBadge("当前等级");
    m_curLevelButton->setLeft(20);
    m_nextLevelButton = levelBadge("下一等级");
    m_nextLevelButton->setLeft(width - 20 - m_nextLevelButton->width());
    m_experTextLabel = ui::View::make<ui::Label>();
    m_experTextLabel->setNumberOfLines(0);
    m_experTextLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
    m_experTextLabel->setFont(ui::Font::systemFontOfSize(12));
    m_experTextLabel->setTextColor(ui::Color::white(0.4));
    m_experTextLabel->setBackgroundColor(ui::Color::clear());
    // The current user's own list gets its own wording; another user's needs a known account for
    // the nickname, and without one the label stays empty.
    if (m_uid > 0 && currentUid() == m_uid)
        m_experTextLabel->setText("正在获取您的经验值...");
    else if (auto account = m_uid > 0 ? Account::account(m_uid) : nullptr)
        m_experTextLabel->setText("正在获取" + NSStringZAVOAddition::isolated(account->nickname()) + "经验值...");
    sizeExperienceText();
    // The bar starts at x 20 + 10 = 30, the same 30 that ZAVOLevelReply::bar() adds to its
    // positions. Change one and the other must follow.
    m_barImgView = ui::View::make<ui::ImageView>(ui::Rect { m_curLevelButton->left() + 10, m_curLevelButton->bottom() + 10,
        imageWidth("经验条"), imageHeight("经验条") });
    m_barImgView->setImage(ui::Image::imageNamed("经验条"));
    m_barImgView->setContentMode(ui::ContentMode::ScaleToFill);
    m_barImgView->setClipsToBounds(true);
    const double slot = imageWidth("经验槽") * scale;
    // The unfilled part lies over the bar and at first is aligned with its right end;
    // updateLevel() then moves its left edge to uncover the filled share.
    m_matrixImgView = ui::View::make<ui::ImageView>(ui::Rect { m_barImgView->right() - slot, m_barImgView->top(), slot, imageHeight("经验槽") });
    m_matrixImgView->setImage(ui::Image::imageNamed("经验槽"));
    m_matrixImgView->setContentMode(ui::ContentMode::ScaleToFill);
    m_matrixImgView->setClipsToBounds(true);
    const double marker = imageWidth("过渡点");
    m_transitionImgView = ui::View::make<ui::ImageView>(ui::Rect { m_matrixImgView->left() - marker / 2, m_barImgView->top(),
        marker * scale, imageHeight("过渡点") });
    m_transitionImgView->setImage(ui::Image::imageNamed("过渡点"));
    m_transitionImgView->setClipsToBounds(true);
    m_levelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Covers the whole head and is added last, on top of the other views, so a tap anywhere on the
    // head opens the level rules.
    m_levelButton->setFrame(m_headView->bounds());
    m_levelButton->addAction([](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().goTOLevelRule(); },
        ui::ControlEvent::TouchUpInside);
    // The order is the stacking: the bar, then the unfilled part covering it, then the marker over
    // their boundary, then the button.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>> { m_curLevelButton, m_nextLevelButton, m_experTextLabel,
             m_barImgView, m_matrixImgView, m_transitionImgView, m_levelButton })
        m_headView->addSubview(view);
    return m_headView;
}

void ZAVOMedalListTableView::sizeExperienceText()
{
    // Call this after every change of the text, since the frame is taken from the measured text.
    // Starting at x 50 with at most the screen width less 100 leaves 50 free on each side; at 320
    // the limit is 220.
    ui::Size size = m_experTextLabel->sizeThatFits({ ZAVOScreen::width() - 100, 15 });
    m_experTextLabel->setFrame({ 50, m_curLevelButton->top() + 5, std::min(size.width, ZAVOScreen::width() - 100), std::min(size.height, 15.0) });
}

void ZAVOMedalListTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    // Sections are formed by uid, so uid has to be the first sort key to keep each section's rows
    // together. Descending order puts medals with a positive uid before those with 0; inside a
    // section sortBy decides, ascending.
    fetchWithRequest(FetchRequest::of<UserMedal>({}, { SortDescriptor("uid", false), SortDescriptor("sortBy", true) }), "uid");
}

void ZAVOMedalListTableView::refresh()
{
    // There is no user to ask for below 1. Running the success block at once still ends the
    // refresh.
    if (m_uid < 1) {
        refreshSuccessBlock()();
        return;
    }
    UserMedal::retrieveAllUserMedalWithQueryUid(m_uid, refreshSuccessBlock(), refreshFailureBlock());
    auto& defaults = platform::UserDefaults::standard();
    // The stored reply is used only if it belongs to this uid; otherwise the head keeps its
    // present content until the service answers.
    if (auto stored = ZAVOLevelReply::storedReply(defaults.objectForKey(ZAVOLevelReply::kSettingKey), m_uid))
        updateLevel(*stored);
    auto weak = weakSelf();
    // The weak reference lets the table go away while the request runs. No failure handler is
    // given, so a failed request leaves the head as it was.
    UserMedal::getUserExperienceInfoWithQueryUid(m_uid, [weak](const platform::Json& reply) {
        if (auto* self = dynamic_cast<ZAVOMedalListTableView*>(weak.get()))
            self->updateLevel(reply);
    },
        nullptr);
}

void ZAVOMedalListTableView::updateLevel(const platform::Json& reply)
{
    auto figures = ZAVOLevelReply::read(reply);
    // Returns before anything is stored or drawn, so an unreadable reply cannot replace the last
    // good figures.
    if (!figures)
        return;
    auto& defaults = platform::UserDefaults::standard();
    // There is one slot for all users: storing this user's reply replaces that of whoever was
    // shown before. A reply that came from the store is written back unchanged.
    defaults.setObject(ZAVOLevelReply::kSettingKey, ZAVOLevelReply::stored(m_uid, reply));
    defaults.synchronize();
    // Makes sure the views used below have been built.
    headView();
    m_curLevelButton->setTitle(std::to_string(figures->curLevel), ui::ControlState::Normal);
    m_nextLevelButton->setTitle(std::to_string(ZAVOLevelReply::nextLevel(*figures)), ui::ControlState::Normal);
    m_experTextLabel->setText(ZAVOLevelReply::experienceText(*figures));
    sizeExperienceText();
    double share = ZAVOLevelReply::share(*figures);
    // Passes the unscaled slot width, because bar() applies the scale itself.
    auto bar = ZAVOLevelReply::bar(share, imageWidth("经验槽"), imageWidth("过渡点"), ZAVOScreen::width() / 320);
    // Left and width change together, so the unfilled part keeps its right end while the share
    // grows.
    m_matrixImgView->setLeft(bar.matrixLeft);
    m_matrixImgView->setWidth(bar.matrixWidth);
    m_transitionImgView->setHidden(!bar.markerShown);
    m_transitionImgView->setLeft(bar.markerLeft);
}

std::string ZAVOMedalListTableView::titleOfSection(int64_t section)
{
    auto frc = fetchedResultsController();
    // The section is checked before its first medal is looked up; an unknown one gets an empty
    // title.
    if (!frc || section < 0 || size_t(section) >= frc->sections().size())
        return "";
    auto first = std::dynamic_pointer_cast<UserMedal>(objectAtIndexPath({ section, 0 }));
    if (!first)
        return "";
    // All medals of a section share one uid, so the first one speaks for the section: above 0
    // means owned.
    return first->uid() > 0 ? "已拥有" : "未拥有";
}

double ZAVOMedalListTableView::heightForHeaderInSection(ui::TableView&, int64_t)
{
    // Must match the header built below: a strip of 5 plus a label of 25.
    return 30;
}

std::shared_ptr<ui::View> ZAVOMedalListTableView::viewForHeaderInSection(ui::TableView&, int64_t section)
{
    auto header = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 30 });
    header->setBackgroundColor(ui::Color::whiteColor());
    auto strip = ui::View::make<ui::View>(ui::Rect { 0, 0, ZAVOScreen::width(), 5 });
    strip->setBackgroundColor(ZAVOColor::lightGrey());
    header->addSubview(strip);
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::systemFontOfSize(14));
    label->setTextColor(ui::Color::white(0.4));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(titleOfSection(section));
    label->sizeToFit();
    // Only the measured width is kept; the fixed height of 25 centres the text below the strip.
    label->setFrame({ 10, 5, label->width(), 25 });
    header->addSubview(label);
    return header;
}

void ZAVOMedalListTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto medal = std::dynamic_pointer_cast<UserMedal>(objectAtIndexPath(indexPath));
    auto window = ui::Window::keyWindow();
    // The card takes its size from the window, so without one, or without a medal at this row, the
    // tap does nothing.
    if (!medal || !window)
        return;
    auto card = ui::View::make<ZAVOMedalInfoView>(window->bounds(), medal);
    card->showMedalInfoView();
}
