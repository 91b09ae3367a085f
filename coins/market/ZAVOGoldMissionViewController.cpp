/*
 * Lists two fixed missions in a table and acts on the one tapped. Each appearance reloads the
 * table, which asks for cells again; every cell is filled from mission(), so the share status is
 * read at that moment and not kept in the controller. Row 0 opens a pop-up built over the page,
 * and its button leaves through the screen registry; row 1 leaves through the router.
 */
#include "coins/market/ZAVOGoldMissionViewController.h"

#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVOAlertView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

namespace {

// Makes a text block of a fixed width whose height follows the text, up to two lines. The caller
// sets only the origin and can stack the next view from bottom().
std::shared_ptr<ui::Label> popupText(const std::string& text, double width)
{
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setTextColor(ZAVOColor::purpleGrey());
    label->setNumberOfLines(2);
    label->setText(text);
    ui::Size size = label->sizeThatFits({ width, 1000 });
    label->setSize({ width, size.height });
    return label;
}

} // namespace

const std::shared_ptr<ui::TableView>& ZAVOGoldMissionViewController::tableView()
{
    // The frame is worked out from the view and the title bar, so the first call has to come when
    // both can be laid out; viewDidLoad makes it after the base class has run.
    if (!m_tableView) {
        ui::Rect bounds = view()->bounds();
        double top = titleView()->bottom() + 20;
        m_tableView = ui::View::make<ui::TableView>(ui::Rect { 0, top, bounds.width(), bounds.height() - top });
        m_tableView->setBackgroundColor(ui::Color::clear());
        m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
        m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        m_tableView->registerCell(ZAVOGoldMissionCell::kReuseIdentifier, [] { return std::make_shared<ZAVOGoldMissionCell>(); });
        // These pointers share ownership with the controller but point at its data source and
        // delegate parts. shared_from_this needs a controller already held by a shared_ptr, so
        // this cannot run in the constructor.
        auto self = shared_from_this();
        m_tableView->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
        m_tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
    }
    return m_tableView;
}

// Any row but 0 gets the answer mission. That one has no kInfoStr, which makes the cell hide its
// status label. The row numbers must agree with numberOfRowsInSection and didSelectRowAtIndexPath.
ZAVOGoldMissionCell::InfoDic ZAVOGoldMissionViewController::mission(int64_t row)
{
    using Cell = ZAVOGoldMissionCell;
    if (row == 0)
        return { { Cell::kTypeImg, "shareKnowledge" }, { Cell::kTitleStr, "分享知识" }, { Cell::kCtitleStr, "可获得3金币" },
            { Cell::kInfoStr, ZAVOSystemSettingRead::isUserShare() ? "已完成" : "未完成" } };
    return { { Cell::kTypeImg, "answerQuestion" }, { Cell::kTitleStr, "回答问题得金币" }, { Cell::kCtitleStr, "回答一个问题可得1个金币" } };
}

void ZAVOGoldMissionViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("金币任务");
    view()->addSubview(tableView());
}

void ZAVOGoldMissionViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    // Coming back from sharing shows the new status.
    tableView()->reloadData();
}

int64_t ZAVOGoldMissionViewController::numberOfRowsInSection(ui::TableView&, int64_t)
{
    return 2;
}

std::shared_ptr<ui::TableViewCell> ZAVOGoldMissionViewController::cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOGoldMissionCell>(
        tableView.dequeueReusableCell(ZAVOGoldMissionCell::kReuseIdentifier, indexPath));
    // Covers a dequeue that gives nothing or a cell of another type, so the code below can use the
    // cell unchecked.
    if (!cell)
        cell = std::make_shared<ZAVOGoldMissionCell>();
    // refresh reads the stored dictionary, so the mission has to be set first.
    cell->setInfoDic(mission(indexPath.row));
    cell->refresh();
    return cell;
}

double ZAVOGoldMissionViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&)
{
    return kRowHeight;
}

void ZAVOGoldMissionViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Deselected before acting, so the row is not left highlighted when the user comes back.
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row == 1)
        ZAVOViewControllerTransManage::sharedInstance().gotoAskViewController();
    else if (indexPath.row == 0)
        alertShareKnowledge();
}

// Stacks the pop-up from the top down, each view placed from the bottom of the one before, so a
// text that wraps to two lines pushes the rest down. The content takes the size of the background
// picture, whose upper part stays free because the title starts at 100.
std::shared_ptr<ZAVOAlertView> ZAVOGoldMissionViewController::alertShareKnowledge()
{
    auto background = ui::View::make<ui::ImageView>(ui::Image::imageNamed("金币任务弹窗背景"));
    background->setCornerRadius(5);
    background->setClipsToBounds(true);
    auto content = ui::View::make<ui::View>(ui::Rect { 0, 0, background->width(), background->height() });
    content->addSubview(background);
    auto alert = ui::View::make<ZAVOAlertView>(content);

    // Leaves 15 at each side: a picture 290 wide would give texts and line a width of 260.
    double width = content->width() - 30;
    auto title = ui::View::make<ui::Label>();
    title->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    title->setTextColor(ZAVOColor::red());
    title->setNumberOfLines(1);
    title->setText("分享知识");
    title->sizeToFit();
    title->setOrigin({ 15, 100 });
    content->addSubview(title);
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setFrame({ 15, title->bottom() + 10, width, 0.5 });
    content->addSubview(line);
    auto first = popupText("分享知识锦囊中的知识给更多宝妈宝爸们~", width);
    first->setOrigin({ 15, line->bottom() + 10 });
    content->addSubview(first);
    auto second = popupText("每天分享知识锦囊中的知识+3金币", width);
    second->setOrigin({ 15, first->bottom() + 10 });
    content->addSubview(second);
    // Centred by halving what is left beside its 200 points: in a content 290 wide it starts at
    // 45.
    auto share = ui::View::make<ui::Button>(ui::Rect { (content->width() - 200) / 2, second->bottom() + 20, 200, 44 });
    share->setTitle("立即分享");
    share->setTitleColor(ui::Color::whiteColor());
    share->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 17));
    share->setBackgroundColor(ui::Color::rgb(255, 198, 44));
    share->setCornerRadius(5);
    share->setClipsToBounds(true);
    // The button lives inside the alert, so a strong pointer in its action would make the alert
    // keep itself alive.
    std::weak_ptr<ZAVOAlertView> weakAlert = alert;
    share->addAction(
        [weakAlert](ui::Control&) {
            // The pop-up is closed before the list is opened, so it is not left over the page on
            // return. If the alert is already gone the list still opens.
            if (auto shown = weakAlert.lock())
                shown->disMiss();
            ZAVOScreenRegistry::shared().perform("ArticleLogical.goToKnowLedgeListViewController");
        },
        ui::ControlEvent::TouchUpInside);
    content->addSubview(share);
    alert->setFrame(view()->bounds());
    view()->addSubview(alert);
    return alert;
}
