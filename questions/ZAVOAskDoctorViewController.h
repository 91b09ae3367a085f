#pragma once
// ZAVOAskDoctorViewController: "问医生", the questions asked to doctors with a
// round ask button over the lower right corner. Asking a doctor is the
// clinic kind of question at 100 coins: a guest is sent to the login
// prompt, a user with 100 coins or more goes to the question composer
// (type 9, 100 coins, question information made from the user) on this
// page's stack, and anyone else is offered the coin missions.
#include "frame/base/ZAVOBaseViewController.h"

#include <memory>
#include <string>

class ZAVOAskDoctorTableView;

namespace ui {
class Button;
}

class ZAVOAskDoctorViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "问医生";
    static constexpr const char* kAlertTitle = "禾禾育儿";
    static constexpr const char* kTooFewCoinsMessage = "金币不足100, 是否去做金币任务, 获取更多金币?";
    static constexpr int32_t kClinicPrice = 100;

    ZAVOAskDoctorViewController();
    ~ZAVOAskDoctorViewController() override;

    const std::shared_ptr<ZAVOAskDoctorTableView>& zavoAskDoctorTableView();
    const std::shared_ptr<ui::Button>& putQuestionButton();

    // The ask button's touch.
    void putQuestion();
    // The coins alert: "取消" does nothing, "确定" opens the coin missions.
    void showAlertViewWithMessage(const std::string& message);

    std::string className() const override { return "ZAVOAskDoctorViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOAskDoctorTableView> m_tableView;
    std::shared_ptr<ui::Button> m_putQuestionButton;
};
