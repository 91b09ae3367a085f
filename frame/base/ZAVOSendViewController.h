#pragma once
// ZAVOSendViewController: the base screen of every composer (question,
// answer, post reply, private mail). It gives each the same frame: a text
// input under the title bar, "发布" in the title bar, the left button
// rewired to cancel, an action bar of the subclass's that rides on the top
// edge of the keyboard, voice dictation into the text through the speech
// library's recognition view, and the length check before sending. The
// subclass fills the hooks of ZAVOsendViewMethodProtocol.
//
// The screen is built in a fixed order: the base screen, the left button
// rewired to `cancel`, the input, `addactinBar`, the input focused, the
// submit button, the keyboard observers. A subclass's viewDidLoad calls
// this one first and then adds its own views. The early focus clears
// nothing, so a composer that restores a draft keeps it. The keyboard
// observers stay until the composer goes, so a composer under another
// screen still moves its bar.
//
// load() sets the text tint of every text view and field of the app; start-
// up calls it once.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOsendViewMethodProtocol.h"
#include "frame/viewadditions/ZAVOSmallButton.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/views/IFlyRecognizerView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextView.h"

#include <cstdint>
#include <memory>
#include <string>

class ZAVOSendViewController : public ZAVOBaseViewController,
                               public ui::TextViewDelegate,
                               public platform::sdk::IFlyRecognizerView::Delegate,
                               public ZAVOsendViewMethodProtocol {
public:
    static constexpr const char* kSubmitTitle = "发布";
    static constexpr const char* kTooShortFormat = "字数必须大于%i";
    static constexpr const char* kTooLongFormat = "字数必须小于%i";
    static constexpr size_t kMaximumLength = 600;

    ZAVOSendViewController();
    ~ZAVOSendViewController() override;

    // The app-wide text tint, RGB (255, 94, 86), of text views and fields.
    static void load();

    // Made on first use.
    const std::shared_ptr<ui::TextView>& inputView();
    const std::shared_ptr<ui::Button>& submitButton();
    const std::shared_ptr<ui::View>& actionBar() const { return m_actionBar; }
    void setActionBar(std::shared_ptr<ui::View> bar) { m_actionBar = std::move(bar); }
    const std::shared_ptr<ZAVOSmallButton>& voiceButton() const { return m_voiceButton; }
    // Keeps the dictation button and gives it `ask` as its touch-up-inside
    // action.
    void setVoiceButton(std::shared_ptr<ZAVOSmallButton> button);
    // Made on the first dictation and kept for the life of the screen.
    const std::shared_ptr<platform::sdk::IFlyRecognizerView>& iFlyRecognizerView() const { return m_iFlyRecognizerView; }

    // Trims the input's text of white space and line breaks at both ends
    // (and puts the trimmed text back), then checks its length in UTF-16
    // units: below `minLength` or above 600 shows the matching message and
    // answers false.
    bool checkWordWithMinLength(uint32_t minLength);
    // The text of one chunk of a dictation result as the speech library
    // hands it over: an array whose first element is a dictionary whose
    // keys, joined in order, are one JSON object (at most
    // kMaxDictationChunk bytes) of words {"ws":[{"cw":[{"w":"…"}]}]}; the
    // first candidate of each word, joined without separators. A chunk
    // that is not such an object adds nothing; nor does a word without
    // candidates or whose candidate has no text.
    static std::string dictatedText(const platform::Json& resultArray);
    static constexpr size_t kMaxDictationChunk = 64 * 1024;

    // The dictation button: reports "useAudioInput", takes the keyboard
    // away and starts the recognition view (made the first time, centred on
    // the composer's view, with the settings of the speech library).
    void ask();
    // The recognition view's call-backs: every chunk's text is appended to
    // the input, which gets the keyboard back; an error or the end of the
    // session gives the keyboard back and cancels the view.
    void onResult(const platform::Json& resultArray, bool isLast) override;
    void onError(const platform::Error& error) override;

    // The left button: the subclass's deleteEntityAndDissmiss.
    void cancel();

    // The keyboard observers: the bar sits on the keyboard, or leaves below
    // the view, moving with the keyboard's duration and curve.
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);

    // The hooks, with the base's bodies: nothing, nothing, and closing the
    // screen (dismissed, animated).
    void done() override {}
    void addactinBar() override {}
    void deleteEntityAndDissmiss() override;

    std::string className() const override { return "ZAVOSendViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<ZAVOSendViewController> self();
    void moveActionBar(const platform::Notification& notification, double top);

    std::shared_ptr<ui::TextView> m_inputView;
    std::shared_ptr<ui::Button> m_submitButton;
    std::shared_ptr<ui::View> m_actionBar;
    std::shared_ptr<ZAVOSmallButton> m_voiceButton;
    std::shared_ptr<platform::sdk::IFlyRecognizerView> m_iFlyRecognizerView;
};
