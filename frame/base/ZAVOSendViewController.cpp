/*
 * Runs the text composer's base screen: an input under the title bar, a submit button, an action
 * bar that follows the keyboard, and dictation. Views are made on first use, and viewDidLoad()
 * puts them together and starts listening to the keyboard. ask() gives the focus from the input to
 * the speech panel; onResult() and onError() give it back, the former after appending the
 * recognised words. A subclass's send can call checkWordWithMinLength() first, which trims the
 * input in place.
 */
#include "frame/base/ZAVOSendViewController.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "frame/viewadditions/ZAVOScreen.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Utf16.h"
#include "platform/sdk/MobClick.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextField.h"

namespace {

// "%i" of a message filled with a number.
std::string filled(const char* format, int64_t number)
{
    // Only the first "%i" is replaced; a format without one comes back unchanged.
    std::string text = format;
    if (auto at = text.find("%i"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

} // namespace

ZAVOSendViewController::ZAVOSendViewController() = default;

// Gives addTarget() an owning pointer of this type. It needs the composer to be held by a
// shared_ptr already, so it can't be used from the constructor.
std::shared_ptr<ZAVOSendViewController> ZAVOSendViewController::self()
{
    return std::static_pointer_cast<ZAVOSendViewController>(shared_from_this());
}

// The keyboard observers capture a plain `this`; left registered, the next notification would call
// into a destroyed composer.
ZAVOSendViewController::~ZAVOSendViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void ZAVOSendViewController::load()
{
    // Sets the tint through the appearance of the two classes, not on one view, so it reaches
    // beyond this composer's own input.
    ui::TextView::setAppearanceTintColor(ZAVOColor::coral());
    ui::TextField::setAppearanceTintColor(ZAVOColor::coral());
}

// Made on the first call and kept. The width less 20, centred, leaves 10 points on each side when
// the view is as wide as the screen. Without a title view the input starts at the top.
const std::shared_ptr<ui::TextView>& ZAVOSendViewController::inputView()
{
    if (!m_inputView) {
        double top = titleView() ? titleView()->bottom() : 0;
        m_inputView = ui::View::make<ui::TextView>(ui::Rect { 0, top, ZAVOScreen::width() - 20, view()->height() / 2 });
        m_inputView->setCenterX(view()->width() / 2);
        m_inputView->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 16));
        // Text views hold their delegate weakly; the composer outlives its input.
        m_inputView->setDelegate(std::shared_ptr<ui::TextViewDelegate>(shared_from_this(), this));
    }
    return m_inputView;
}

const std::shared_ptr<ui::Button>& ZAVOSendViewController::submitButton()
{
    if (!m_submitButton) {
        m_submitButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        // 60 wide from 65 short of the right edge, so a margin of 5 points remains.
        m_submitButton->setFrame({ ZAVOScreen::width() - 65, 0, 60, 44 });
        m_submitButton->setBackgroundColor(ui::Color::clear());
        m_submitButton->setTitle(kSubmitTitle);
        m_submitButton->setTitleColor(ui::Color::whiteColor());
        m_submitButton->titleLabel()->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        m_submitButton->addTarget(self(), &ZAVOSendViewController::done, ui::ControlEvent::TouchUpInside);
    }
    return m_submitButton;
}

void ZAVOSendViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();

    // The left button cancels instead of going back.
    auto& left = titleView()->leftButton();
    left->removeAllActions();
    left->addTarget(self(), &ZAVOSendViewController::cancel, ui::ControlEvent::TouchUpInside);

    view()->setBackgroundColor(ui::Color::whiteColor());
    view()->addSubview(inputView());
    // Comes before the input takes focus, so an override can still prepare the input as well as
    // add its bar. A composer that sets no bar is fine: both keyboard handlers then return early.
    addactinBar();
    inputView()->becomeFirstResponder();
    titleView()->addSubview(submitButton());

    // Removed in the destructor, so the composer itself may be held plainly.
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::Keyboard::kWillShowNotification,
        [this](const platform::Notification& notification) { keyboardWillShow(notification); });
    center.addObserver(this, ui::Keyboard::kWillHideNotification,
        [this](const platform::Notification& notification) { keyboardWillHide(notification); });
}

void ZAVOSendViewController::keyboardWillShow(const platform::Notification& notification)
{
    if (!m_actionBar)
        return;
    double keyboardHeight = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndUserInfoKey).height();
    // The bar sits right on top of the keyboard: in a view 667 high, with a keyboard of 258 and a
    // bar of 50, its top goes to 359.
    moveActionBar(notification, view()->bounds().height() - (keyboardHeight + m_actionBar->height()));
}

void ZAVOSendViewController::keyboardWillHide(const platform::Notification& notification)
{
    if (!m_actionBar)
        return;
    // The bar's top goes to the view's bottom edge, which moves the whole bar below the visible
    // area.
    moveActionBar(notification, view()->bottom());
}

// Borrows the keyboard's own curve and duration so that the two move together. Starting from the
// current state keeps the bar from jumping when the keyboard turns round midway. The block holds
// the bar weakly and does nothing once it has gone.
void ZAVOSendViewController::moveActionBar(const platform::Notification& notification, double top)
{
    ui::AnimationOptions options;
    options.curve = ui::Keyboard::animationCurveFromUserInfo(notification.userInfo);
    options.beginFromCurrentState = true;
    std::weak_ptr<ui::View> bar = m_actionBar;
    ui::Animator::animate(ui::Keyboard::animationDurationFromUserInfo(notification.userInfo), 0, options, [bar, top] {
        if (auto b = bar.lock())
            b->setTop(top);
    });
}

