/*
 * Supplies the common frame, widgets and request guard on which a coin form is built. viewDidLoad
 * takes the title and the form view from the subclass, whose form() can assemble its page from the
 * builders here. Those builders also fill the shared state: addCodeRow creates the code field, its
 * button and the request object, and addConfirmButton the confirm button. Both must therefore have
 * run before textFieldDidChange or sendCode is used. Taps and edits come back through weak
 * references to the page and end in textFieldDidChange or the subclass's tap handlers.
 */
#include "coins/account/ZAVOCoinsFormViewController.h"

#include "frame/base/ZAVOEndEditingView.h"
#include "frame/viewadditions/UIImageImageColor.h"
#include "frame/widgets/ZAVOFormFields.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace {

ui::Color lineGrey() { return ui::Color::white(230 / 255.0); }

} // namespace

ZAVOCoinsFormViewController::ZAVOCoinsFormViewController() = default;
ZAVOCoinsFormViewController::~ZAVOCoinsFormViewController() = default;

void ZAVOCoinsFormViewController::loadView()
{
    setView(ZAVOEndEditingView::makeRootView());
}

void ZAVOCoinsFormViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(formTitle());
    view()->setBackgroundColor(ui::Color::white(240 / 255.0));
    view()->addSubview(form());
    if (auto back = titleView()->leftButton()) {
        // Actions add up on a control, so the ones already on the button are dropped first;
        // otherwise a tap would run them as well as popToAccountPage.
        back->removeAllActions();
        // The page owns its view tree, and with it this button, so a strong capture would be a
        // cycle that keeps the page alive.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        back->addAction([weak](ui::Control&) {
            if (auto self = selfIfAlive<ZAVOCoinsFormViewController>(weak))
                self->popToAccountPage();
        }, ui::ControlEvent::TouchUpInside);
    }
}

bool ZAVOCoinsFormViewController::popToAccountPage()
{
    auto* nav = navigationController();
    if (!nav)
        return false;
    for (const auto& screen : nav->viewControllers()) {
        // The match is on the class name as text: if the account page were renamed without
        // kAccountPageName, the loop would find nothing and back would go up one page only.
        // Returning right after the pop also ends the walk before the changed stack is read again.
        if (screen->className() == kAccountPageName) {
            nav->popToViewController(screen.get(), true);
            return true;
        }
    }
    // Reached without the account page beneath (from a binding opened
    // elsewhere): back is still back.
    if (nav->viewControllers().size() < 2)
        return false;
    nav->popViewController(true);
    return true;
}

void ZAVOCoinsFormViewController::textFieldDidChange()
{
    // Counts UTF-16 units, not bytes, and does not check for digits: "12345" gives 5 and stays
    // grey, "123456" gives 6 and turns green. Only the colour changes; the button still takes
    // taps, so confirmTapped has to check the code itself.
    bool complete = platform::utf16Length(m_validateTextField->text()) == 6;
    m_confirmButton->setBackgroundColor(complete ? readyColor() : waitingColor());
}

void ZAVOCoinsFormViewController::showAlertViewWithMessage(const std::string& message)
{
    // System 9.0: the alert controller.
    auto alert = ui::AlertController::alertControllerWithTitle(kAlertTitle, message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default));
    presentViewController(alert, true);
}

std::shared_ptr<ui::View> ZAVOCoinsFormViewController::makeFormView()
{
    auto form = ui::View::make<ui::View>(getFullFrameWithoutTitleView());
    form->setBackgroundColor(ui::Color::clear());
    form->setClipsToBounds(true);
    return form;
}

std::shared_ptr<ui::View> ZAVOCoinsFormViewController::makePanel(double height)
{
    auto panel = ui::View::make<ui::View>(ui::Rect { 0, 0, view()->width(), height });
    panel->setBackgroundColor(ui::Color::whiteColor());
    return panel;
}

std::shared_ptr<ui::TextField> ZAVOCoinsFormViewController::makeField(ui::Rect frame, const std::string& caption,
    const std::string& placeholder, ui::KeyboardType keyboard)
{
    auto field = ZAVOFormFields::textField(frame, placeholder, ui::Color::white(74 / 255.0), ui::Color::white(204 / 255.0));
    field->setKeyboardType(keyboard);
    ZAVOFormFields::setFieldLabel(*field, caption, ui::Color::white(74 / 255.0), 15);
    return field;
}

std::shared_ptr<ui::View> ZAVOCoinsFormViewController::underline(const ui::TextField& field)
{
    // The line skips the caption, which is the field's left view and must be set by now. With the
    // field from 15 to 170 and a caption 60 wide, it starts at 75 and is 95 long.
    double start = field.left() + field.leftView()->width();
    return ZAVOFormFields::separator(start, field.bottom(), field.right() - start, lineGrey());
}

