/*
 * Adds an empty item to the middle of the bar and floats the centre button over it. The base class
 * gets the longer list first, because the button takes its place from the item at that index and
 * has a zero frame without it.
 */
#include "frame/router/ZAVOUITabBarController.h"

ZAVOUITabBarController::ZAVOUITabBarController() = default;

ZAVOUITabBarController::~ZAVOUITabBarController() = default;

void ZAVOUITabBarController::viewDidLoad()
{
    ui::TabBarController::viewDidLoad();
    tabBar().setBackgroundColor(ui::Color::clear());
    tabBar().setTranslucent(true);
}

void ZAVOUITabBarController::viewDidAppear(bool animated)
{
    ui::TabBarController::viewDidAppear(animated);
    if (m_centerButton)
        tabBar().bringSubviewToFront(m_centerButton.get());
}

void ZAVOUITabBarController::setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated)
{
    // Integer division: 4 or 5 screens both give 2.
    size_t middle = controllers.size() / 2;
    auto placeholder = ui::ViewController::make<ui::ViewController>();
    controllers.insert(controllers.begin() + std::ptrdiff_t(middle), placeholder);
    ui::TabBarController::setViewControllers(std::move(controllers), animated);

    // Without this a second call would leave the old button in the bar.
    if (m_centerButton)
        m_centerButton->removeFromSuperview();
    m_centerButton = ui::View::make<ZAVOTabBarCenterButton>(tabBarView(), middle);
    tabBar().addSubview(m_centerButton);
}