// The trimmed text is written back even when the check fails. Length is counted in UTF-16 units,
// so most emoji count as two or more. Both limits are inclusive: text of exactly minLength or
// kMaximumLength units passes.
bool ZAVOSendViewController::checkWordWithMinLength(uint32_t minLength)
{
    std::string text = platform::trimmingWhitespaceAndNewlines(inputView()->text());
    inputView()->setText(text);
    size_t length = platform::utf16Length(text);
    if (length < minLength) {
        // The message gets minLength - 1, the longest length still refused: 4 for a minimum of 5.
        // A minimum of 0 never gets here, so the number can't be negative.
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, filled(kTooShortFormat, int64_t(minLength) - 1));
        return false;
    }
    if (length > kMaximumLength) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, filled(kTooLongFormat, int64_t(kMaximumLength)));
        return false;
    }
    return true;
}

// The words arrive as JSON text held in the keys of the first object; its values are ignored. The
// joined keys are parsed, and the first candidate of each "ws" entry is appended:
// {"ws":[{"cw":[{"w":"你"}]},{"cw":[{"w":"好"}]}]} gives "你好". A malformed chunk gives an empty
// string, while a malformed word is only skipped.
std::string ZAVOSendViewController::dictatedText(const platform::Json& resultArray)
{
    if (!resultArray.is_array() || resultArray.empty() || !resultArray.front().is_object())
        return {};
    std::string joined;
    for (const auto& [key, value] : resultArray.front().items()) {
        // Checked before appending, so `joined` never grows past the limit. An oversized chunk is
        // dropped whole, since a cut one would not parse.
        if (joined.size() + key.size() > kMaxDictationChunk)
            return {};
        joined += key;
    }
    auto chunk = platform::parseJson(joined);
    if (!chunk || !chunk->is_object())
        return {};
    auto words = chunk->find("ws");
    if (words == chunk->end() || !words->is_array())
        return {};
    std::string text;
    for (const auto& word : *words) {
        if (!word.is_object())
            continue;
        auto candidates = word.find("cw");
        if (candidates == word.end() || !candidates->is_array() || candidates->empty() || !candidates->front().is_object())
            continue;
        auto w = candidates->front().find("w");
        if (w != candidates->front().end() && w->is_string())
            text += w->get_ref<const std::string&>();
    }
    return text;
}

// A null button clears the stored one, and no action is attached.
void ZAVOSendViewController::setVoiceButton(std::shared_ptr<ZAVOSmallButton> button)
{
    m_voiceButton = std::move(button);
    if (!m_voiceButton)
        return;
    m_voiceButton->addTarget(self(), &ZAVOSendViewController::ask, ui::ControlEvent::TouchUpInside);
}

void ZAVOSendViewController::ask()
{
    platform::sdk::MobClick::event("useAudioInput");
    inputView()->resignFirstResponder();
    // The panel is made once and reused, so the delegate and parameters are set only the first
    // time.
    if (!m_iFlyRecognizerView) {
        using Recognizer = platform::sdk::IFlyRecognizerView;
        m_iFlyRecognizerView = ui::View::make<Recognizer>(view()->convertPointTo({ view()->bounds().midX(), view()->bounds().midY() }, nullptr));
        // The recognition view holds its delegate weakly: a result after the
        // composer has gone finds no one.
        m_iFlyRecognizerView->setDelegate(std::shared_ptr<Recognizer::Delegate>(shared_from_this(), this));
        m_iFlyRecognizerView->setParameter("1", "audio_source");
        m_iFlyRecognizerView->setParameter("16000", "sample_rate");
        m_iFlyRecognizerView->setParameter("1800", "vad_eos");
        m_iFlyRecognizerView->setParameter("6000", "vad_bos");
        m_iFlyRecognizerView->setParameter("20000", Recognizer::kNetTimeoutParameter);
    }
    if (!m_iFlyRecognizerView->start()) {
        // No panel will answer (the library was not set up): the keyboard
        // comes back at once.
        platform::log::warn("dictation: the speech library would not start");
        inputView()->becomeFirstResponder();
    }
}

// Appends at the end of the text, wherever the cursor was. Every result is appended, last or not,
// and one that can't be read adds an empty string, leaving the words as they were.
void ZAVOSendViewController::onResult(const platform::Json& resultArray, bool)
{
    inputView()->setText(inputView()->text() + dictatedText(resultArray));
    inputView()->becomeFirstResponder();
}

void ZAVOSendViewController::onError(const platform::Error&)
{
    inputView()->becomeFirstResponder();
    // The panel exists only after a first ask(), hence the test.
    if (m_iFlyRecognizerView)
        m_iFlyRecognizerView->cancel();
}

void ZAVOSendViewController::cancel() { deleteEntityAndDissmiss(); }

// Only dismisses, with animation; nothing is deleted at this level.
void ZAVOSendViewController::deleteEntityAndDissmiss() { dismissViewController(true); }
