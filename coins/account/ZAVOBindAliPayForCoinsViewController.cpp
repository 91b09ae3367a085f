/*
 * Builds the form that binds an Alipay account to the signed-in user and runs its requests.
 * Confirming checks the fields, fetches the user's payout data, sends the binding, fetches the
 * payout data again and only then opens the cash page. beginRequest() opens this chain, and
 * whichever step ends it must call endRequest() while the page is alive. The callbacks hold the
 * page weakly, since it may be closed before a reply arrives.
 */
#include "coins/account/ZAVOBindAliPayForCoinsViewController.h"

#include "coins/ZAVOCoinsInput.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/shop/ZAVOShopRequest.h"

ZAVOBindAliPayForCoinsViewController::ZAVOBindAliPayForCoinsViewController() = default;
ZAVOBindAliPayForCoinsViewController::~ZAVOBindAliPayForCoinsViewController() = default;

std::shared_ptr<ui::View> ZAVOBindAliPayForCoinsViewController::bindAliPayView()
{
    // Built once and kept, so later calls return the same fields with what the user typed.
    if (m_bindAliPayView)
        return m_bindAliPayView;
    const double width = view()->width();
    m_bindAliPayView = makeFormView();

    auto panel = makePanel(230);
    m_bindAliPayView->addSubview(panel);
    m_nameTextField = makeField({ 15, 0, width - 30, kRowHeight }, "姓名： ", "请输入您的真实姓名", ui::KeyboardType::Default);
    panel->addSubview(m_nameTextField);
    auto nameLine = underline(*m_nameTextField);
    panel->addSubview(nameLine);
    // Rows are stacked by the bottom of the one before, so a change of height moves the rest of
    // the panel's content along; the panel's own height is fixed.
    m_aliPayTextField = makeField({ 15, nameLine->bottom(), width - 30, kRowHeight }, "支付宝:", "请输入支付宝帐号",
        ui::KeyboardType::Default);
    panel->addSubview(m_aliPayTextField);
    auto accountLine = underline(*m_aliPayTextField);
    panel->addSubview(accountLine);
    double codeBottom = addCodeRow(*panel, accountLine->bottom());
    addConfirmButton(*panel, codeBottom + 22, "确定绑定");
    addHint(*m_bindAliPayView, panel->bottom() + 15,
        "提示:\r\n您还没设置过收款支付宝账户, 请填写通过实名认证的支付宝账户信息, 否则无法正常收款。", 70);
    return m_bindAliPayView;
}

// Stops at the first failure, so at most one alert shows. The fields must exist already, which
// means bindAliPayView() has to run first.
bool ZAVOBindAliPayForCoinsViewController::checkNameAndAccount()
{
    if (m_nameTextField->text().empty()) {
        showAlertViewWithMessage(kEmptyNameMessage);
        return false;
    }
    const std::string& account = m_aliPayTextField->text();
    if (account.empty()) {
        showAlertViewWithMessage(kEmptyAccountMessage);
        return false;
    }
    if (!ZAVOCoinsInput::isAlipayAccount(account)) {
        showAlertViewWithMessage(kBadAccountMessage);
        return false;
    }
    return true;
}

void ZAVOBindAliPayForCoinsViewController::codeButtonTapped()
{
    // The code itself is not checked here, since the user is only now asking for it;
    // confirmTapped() checks it.
    if (!checkNameAndAccount())
        return;
    sendCode([](ZAVOSuccess success, ZAVOFailure failure) {
        UserPayExt::retrieveAliPayValidateCodeSuccess(std::move(success), std::move(failure));
    },
        [](const platform::Error& error) { ZAVOListSupport::showFailureMessage(error); });
}

// On success the request is left open: `completion` has to end it or carry the chain on. On
// failure it is ended here and `completion` is not called.
void ZAVOBindAliPayForCoinsViewController::retrieveUserBindInfo(std::function<void(const UserPayExt::Ptr& payExt)> completion)
{
    auto me = Account::me();
    HUDZAVOAddition::showLoading();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Uid 0 stands for nobody signed in.
    UserPayExt::retrieveUserPayExtWithUid(me ? me->uid() : 0,
        [completion = std::move(completion)](const UserPayExt::Ptr& payExt) {
            HUDZAVOAddition::dismiss();
            if (completion)
                completion(payExt);
        },
        [weak](const platform::Error& error) {
            // Only ending the request needs the page; the error is reported even when the page is
            // gone.
            if (auto self = selfIfAlive<ZAVOBindAliPayForCoinsViewController>(weak))
                self->endRequest();
            ZAVOBaseView::standardErrorBlock()(error);
        });
}

void ZAVOBindAliPayForCoinsViewController::confirmTapped()
{
    if (!checkNameAndAccount())
        return;
    const std::string code = validateTextField()->text();
    if (!ZAVOShopRequest::isValidateCode(code)) {
        showAlertViewWithMessage(kBadCodeMessage);
        return;
    }
    // Comes after the field checks, so a refused input does not leave a request open. A false
    // result stops this tap from starting another chain.
    if (!beginRequest())
        return;
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Copies taken now, so that edits made while the payout data loads do not change what is
    // bound.
    std::string account = m_aliPayTextField->text();
    std::string name = m_nameTextField->text();
    retrieveUserBindInfo([weak, code, account, name](const UserPayExt::Ptr& payExt) {
        auto self = selfIfAlive<ZAVOBindAliPayForCoinsViewController>(weak);
        if (!self)
            return;
        // A reply can succeed and still carry no payout data; the chain ends here and nothing is
        // bound.
        if (!payExt) {
            self->endRequest();
            self->showAlertViewWithMessage(kNoPayDataMessage);
            return;
        }
        self->bind(code, account, name);
    });
}

void ZAVOBindAliPayForCoinsViewController::bind(const std::string& code, const std::string& account,
    const std::string& name)
{
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Shared by the binding and the fetch after it. It is captured by value because both replies
    // can arrive after bind() has returned.
    auto failed = [weak](const platform::Error& error) {
        if (auto self = selfIfAlive<ZAVOBindAliPayForCoinsViewController>(weak))
            self->endRequest();
        ZAVOBaseView::standardErrorBlock()(error);
    };
    UserPayExt::retrieveBindAliPayWithValidateCode(code, account, name,
        [weak, failed] {
            auto me = Account::me();
            UserPayExt::retrieveUserPayExtWithUid(me ? me->uid() : 0,
                [weak](const UserPayExt::Ptr& payExt) {
                    // Dismissed before the page is looked up, so the loading display also goes
                    // away when the page has been closed.
                    HUDZAVOAddition::dismiss();
                    auto self = selfIfAlive<ZAVOBindAliPayForCoinsViewController>(weak);
                    if (!self)
                        return;
                    // Ended before either outcome, so the page is ready for another try both after
                    // the alert and on return from the cash page.
                    self->endRequest();
                    if (payExt)
                        ZAVOViewControllerTransManage::sharedInstance().goToCashCoinsViewController();
                    else
                        self->showAlertViewWithMessage(kNoPayDataMessage);
                },
                failed);
        },
        failed);
}
