#pragma once
// ZAVOEnterView: the full-screen box for entering one piece of text (a
// title, a description, a reason). Added to the key window it covers the
// screen with a blurred picture of what lay behind it under a dark veil
// (the sharp picture until a worker has blurred it) and opens the keyboard
// under a panel with the title, "取消", "确定" and the text field, which
// shows the placeholder as its text until something is typed. The text
// stays shorter than the maximum (the HUD says "字数必须小于N" and the text
// is cut back, never inside a character);
// confirming acts from the minimum length on (before it the grey "确定"
// says "至少输入N个字"); typing reports the text to
// the optional change callback every 6 characters of growth and on every
// shrink; leaving a text of more than 20 characters asks first and hands the
// change callback the default text. It leaves by sliding the panel out
// (removeFromSuperview).
//
// Lengths are UTF-16 units, compared as unsigned values. A tap on the veil
// leaves as "取消" does, or, for a box told to keep its text there, as
// "确定" does while confirming acts; the panel keeps its own taps. Without
// a confirm callback the confirm button never acts.
#include "frame/base/ZAVOBaseView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class ZAVOEnterView : public ZAVOBaseView {
public:
    using TextBlock = std::function<void(const std::string& text)>;
    static constexpr double kPanelHeight = 200;
    static constexpr double kBarHeight = 44;
    static constexpr double kMargin = 15;
    static constexpr double kCloseDuration = 0.5;
    static constexpr double kBlur = 0.1;
    static constexpr uint32_t kLeavePromptLength = 20;
    static constexpr uint32_t kReportStep = 6;

    ZAVOEnterView(std::optional<std::string> title, std::optional<std::string> placeHolder,
        std::optional<std::string> defaultString, int32_t maxLength, int32_t minLength, TextBlock callBackBlock);
    ~ZAVOEnterView() override;

    const std::optional<std::string>& title() const { return m_title; }
    const std::optional<std::string>& placeHolder() const { return m_placeHolder; }
    const std::optional<std::string>& defaultString() const { return m_defaultString; }
    int32_t maxLength() const { return m_maxLength; }
    int32_t minLength() const { return m_minLength; }
    bool sureEnable() const { return m_sureEnable; }
    // What a tap on "确定" says while the text is shorter than the minimum.
    static std::string tooShortText(int32_t minLength);
    int32_t lastTextLength() const { return m_lastTextLength; }
    const TextBlock& textChangeBlock() const { return m_textChangeBlock; }
    void setTextChangeBlock(TextBlock block) { m_textChangeBlock = std::move(block); }

    const std::shared_ptr<ui::ImageView>& backImgView();
    const std::shared_ptr<ui::View>& backUpView();
    const std::shared_ptr<ui::View>& contentView();
    const std::shared_ptr<ui::Button>& cancelButton();
    const std::shared_ptr<ui::Button>& sureButton();
    const std::shared_ptr<ui::Label>& titleLabel();
    const std::shared_ptr<ui::TextView>& contentTextView();

    void removeAction();
    void sureAction();
    // A tap on the veil: "取消", or "确定" when the box keeps its text there.
    void tapOutside();
    bool tapOutsideKeepsText() const { return m_tapOutsideKeepsText; }
    void setTapOutsideKeepsText(bool keeps) { m_tapOutsideKeepsText = keeps; }
    // The animated close: the panel slides out, then the box leaves.
    void removeFromSuperview() override;
    void textViewDidChange();
    void keyboardWillShow(const platform::Notification& notification);
    void keyboardFrameWillChange(const platform::Notification& notification);
    void enterForeground();

    std::string className() const override { return "ZAVOEnterView"; }

protected:
    void didMoveToSuperview() override;

private:
    void refreshTextColor();
    class Relay;
    void registerForNotifications();
    void ZAVOAutoLayoutSubViews();
    void setSureEnable(bool enable);
    void followKeyboard(const platform::Notification& notification);
    void close();

    std::optional<std::string> m_title;
    std::optional<std::string> m_placeHolder;
    std::optional<std::string> m_defaultString;
    int32_t m_maxLength;
    int32_t m_minLength;
    TextBlock m_callBackBlock;
    TextBlock m_textChangeBlock;
    bool m_sureEnable = false;
    bool m_tapOutsideKeepsText = false;
    int32_t m_lastTextLength = 0;
    std::shared_ptr<ui::ImageView> m_backImgView;
    std::shared_ptr<ui::View> m_backUpView;
    std::shared_ptr<ui::View> m_contentView;
    std::shared_ptr<ui::Button> m_cancelButton;
    std::shared_ptr<ui::Button> m_sureButton;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::TextView> m_contentTextView;
    std::shared_ptr<Relay> m_relay;
    std::vector<platform::NotificationCenter::Token> m_observations;
};
