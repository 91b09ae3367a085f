/*
 * Puts the welfare page together in viewDidLoad: the market button in the title bar, the activity
 * list below it, and the floating button above the list. Both buttons are made on first read and
 * lead away through the router or the screen registry. The page starts the list's first load and
 * then leaves loading to the list.
 */
#include "coins/welfare/ZAVOWelfareViewController.h"

#include "coins/welfare/ZAVOHotActivityTableView.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/text/Font.h"

const std::shared_ptr<ui::Button>& ZAVOWelfareViewController::rightButton()
{
    if (!m_rightButton) {
        double width = ui::Screen::main().bounds().width();
        // On a screen 375 wide the button runs from 310 to 370, which leaves 5 points at the
        // right.
        m_rightButton = ui::View::make<ui::Button>(ui::Rect { width - 65, 0, 60, 44 });
        m_rightButton->setBackgroundColor(ui::Color::clear());
        m_rightButton->setTitle("金币商城");
        m_rightButton->setTitleColor(ui::Color::whiteColor());
        m_rightButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
        m_rightButton->addAction([](ui::Control&) { ZAVOViewControllerTransManage::sharedInstance().goToGoldCoinMarketViewController(); },
            ui::ControlEvent::TouchUpInside);
    }
    return m_rightButton;
}

const std::shared_ptr<ui::Button>& ZAVOWelfareViewController::myWelfareButton()
{
    if (!m_myWelfareButton) {
        m_myWelfareButton = ui::View::make<ui::Button>(ui::Rect { 0, 0, 90, 35 });
        m_myWelfareButton->setBackgroundColor(ui::Color::black().withAlpha(0.6));
        m_myWelfareButton->setCornerRadius(5);
        m_myWelfareButton->setClipsToBounds(true);
        m_myWelfareButton->setTitle("我的福利");
        m_myWelfareButton->setTitleColor(ui::Color::whiteColor());
        m_myWelfareButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        m_myWelfareButton->addAction([](ui::Control&) { ZAVOScreenRegistry::shared().perform(ZAVOFeatureActions::kGoToMyWelfare); },
            ui::ControlEvent::TouchUpInside);
    }
    return m_myWelfareButton;
}

void ZAVOWelfareViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("禾禾活动专区");
    titleView()->addSubview(rightButton());

    ui::Rect page = view()->bounds();
    double top = titleView()->bottom();
    // The list takes what the title bar leaves, and its flexible width and height keep that share
    // when the page is resized.
    m_tableView = ui::View::make<ZAVOHotActivityTableView>(ui::Rect { 0, top, page.width(), page.height() - top });
    m_tableView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_tableView);
    m_tableView->refreshWithShowLoading(true);

    auto& button = myWelfareButton();
    // On a page of 375 by 667 the button lands at 270, 617. The flexible left and top margins hold
    // it to the bottom right corner.
    button->setOrigin({ page.width() - 15 - button->width(), page.height() - 15 - button->height() });
    button->setAutoresizingMask(ui::AutoresizingMask::FlexibleLeftMargin | ui::AutoresizingMask::FlexibleTopMargin);
    // Added after the list, so it lies above it and gets the touches there.
    view()->addSubview(button);
    // The button floats over the list's bottom corner: the last card can
    // scroll up clear of it, however few cards there are.
    auto& table = m_tableView->tableview();
    // Starts from the list's present inset and changes the bottom alone: 35 + 2 * 15 = 65, the
    // button with 15 points under it and 15 over it.
    auto inset = table->contentInset();
    inset.bottom = button->height() + 2 * 15;
    table->setContentInset(inset);
}
