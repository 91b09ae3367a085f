/*
 * Writes and sends one private mail to the user in m_fansId, on top of the shared send screen.
 * viewDidLoad sets a placeholder naming the recipient and updates it if the profile arrives later.
 * done() checks the input, opens a numbered attempt and sends; the callbacks use that number to
 * ignore an attempt that is no longer current. A success closes the composer and then posts the
 * notification on which the mail detail page reloads.
 */
#include "messages/mail/ZAVOSendMailViewController.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/viewadditions/UIViewZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "messages/mail/ZAVOMailDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/TextView.h"
#include "service/account/Account.h"
#include "service/messages/Mail.h"
#include "service/support/additions/NSStringZAVOAddition.h"

ZAVOSendMailViewController::ZAVOSendMailViewController() = default;
ZAVOSendMailViewController::~ZAVOSendMailViewController() = default;

std::shared_ptr<ZAVOSendMailViewController> ZAVOSendMailViewController::self()
{
    return std::static_pointer_cast<ZAVOSendMailViewController>(shared_from_this());
}

void ZAVOSendMailViewController::viewDidLoad()
{
    ZAVOSendViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    // The empty mail names whom it goes to; a recipient the phone does not
    // know yet (a link, a conversation of a fresh install) is asked for.
    m_placeholder = ZAVOTextViewPlaceholder::attach(inputView(), placeholderText());
    auto uid = ZAVOMailDetailViewController::uidOfFansId(m_fansId);
    auto known = uid ? Account::account(*uid) : nullptr;
    // An account that is known but has no nickname is asked for as well, since placeholderText
    // could not name it.
    if (uid && (!known || known->nickname().empty())) {
        std::weak_ptr<ZAVOSendMailViewController> weak = self();
        Account::retrieveProfileWithUid(*uid,
            [weak](const Account::Ptr&) {
                // The profile may arrive after the composer has gone, so both the page and its
                // placeholder are checked. The failure callback is left empty: the general wording
                // simply stays.
                if (auto page = weak.lock(); page && page->m_placeholder) {
                    page->m_placeholder->setText(page->placeholderText());
                    page->m_placeholder->refresh();
                }
            },
            {});
    }
}

// Falls back to the wording without a name when the id is invalid, the account is unknown or its
// nickname is empty.
std::string ZAVOSendMailViewController::placeholderText() const
{
    std::string name;
    if (auto uid = ZAVOMailDetailViewController::uidOfFansId(m_fansId))
        if (auto account = Account::account(*uid))
            name = account->nickname();
    return name.empty() ? std::string("写私信") : "写给" + NSStringZAVOAddition::isolated(name) + "的私信";
}

void ZAVOSendMailViewController::viewWillAppear(bool animated)
{
    ZAVOSendViewController::viewWillAppear(animated);
    inputView()->becomeFirstResponder();
}

void ZAVOSendMailViewController::addactinBar()
{
    const double width = ui::Screen::main().bounds().width();
    // The bar's top is placed at the view's bottom edge, not above it.
    auto bar = ui::View::make<ui::View>(ui::Rect { 0, view()->bottom(), width, kActionBarHeight });
    bar->setBackgroundColor(ZAVOColor::lightGrey());
    auto line = UIViewZAVOAddition::ZAVOLineView();
    line->setWidth(width);
    bar->addSubview(line);

    auto voice = ui::View::make<ZAVOSmallButton>(ui::Rect { 0, 0, 30, 30 });
    // On a bar 320 wide the 30-wide button spans 275 to 305, which leaves 15 at the right.
    voice->setRight(width - 15);
    voice->setCenterY(kActionBarHeight / 2);
    voice->setBackgroundImage(ui::Image::imageNamed("输入框语音"));
    bar->addSubview(voice);
    setVoiceButton(voice);

    setActionBar(bar);
    view()->addSubview(bar);
}

void ZAVOSendMailViewController::done()
{
    // Stops a second tap from sending the mail twice. The checks below run before begin(), so a
    // refused mail leaves no attempt open that would block the next try.
    if (m_attempts.isSending())
        return;
    if (!m_attempts.authorSignedIn() || !checkWordWithMinLength(2))
        return;
    if (!ZAVOMailDetailViewController::uidOfFansId(m_fansId))
        return;
    // The attempt stays under way after a success: the composer goes.
    const uint64_t attempt = m_attempts.begin();
    ui::HUD::showWithStatus(kSending, ui::HUDMaskType::Clear);
    std::weak_ptr<ZAVOSendMailViewController> weak = self();
    Mail::sendMailWithContent(inputView()->text(), m_fansId,
        [weak, attempt](const platform::Json&) {
            auto composer = weak.lock();
            // Only tests the attempt and does not end it, so isSending() still holds back another
            // done() while the composer is closing.
            if (!composer || !composer->m_attempts.isCurrent(attempt))
                return;
            composer->endEditing();
            composer->dismissViewController(true, [] {
                // Posted once the dismissal completes: the detail page listens only between
                // viewWillAppear and viewDidDisappear, so an earlier post could miss it.
                platform::NotificationCenter::defaultCenter().post(ZAVOMailDetailViewController::kMailNotification);
            });
        },
        [weak, attempt](const platform::Error& error) {
            auto composer = weak.lock();
            // Ending the attempt lets the user send again; the text stays in the input view.
            if (!composer || !composer->m_attempts.end(attempt))
                return;
            ZAVOListSupport::showFailureMessage(error, kSendFailed);
        });
}

// This way out posts no mail notification, so the detail page is not told to reload.
void ZAVOSendMailViewController::deleteEntityAndDissmiss() { dismissViewController(true); }
