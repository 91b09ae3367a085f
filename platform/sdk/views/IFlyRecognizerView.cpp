/*
 * Shows a small listening panel and plays a scripted dictation to its delegate. start() adds the
 * panel to the key window, arms the cancel button and, if the script has chunks or an error, sets
 * a timer that leads to deliver(). The timer, the button and cancel() all end in finish(), which
 * clears the listening flag, stops the timer and removes the panel. That flag guards each path, so
 * a session that has ended reports nothing more.
 */
#include "platform/sdk/views/IFlyRecognizerView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/IFlySpeechUtility.h"
#include "platform/sdk/StandInConfiguration.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/text/Label.h"

namespace platform::sdk {

namespace {

constexpr double kWidth = 240;
constexpr double kHeight = 150;

// A configured text becomes one chunk after 1.5 seconds. An empty one leaves neither chunk nor
// error, so the panel waits for the user.
IFlyRecognizerView::Script scriptFromConfiguration()
{
    IFlyRecognizerView::Script script;
    std::string text = StandInConfiguration::text("sdk_speech_text", "");
    if (!text.empty()) {
        script.chunks.push_back(IFlyRecognizerView::chunkForText(text));
        script.delay = 1.5;
    }
    return script;
}

struct State {
    IFlyRecognizerView::Script script = scriptFromConfiguration();
    SdkCallLog log;
};


State& state()
{
    static State s;
    return s;
}

} // namespace

// Turns the centre into a frame: centre (160, 240) gives origin (40, 165) with size 240 by 150.
IFlyRecognizerView::IFlyRecognizerView(ui::Point center)
    : View(ui::Rect { center.x - kWidth / 2, center.y - kHeight / 2, kWidth, kHeight })
{
    setBackgroundColor(ui::Color::white(0.1, 0.85));
    setCornerRadius(10);
    setClipsToBounds(true);
    m_prompt = View::make<ui::Label>(ui::Rect { 0, 30, kWidth, 40 });
    m_prompt->setText("请说话");
    m_prompt->setTextColor(ui::Color::white(1));
    m_prompt->setFont(ui::Font::systemFontOfSize(18));
    m_prompt->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_prompt);
    m_cancelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_cancelButton->setFrame({ 0, kHeight - 44, kWidth, 44 });
    m_cancelButton->setTitle("取消");
    m_cancelButton->setTitleColor(ui::Color::white(1));
    addSubview(m_cancelButton);
}

IFlyRecognizerView::~IFlyRecognizerView()
{
    if (m_timer)
        m_timer->invalidate();
}

bool IFlyRecognizerView::setParameter(const std::string& value, const std::string& key)
{
    state().log.record("setParameter", { { "key", key }, { "value", value } });
    m_parameters[key] = value;
    return true;
}

std::optional<std::string> IFlyRecognizerView::parameter(const std::string& key) const
{
    auto it = m_parameters.find(key);
    if (it == m_parameters.end())
        return std::nullopt;
    return it->second;
}

bool IFlyRecognizerView::start()
{
    state().log.record("start");
    // A second start while listening would add another button action and replace the running
    // timer.
    if (!IFlySpeechUtility::getUtility() || m_listening)
        return false;
    m_listening = true;
    // Without a key window the session still runs, only unseen.
    if (auto window = ui::Window::keyWindow())
        window->addOverlay(shared_from_this());
    // The view owns both the button and the timer, so a strong reference in their callbacks would
    // keep the view alive in a cycle.
    std::weak_ptr<View> weak = weak_from_this();
    m_cancelButton->addAction(
        [weak](ui::Control&) {
            if (auto self = std::static_pointer_cast<IFlyRecognizerView>(weak.lock()))
                self->userCancelled();
        },
        ui::ControlEvent::TouchUpInside);
    // A copy, so changes to the shared script after this point do not reach the running session.
    Script script = state().script;
    if (script.chunks.empty() && !script.error)
        return true; // listens until the user cancels
    m_timer = Timer::scheduled(script.delay, false, [weak, script](Timer&) {
        if (auto self = std::static_pointer_cast<IFlyRecognizerView>(weak.lock()))
            self->deliver(script);
    });
    return true;
}

void IFlyRecognizerView::deliver(const Script& script)
{
    if (!m_listening)
        return;
    // finish() takes the view off its parent and the delegate may let go of it too; this reference
    // keeps it alive until the method returns.
    auto keep = shared_from_this();
    auto delegate = m_delegate.lock();
    // A scripted error wins over any chunks. The session is finished before the delegate hears of
    // it, so the delegate already sees isListening() as false.
    if (script.error) {
        finish();
        if (delegate)
            delegate->onError(*script.error);
        return;
    }
    // The flag is tested before each chunk because onResult() may call cancel(). The remaining
    // chunks are then dropped, and the check after the loop holds back the closing onError().
    for (size_t i = 0; i < script.chunks.size() && m_listening; ++i) {
        // The chunk's JSON text is the key of the dictionary, not its value. With two chunks,
        // isLast is false for the first and true for the second.
        Json result = Json::array({ Json::object({ { script.chunks[i], "100" } }) });
        if (delegate)
            delegate->onResult(result, i + 1 == script.chunks.size());
    }
    if (!m_listening)
        return;
    finish();
    // Code 0 marks a normal end; a delegate must not take every onError() for a failure.
    if (delegate)
        delegate->onError(Error(kErrorDomain, 0));
}

void IFlyRecognizerView::userCancelled()
{
    if (!m_listening)
        return;
    // Needed for the same reason as in deliver(): the delegate is called after the view has left
    // its parent.
    auto keep = shared_from_this();
    finish();
    if (auto delegate = m_delegate.lock())
        delegate->onError(Error(kErrorDomain, kErrorCancelled, "用户取消"));
}

// Tells the delegate nothing, unlike the panel's own button. The call is logged even when no
// session is running.
void IFlyRecognizerView::cancel()
{
    state().log.record("cancel");
    finish();
}

void IFlyRecognizerView::finish()
{
    m_listening = false;
    if (m_timer) {
        m_timer->invalidate();
        m_timer.reset();
    }
    // start() adds an action each time, so one left behind would make a tap after a restart call
    // the view twice.
    m_cancelButton->removeAllActions();
    removeFromSuperview();
}

// Wraps the whole text as a single word: for "hi", ws[0].cw[0].w is "hi".
std::string IFlyRecognizerView::chunkForText(const std::string& text)
{
    return Json { { "sn", 1 }, { "ls", true }, { "ws", Json::array({ { { "cw", Json::array({ { { "w", text } } }) } } }) } }
        .dump();
}

IFlyRecognizerView::Script& IFlyRecognizerView::script()
{
    return state().script;
}

SdkCallLog& IFlyRecognizerView::log()
{
    return state().log;
}

void IFlyRecognizerView::resetForTests()
{
    // Reads the configuration again and empties the log. A panel already listening keeps its own
    // copy of the script.
    state() = State();
}

} // namespace platform::sdk
