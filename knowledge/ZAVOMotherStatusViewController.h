#pragma once
// ZAVOMotherStatusViewController: the life-stage chooser, the second
// screen of a first launch (after the guide's "随便逛逛") and what the
// knowledge home's "切换" opens. It is presented in a navigation controller
// whose bar is hidden; its own title bar is hidden too. A close control
// dismisses it without saving; each of the three choices (preparing,
// pregnant, has a baby) pushes that stage's setting page, whose "确定"
// stores the stage and closes the chooser with the page. Going back from
// a page saves nothing.
//
// For a guest, opening it names the current account "禾禾访客" and, once
// per run, writes the guest defaults where nothing is stored yet: the
// last menses day and the birthday today, the menses 7 days, the cycle 28
// (a stored value is never overwritten, so opening and closing the
// chooser changes nothing the user set). A member gets neither.
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/viewadditions/ZAVOSmallButton.h"

#include <memory>
#include <string>

class ZAVOMotherStatusViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kPrepareTitle = "备孕期";
    static constexpr const char* kHaveBabyTitle = "已有宝宝";
    // The setting views' place in their page: below the page's title bar.
    static constexpr double kSettingViewTop = 64;

    ZAVOMotherStatusViewController();
    ~ZAVOMotherStatusViewController() override;

    const std::shared_ptr<ZAVOSmallButton>& closeButton() const { return m_closeButton; }
    const std::shared_ptr<ZAVOBaseView>& prepareChoice() const { return m_prepareChoice; }
    const std::shared_ptr<ZAVOBaseView>& deliverChoice() const { return m_deliverChoice; }
    const std::shared_ptr<ZAVOBaseView>& haveBabyChoice() const { return m_haveBabyChoice; }

    void close();
    void jumpPrepareSettingVc();
    void jumpDeliverViewSettingVc();
    void jumpHaveBabySettingVc();

    // The guest defaults, where nothing is stored; once per run.
    static void initializeUserDefaults();
    // Tests: the next guest opening writes the defaults again.
    static void resetForTests();

    std::string className() const override { return "ZAVOMotherStatusViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOBaseView> makeChoice(const char* picture, const char* title, const char* note, double top,
        void (ZAVOMotherStatusViewController::*action)());
    // A plain base screen titled `title` holding `settingView`, pushed.
    void pushSettingPage(const char* title, const std::shared_ptr<ui::View>& settingView);

    std::shared_ptr<ZAVOSmallButton> m_closeButton;
    std::shared_ptr<ZAVOBaseView> m_prepareChoice;
    std::shared_ptr<ZAVOBaseView> m_deliverChoice;
    std::shared_ptr<ZAVOBaseView> m_haveBabyChoice;
};
