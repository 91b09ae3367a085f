#pragma once
// Stand-in of the speech library's recognition view: a small panel that
// listens and returns dictated text in chunks to its delegate.
//
// start() puts the panel on the key window, centred where it was made, with
// "请说话" and a "取消" button. What the "speaker" says comes from the
// script: after `delay` seconds of the run loop's clock each chunk arrives
// as the library sends it (an array whose first element is a dictionary
// whose key is the chunk's JSON text, {"ws":[{"cw":[{"w":…}]}]}), then the
// session's end (onError with code 0, as the library reports every end);
// or a scripted error arrives instead. With neither, the panel waits for
// the user: "取消" ends it with kErrorCancelled. In the app "sdk_speech_text"
// makes it dictate that text. cancel() takes the panel away silently.
// start() fails before the speech utility was created.
#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/SdkCallLog.h"
#include "platform/ui/core/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Timer;
}

namespace ui {
class Label;
class Button;
}

namespace platform::sdk {

class IFlyRecognizerView : public ui::View {
public:
    static constexpr const char* kErrorDomain = "IFlySpeechErrorDomain";
    static constexpr long kErrorCancelled = 20017;
    // The network time-out setting, in milliseconds.
    static constexpr const char* kNetTimeoutParameter = "net_timeout";

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onResult(const Json& resultArray, bool isLast) = 0;
        virtual void onError(const Error& error) = 0;
    };

    explicit IFlyRecognizerView(ui::Point center);
    ~IFlyRecognizerView() override;

    void setDelegate(std::weak_ptr<Delegate> delegate) { m_delegate = std::move(delegate); }
    bool setParameter(const std::string& value, const std::string& key);
    std::optional<std::string> parameter(const std::string& key) const;
    bool start();
    void cancel();
    bool isListening() const { return m_listening; }

    std::string className() const override { return "IFlyRecognizerView"; }

    // --- stand-in --------------------------------------------------------
    struct Script {
        std::vector<std::string> chunks; // JSON texts
        std::optional<Error> error;
        double delay = 1.0;
    };
    static Script& script();
    static SdkCallLog& log();
    static void resetForTests();
    // The chunk text of one dictated phrase.
    static std::string chunkForText(const std::string& text);

private:
    void deliver(const Script& script);
    void finish();
    void userCancelled();

    std::weak_ptr<Delegate> m_delegate;
    std::map<std::string, std::string> m_parameters;
    std::shared_ptr<ui::Label> m_prompt;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<Timer> m_timer;
    bool m_listening = false;
};

} // namespace platform::sdk
