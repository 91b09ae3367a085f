/*
 * Shows the list of questions with an ask button over it and decides, when the button is touched,
 * between login, the question composer and the coins alert. The table and the button are built by
 * their getters on first use and then kept, so viewDidLoad and later callers get the same objects.
 * Other pages are opened by performing a named action on the shared screen registry, while the
 * alert is presented by the page itself.
 */
#include "questions/ZAVOAskDoctorViewController.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "questions/ZAVOAskDoctorTableView.h"
#include "questions/ZAVOAskGuideViewController.h"
#include "questions/ZAVOQuestionListSupport.h"
#include "service/account/Account.h"

namespace {

ZAVOScreenRegistry& registry() { return ZAVOScreenRegistry::shared(); }

} // namespace

ZAVOAskDoctorViewController::ZAVOAskDoctorViewController() = default;
ZAVOAskDoctorViewController::~ZAVOAskDoctorViewController() = default;

const std::shared_ptr<ZAVOAskDoctorTableView>& ZAVOAskDoctorViewController::zavoAskDoctorTableView()
{
    // The frame is worked out once, on the first call: the list starts at the title bar's lower
    // edge and takes the height that is left. A call made while there is no title view would fix
    // it at the top of the page.
    if (!m_tableView) {
        double top = titleView() ? titleView()->bottom() : 0;
        m_tableView = ui::View::make<ZAVOAskDoctorTableView>(ui::Rect { 0, top, view()->width(), view()->height() - top });
        m_tableView->setAvatarBlock([](int32_t uid) {
            registry().perform(ZAVOFrameActions::kGoToProfileViewController, { { ZAVOArgumentKeys::kUid, int64_t(uid) }, { ZAVOArgumentKeys::kShowShop, false } });
        });
    }
    return m_tableView;
}

const std::shared_ptr<ui::Button>& ZAVOAskDoctorViewController::putQuestionButton()
{
    if (!m_putQuestionButton) {
        // The page owns the button, so a strong pointer in the touch callback would keep both
        // alive. The weak one is locked at each touch, and a touch after the page has gone does
        // nothing.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        m_putQuestionButton = ZAVOQuestionListSupport::roundAskButton(*view(), [weak] {
            if (auto self = std::static_pointer_cast<ZAVOAskDoctorViewController>(weak.lock()))
                self->putQuestion();
        });
    }
    return m_putQuestionButton;
}

void ZAVOAskDoctorViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    view()->setBackgroundColor(ZAVOColor::paleGrey());
    view()->addSubview(zavoAskDoctorTableView());
    // Added after the list so that the button lies over the rows.
    view()->addSubview(putQuestionButton());
    zavoAskDoctorTableView()->refreshWithShowLoading(true);
}

void ZAVOAskDoctorViewController::putQuestion()
{
    // This comes first so that a guest is asked to log in whatever coins the account holds.
    if (Account::isGuestAccount()) {
        registry().perform(ZAVOFrameActions::kGotoLogin);
        return;
    }
    auto me = Account::me();
    // The limit is inclusive: 100 coins pass and 99 fall through to the alert, as does having no
    // account object. The coins are compared here, not deducted.
    if (me && me->coins() >= kClinicPrice) {
        ZAVOScreenArguments arguments { { ZAVOArgumentKeys::kQuestionType, int64_t(9) }, { ZAVOArgumentKeys::kCoinsNubmer, int64_t(kClinicPrice) } };
        arguments.setAny(ZAVOArgumentKeys::kVc, std::weak_ptr<ui::ViewController>(weak_from_this()));
        arguments.setAny(ZAVOArgumentKeys::kQuestionInfo, ZAVOAskGuideViewController::questionInfoFromUser(me.get()));
        registry().perform(ZAVOFrameActions::kGotoPutQuestionViewController, arguments);
        return;
    }
    showAlertViewWithMessage(kTooFewCoinsMessage);
}

void ZAVOAskDoctorViewController::showAlertViewWithMessage(const std::string& message)
{
    // System 9.0: the alert controller.
    auto alert = ui::AlertController::alertControllerWithTitle(kAlertTitle, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Default));
    // Actions keep the order in which they are added, so cancel has index 0 and confirm index 1.
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default,
        [](ui::AlertAction&) { registry().perform(ZAVOFrameActions::kGoToGoldMissionViewController); }));
    presentViewController(alert, true);
}
