/*
 * Builds a scrolling grid of category buttons and turns a tap into a call on the router. The views
 * are made on first use: viewDidLoad() asks for the scroll view and then the grid, whose accessor
 * fills it through createRectangulars(). A button's title is its image name without the prefix,
 * and buttonClick() looks the route up by that title, so the names in rectangulars() and in
 * kRoutes must agree.
 */
#include "account/rank/ZAVORankViewController.h"

#include "account/ZAVOAccountPageSupport.h"
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/widgets/ZAVORectangularButton.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"

#include <functional>
#include <utility>

namespace {

using ZAVOAccountPageSupport::router;

const ui::Color kLineGrey = ZAVOColor::lightGrey();

} // namespace

void ZAVORankViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("排行榜");
    view()->addSubview(aScrollView());
    aScrollView()->addSubview(rankCategoriesView());
}

const std::shared_ptr<ui::ScrollView>& ZAVORankViewController::aScrollView()
{
    if (!m_aScrollView) {
        ui::Rect screen = ui::Screen::main().bounds();
        // Under a title view ending at 64 the scroll view reaches exactly to the bottom of the
        // screen, since its height leaves out the same 64.
        double top = titleView() ? titleView()->bottom() : 64;
        m_aScrollView = ui::View::make<ui::ScrollView>(ui::Rect { 0, top, screen.width(), screen.height() - 64 });
        m_aScrollView->setAlwaysBounceVertical(true);
        m_aScrollView->setBackgroundColor(ZAVOColor::paleGrey());
    }
    return m_aScrollView;
}

const std::vector<std::string>& ZAVORankViewController::rectangulars()
{
    if (m_rectangulars.empty())
        m_rectangulars = { "排行榜-禾禾达人", "排行榜-宝妈顾问团", "排行榜-金币排行榜", "排行榜-回答排行榜", "排行榜-今日回帖榜",
            "排行榜-被采纳排行榜" };
    return m_rectangulars;
}

const std::shared_ptr<ZAVOBaseView>& ZAVORankViewController::rankCategoriesView()
{
    if (!m_rankCategoriesView) {
        // The member is set before the buttons are made, because createRectangulars() adds them to
        // m_rankCategoriesView directly.
        m_rankCategoriesView = ui::View::make<ZAVOBaseView>(ui::Screen::main().bounds());
        createRectangulars(rectangulars());
    }
    return m_rankCategoriesView;
}

void ZAVORankViewController::createRectangulars(const std::vector<std::string>& names)
{
    // Also keeps size() - 1 below from wrapping around on an empty list.
    if (names.empty())
        return;
    double side = ui::Screen::main().bounds().width() / 3;
    // Six names give column 5 % 3 = 2 and row 5 / 3 = 1, the edges where no separator is drawn.
    const size_t lastColumn = (names.size() - 1) % 3;
    const size_t lastRow = (names.size() - 1) / 3;
    // The page owns the buttons and the buttons own their actions; a strong pointer in the action
    // would close the circle and keep the page alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    for (size_t i = 0; i < names.size(); ++i) {
        size_t column = i % 3, row = i / 3;
        auto button = ui::View::make<ZAVORectangularButton>(ui::Rect { side * double(column), side * double(row), side, side });
        std::string title = names[i];
        if (title.rfind(kPrefix, 0) == 0)
            title.erase(0, std::char_traits<char>::length(kPrefix));
        button->setImage(ui::Image::imageNamed(names[i]), ui::ControlState::Normal);
        button->setTitle(title, ui::ControlState::Normal);
        button->addAction([weak](ui::Control& control) {
            auto self = std::dynamic_pointer_cast<ZAVORankViewController>(weak.lock());
            if (auto* tapped = dynamic_cast<ui::Button*>(&control); self && tapped)
                self->buttonClick(*tapped);
        }, ui::ControlEvent::TouchUpInside);
        m_rankCategoriesView->addSubview(button);
        m_buttons.push_back(button);
        if (column != lastColumn) {
            // The line lies inside the button, on its last point, so neighbouring buttons can
            // touch without a gap.
            auto line = ui::View::make<ui::View>(ui::Rect { side - 1, 0, 1, side });
            line->setBackgroundColor(kLineGrey);
            button->addSubview(line);
        }
        if (row != lastRow) {
            auto line = ui::View::make<ui::View>(ui::Rect { 0, side - 1, side, 1 });
            line->setBackgroundColor(kLineGrey);
            button->addSubview(line);
        }
        // Grows with each row: with sides of 125, the height is 125 after the first three buttons
        // and 250 after six.
        m_rankCategoriesView->setHeight(button->bottom());
    }
    m_rankCategoriesView->setTop(20);
}

// Calls the first route whose name equals the title; a button without a title, or with one not
// listed, does nothing.
void ZAVORankViewController::buttonClick(const ui::Button& button)
{
    static const std::pair<const char*, void (ZAVOViewControllerTransManage::*)()> kRoutes[] = {
        { "禾禾达人", &ZAVOViewControllerTransManage::goToMasterView },
        { "宝妈顾问团", &ZAVOViewControllerTransManage::goToConsultantRankView },
        { "金币排行榜", &ZAVOViewControllerTransManage::goToGoldRankView },
        { "回答排行榜", &ZAVOViewControllerTransManage::goToAnswerRankView },
        { "今日回帖榜", &ZAVOViewControllerTransManage::goToTodayReplyTopicRankView },
        { "被采纳排行榜", &ZAVOViewControllerTransManage::goToAcceptedRankView },
    };
    std::string title = button.titleForState(ui::ControlState::Normal).value_or("");
    for (const auto& [name, route] : kRoutes)
        if (title == name) {
            (router().*route)();
            return;
        }
}