double ZAVOCoinsFormViewController::addCodeRow(ui::View& panel, double top)
{
    const double width = panel.width();
    // The 165 is the 15 left margin, the 20 gap, the 110 button and a 20 right margin. On a
    // 320-wide panel the field spans 15 to 170 and the button 190 to 300.
    m_validateTextField = makeField({ 15, top, width - 165, kRowHeight }, "验证码:", "请输入验证码", ui::KeyboardType::NumberPad);
    panel.addSubview(m_validateTextField);
    auto line = underline(*m_validateTextField);
    panel.addSubview(line);

    m_codeButton = ZAVOFormFields::roundButton({ m_validateTextField->right() + 20, m_validateTextField->centerY() - 17.5, 110, 35 },
        ZAVOValidateCodeRequest::kReadyTitle, readyColor());
    m_codeButton->setBackgroundImage(UIImageImageColor::imageWithColor(ui::Color::rgb(69, 159, 86)), ui::ControlState::Highlighted);
    panel.addSubview(m_codeButton);
    // Tied to the button just made, so it has to come after it; sendCode works only once this is
    // set.
    m_codeRequest = std::make_unique<ZAVOValidateCodeRequest>(m_codeButton);

    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_validateTextField->addAction([weak](ui::Control&) {
        if (auto self = selfIfAlive<ZAVOCoinsFormViewController>(weak))
            self->textFieldDidChange();
    }, ui::ControlEvent::EditingChanged);
    m_codeButton->addAction([weak](ui::Control&) {
        if (auto self = selfIfAlive<ZAVOCoinsFormViewController>(weak)) {
            // Editing ends before the subclass's handler runs, so the handler starts with the
            // field no longer being edited.
            self->endEditing();
            self->codeButtonTapped();
        }
    }, ui::ControlEvent::TouchUpInside);
    return line->bottom();
}

void ZAVOCoinsFormViewController::addConfirmButton(ui::View& panel, double top, const std::string& title)
{
    m_confirmButton = ZAVOFormFields::roundButton({ (panel.width() - 290) / 2, top, 290, 35 }, title, waitingColor());
    panel.addSubview(m_confirmButton);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    m_confirmButton->addAction([weak](ui::Control&) {
        if (auto self = selfIfAlive<ZAVOCoinsFormViewController>(weak)) {
            self->endEditing();
            self->confirmTapped();
        }
    }, ui::ControlEvent::TouchUpInside);
}

std::shared_ptr<ui::Label> ZAVOCoinsFormViewController::addHint(ui::View& form, double top, const std::string& text,
    double maxHeight)
{
    const double width = form.width();
    auto hint = ui::View::make<ui::Label>(ui::Rect { 0, top, width, 0 });
    hint->setFont(ui::Font::systemFontOfSize(13));
    hint->setTextColor(ui::Color::white(153 / 255.0));
    hint->setBackgroundColor(ui::Color::clear());
    hint->setNumberOfLines(0);
    // Added to the form before the text is set, because setHintText takes the width to centre in
    // from the superview.
    form.addSubview(hint);
    setHintText(*hint, text, maxHeight);
    return hint;
}

void ZAVOCoinsFormViewController::setHintText(ui::Label& hint, const std::string& text, double maxHeight)
{
    // After a first fit the label is only as wide as its text, so its own width can't serve for
    // centring again; it is used only while there is no superview. In a 320-wide form, text 200
    // wide lands at x = 60.
    const double width = hint.superview() ? hint.superview()->width() : hint.width();
    hint.setText(text);
    ui::Size fit = hint.sizeThatFits({ width - 50, maxHeight });
    // The 50 taken off above keeps at least 25 free on each side of text that fits that width. The
    // top stays put, and taller text is cut at maxHeight.
    hint.setFrame({ (width - fit.width) / 2, hint.top(), fit.width, std::min(fit.height, maxHeight) });
}

void ZAVOCoinsFormViewController::sendCode(const ZAVOValidateCodeRequest::Send& sender, ZAVOFailure failure)
{
    m_codeRequest->send(sender, std::move(failure));
}

bool ZAVOCoinsFormViewController::beginRequest()
{
    // A caller that gets true must call endRequest on success and on failure alike, or later
    // confirm attempts stay refused. One that gets false must not call it, since the flag belongs
    // to the running chain.
    if (m_requestRunning)
        return false;
    m_requestRunning = true;
    return true;
}
