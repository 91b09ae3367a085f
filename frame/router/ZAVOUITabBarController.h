#pragma once
// ZAVOUITabBarController: the main tab bar controller. It makes room for
// the centre button: given n screens it inserts a plain placeholder screen
// at n / 2 and lays a ZAVOTabBarCenterButton over that item, so with the
// app's four tabs the items run: tab 0, tab 1, placeholder, tab 2, tab 3.
// Code that selects a tab by position counts the placeholder.
//
// The bar is clear and translucent (the screens draw its background), and
// the centre button is brought to the front whenever the controller
// appears, so nothing the bar adds covers it.
#include "frame/router/ZAVOTabBarCenterButton.h"
#include "platform/ui/navigation/TabBarController.h"

#include <memory>
#include <vector>

class ZAVOUITabBarController : public ui::TabBarController {
public:
    ZAVOUITabBarController();
    ~ZAVOUITabBarController() override;

    // The n screens with the placeholder added at n / 2, and a new centre
    // button over it.
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers, bool animated = false) override;

    const std::shared_ptr<ZAVOTabBarCenterButton>& centerButton() const { return m_centerButton; }
    void setCenterButton(std::shared_ptr<ZAVOTabBarCenterButton> button) { m_centerButton = std::move(button); }

    std::string className() const override { return "ZAVOUITabBarController"; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

private:
    std::shared_ptr<ZAVOTabBarCenterButton> m_centerButton;
};
