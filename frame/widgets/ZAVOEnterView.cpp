/*
 * Runs a modal text box from opening to close. The constructor builds the views and fills the
 * field; joining a superview takes the background picture and opens the keyboard, whose
 * notifications then move the panel. Edits come through the relay to textViewDidChange, which
 * applies the length rules, keeps the confirm flag up to date and reports changes. Confirming, and
 * leaving once any question is answered, end in removeFromSuperview, which slides the panel out
 * before the box really leaves its parent.
 */
#include "frame/widgets/ZAVOEnterView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UIViewExtend.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/AlertController.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/text/Keyboard.h"

namespace {

// Shared by the placeholder text and the inactive confirm title.
const ui::Color kMuted = ZAVOColor::purpleGrey();

// The placeholders of the post editor, which a field may show as its text.
bool isEditorPlaceholder(const std::string& text)
{
    return text == "请输入帖子标题" || text == "请输入帖子正文";
}

uint32_t length(const std::string& text)
{
    // A character outside the basic plane, such as most emoji, counts as 2 here.
    return static_cast<uint32_t>(platform::utf16Length(text));
}

} // namespace

// The text view's delegate and the veil's tap filter: both hold their
// target weakly, and the box cannot hand out a weak reference to itself
// while it is built; it owns this relay instead.
class ZAVOEnterView::Relay final : public ui::TextViewDelegate, public ui::GestureRecognizerDelegate {
public:
    explicit Relay(ZAVOEnterView& owner)
        : m_owner(owner)
    {
    }
    void textViewDidChange(ui::TextView&) override { m_owner.textViewDidChange(); }
    // Only taps on the veil leave; the panel keeps its own.
    bool shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override
    {
        auto& panel = m_owner.contentView();
        // The touch comes in window coordinates while the panel's frame is in the box's, so the
        // point is converted before the test.
        return !panel->frame().contains(m_owner.convertPointFrom(touch.locationInWindow, nullptr));
    }

private:
    ZAVOEnterView& m_owner;
};

ZAVOEnterView::ZAVOEnterView(std::optional<std::string> title, std::optional<std::string> placeHolder,
    std::optional<std::string> defaultString, int32_t maxLength, int32_t minLength, TextBlock callBackBlock)
    : ZAVOBaseView(ui::Screen::main().bounds())
    , m_title(std::move(title))
    , m_placeHolder(std::move(placeHolder))
    , m_defaultString(std::move(defaultString))
    , m_maxLength(maxLength)
    , m_minLength(minLength)
    , m_callBackBlock(std::move(callBackBlock))
    , m_relay(std::make_shared<Relay>(*this))
{
    registerForNotifications();
    // Added from back to front: picture, veil, panel.
    addSubview(backImgView());
    addSubview(backUpView());
    addSubview(contentView());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { tapOutside(); });
    tap->setDelegate(m_relay);
    addGestureRecognizer(tap);
    ZAVOAutoLayoutSubViews();

    // Without a default text the field shows the placeholder as its text.
    contentTextView()->setText(m_defaultString ? *m_defaultString : m_placeHolder.value_or(""));
    std::string text = contentTextView()->text();
    // A box without a confirm callback starts disabled and stays so, because textViewDidChange
    // asks for the callback as well before enabling.
    setSureEnable(m_callBackBlock && !isEditorPlaceholder(text) && length(text) >= static_cast<uint32_t>(m_minLength));
    refreshTextColor();
}

void ZAVOEnterView::refreshTextColor()
{
    // The placeholder shown as text is grey; what the user wrote is black.
    const std::string text = contentTextView()->text();
    // The whole text is compared. Without a placeholder an empty text equals "" and counts as one.
    const bool placeholder = text == m_placeHolder.value_or("") || isEditorPlaceholder(text);
    contentTextView()->setTextColor(placeholder ? kMuted : ui::Color::black());
}

ZAVOEnterView::~ZAVOEnterView() = default;

void ZAVOEnterView::registerForNotifications()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    // The box owns the observations, so they may refer to it plainly.
    m_observations.push_back(center.observe(ui::Keyboard::kWillShowNotification,
        [this](const platform::Notification& n) { keyboardWillShow(n); }));
    // Covers changes while the keyboard is already up, such as a switch to a keyboard of another
    // height.
    m_observations.push_back(center.observe(ui::Keyboard::kWillChangeFrameNotification,
        [this](const platform::Notification& n) { keyboardFrameWillChange(n); }));
    m_observations.push_back(center.observe(ui::Application::kWillEnterForegroundNotification,
        [this](const platform::Notification&) { enterForeground(); }));
}

const std::shared_ptr<ui::ImageView>& ZAVOEnterView::backImgView()
{
    if (!m_backImgView)
        m_backImgView = ui::View::make<ui::ImageView>();
    return m_backImgView;
}

const std::shared_ptr<ui::View>& ZAVOEnterView::backUpView()
{
    if (!m_backUpView) {
        m_backUpView = ui::View::make();
        m_backUpView->setBackgroundColor(ui::Color(0, 0, 0, 0.4));
    }
    return m_backUpView;
}

const std::shared_ptr<ui::View>& ZAVOEnterView::contentView()
{
    // First use builds the whole panel, since the four children come from their own lazy getters.
    if (!m_contentView) {
        m_contentView = ui::View::make();
        m_contentView->setBackgroundColor(ui::Color::white(244 / 255.0));
        m_contentView->addSubview(cancelButton());
        m_contentView->addSubview(sureButton());
        m_contentView->addSubview(titleLabel());
        m_contentView->addSubview(contentTextView());
    }
    return m_contentView;
}

const std::shared_ptr<ui::Button>& ZAVOEnterView::cancelButton()
{
    if (!m_cancelButton) {
        m_cancelButton = ui::View::make<ui::Button>();
        m_cancelButton->setTitle("取消");
        m_cancelButton->setTitleColor(ui::Color::black());
        m_cancelButton->addAction([this](ui::Control&) { removeAction(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_cancelButton;
}

const std::shared_ptr<ui::Button>& ZAVOEnterView::sureButton()
{
    if (!m_sureButton) {
        m_sureButton = ui::View::make<ui::Button>();
        m_sureButton->setTitle("确定");
        // Grey matches m_sureEnable, which starts as false; later colour changes go through
        // setSureEnable.
        m_sureButton->setTitleColor(kMuted);
        m_sureButton->addAction([this](ui::Control&) { sureAction(); }, ui::ControlEvent::TouchUpInside);
    }
    return m_sureButton;
}

const std::shared_ptr<ui::Label>& ZAVOEnterView::titleLabel()
{
    if (!m_titleLabel) {
        m_titleLabel = ui::View::make<ui::Label>();
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        m_titleLabel->setNumberOfLines(1);
        m_titleLabel->setLineBreakMode(ui::LineBreakMode::ByTruncatingTail);
        m_titleLabel->setText(m_title.value_or(""));
    }
    return m_titleLabel;
}

const std::shared_ptr<ui::TextView>& ZAVOEnterView::contentTextView()
{
    if (!m_contentTextView) {
        m_contentTextView = ui::View::make<ui::TextView>();
        m_contentTextView->setBackgroundColor(ui::Color::whiteColor());
        m_contentTextView->setBorderWidth(0.5);
        m_contentTextView->setBorderColor(ui::Color::lightGray());
        m_contentTextView->setTextColor(kMuted);
        m_contentTextView->setFont(ui::Font::systemFontOfSize(15));
        // The relay must exist before the first call, which holds because the constructor makes it
        // in its initializer list. The field refers to it weakly, so m_relay is what keeps it
        // alive.
        m_contentTextView->setDelegate(m_relay);
    }
    return m_contentTextView;
}

void ZAVOEnterView::ZAVOAutoLayoutSubViews()
{
    const double w = width(), h = height();
    backImgView()->setFrame(bounds());
    backUpView()->setFrame(bounds());
    // The panel rests at the foot of the box until a keyboard notification lifts it.
    contentView()->setFrame({ 0, h - kPanelHeight, w, kPanelHeight });
    cancelButton()->setFrame({ kMargin, 0, kBarHeight, kBarHeight });
    sureButton()->setFrame({ w - kMargin - kBarHeight, 0, kBarHeight, kBarHeight });
    // The title fills the gap between the buttons, so their frames must be set first. At width 375
    // it runs from 15 + 44 = 59 to 375 - 59 = 316.
    titleLabel()->setFrame({ cancelButton()->right(), 0, sureButton()->left() - cancelButton()->right(), kBarHeight });
    // The height left for the text is 200 - 44 - 15 = 141.
    contentTextView()->setFrame({ kMargin, kBarHeight, w - 2 * kMargin, kPanelHeight - kBarHeight - kMargin });
}

void ZAVOEnterView::setSureEnable(bool enable)
{
    // The button itself is not disabled: it must still receive taps so that sureAction can explain
    // why nothing happens.
    m_sureEnable = enable;
    sureButton()->setTitleColor(enable ? ui::Color::black() : kMuted);
}

void ZAVOEnterView::didMoveToSuperview()
{
    // This also runs when the box is taken out of its parent, when there is nothing to set up.
    if (!superview())
        return;
    // The picture is of what lies behind the box: the box itself stays out
    // of it.
    setHidden(true);
    auto shot = UIImageGrayImage::screenshot();
    setHidden(false);
    // The box shows in the next frame over the picture under its veil; the
    // blurred copy, made off the main loop, takes its place when it is
    // ready (unless the box has gone or taken another picture meanwhile).
    backImgView()->setImage(shot);
    if (shot) {
        // Weak, so that a pending blur does not keep a closed box alive.
        std::weak_ptr<ZAVOEnterView> weak = std::static_pointer_cast<ZAVOEnterView>(shared_from_this());
        // Capturing `shot` keeps that picture alive, so the pointer comparison inside cannot match
        // a newer picture at a reused address.
        UIImageGrayImage::blurImageWithBlurAsync(shot, kBlur, [weak, shot](UIImageGrayImage::ImagePtr blurred) {
            auto box = weak.lock();
            if (box && box->backImgView()->image() == shot)
                box->backImgView()->setImage(blurred);
        });
    }
    // Focus comes after the screenshot; the keyboard notification it leads to then positions the
    // panel.
    contentTextView()->becomeFirstResponder();
}

void ZAVOEnterView::textViewDidChange()
{
    // The change callback may drop the last outside reference to the box. Locals are destroyed in
    // reverse order, so `keep` must be declared before `colourAfter`, whose destructor still uses
    // the box.
    auto keep = shared_from_this();
    // A destructor does the recolouring so that the early returns below get it too.
    struct ColourAfter {
        ZAVOEnterView& view;
        ~ColourAfter() { view.refreshTextColor(); }
    } colourAfter { *this };
    auto& field = *contentTextView();
    std::string text = field.text();
    const auto maxLength = static_cast<uint32_t>(m_maxLength);
    if (length(text) >= maxLength) {
        HUDZAVOAddition::showResult(ui::HUDStyle::Error, "字数必须小于" + std::to_string(m_maxLength));
        field.setText(platform::utf16Prefix(text, maxLength));
        return;
    }
    const std::string placeHolder = m_placeHolder.value_or("");
    // Deleting the last character of "请输入原因" leaves "请输入原", which is part of the placeholder, so
    // the field is emptied. An empty text is let through to the checks below, as it would count as
    // contained in any placeholder.
    if (!text.empty() && platform::containsIgnoringCase(placeHolder, text)) {
        // Deleting into the shown placeholder clears it.
        field.setText("");
        return;
    }
    // With the placeholder "请输入原因", the text "请输入原因a" becomes "a". While an input method is still
    // composing there is a marked range, and setting the text then would disturb the composition,
    // so the removal waits.
    if (!placeHolder.empty() && text.rfind(placeHolder, 0) == 0 && !field.markedTextRange()) {
        // Typing behind the shown placeholder replaces it.
        text = text.substr(placeHolder.size());
        field.setText(text);
    }
    // Measured after the placeholder is cut off, so its characters do not count towards the
    // minimum.
    const uint32_t len = length(text);
    const auto minLength = static_cast<uint32_t>(m_minLength);
    if (m_callBackBlock && len >= minLength && !m_sureEnable)
        setSureEnable(true);
    else if (len < minLength && m_sureEnable)
        setSureEnable(false);
    // The subtraction is unsigned on purpose: growth from 6 to 12 gives 6 and reports, while a
    // shrink from 12 to 11 wraps to 4294967295 and reports too. A text under the minimum is not
    // reported.
    if (len - static_cast<uint32_t>(m_lastTextLength) >= kReportStep && m_textChangeBlock && len >= minLength) {
        // The base moves only with a report, so small steps add up: 0 to 4 is silent, then 4 to 6
        // reports. It starts at 0 even when there is a default text.
        m_lastTextLength = static_cast<int32_t>(len);
        m_textChangeBlock(text);
    }
}

std::string ZAVOEnterView::tooShortText(int32_t minLength) { return "至少输入" + std::to_string(minLength) + "个字"; }

void ZAVOEnterView::sureAction()
{
    if (!m_callBackBlock)
        return;
    if (!m_sureEnable) {
        // The grey button says why it does not act.
        HUDZAVOAddition::showResult(ui::HUDStyle::Info, tooShortText(m_minLength));
        return;
    }
    // The callback may release the box, which is still needed for the close after it.
    auto keep = shared_from_this();
    m_callBackBlock(contentTextView()->text());
    removeFromSuperview();
}

void ZAVOEnterView::tapOutside()
{
    // A box that keeps its text but cannot confirm yet falls back to leaving, which may ask first.
    if (m_tapOutsideKeepsText && m_sureEnable)
        sureAction();
    else
        removeAction();
}

void ZAVOEnterView::removeAction()
{
    auto self = std::static_pointer_cast<ZAVOEnterView>(shared_from_this());
    // A text of 20 units leaves at once; 21 brings up the question.
    if (length(contentTextView()->text()) <= kLeavePromptLength) {
        removeFromSuperview();
        return;
    }
    // The alert's action holds the box weakly, so an open alert does not prolong its life.
    std::weak_ptr<ZAVOEnterView> weak = self;
    auto alert = ui::AlertController::alertControllerWithTitle(std::nullopt, "确定退出输入的文字将不被保存",
        ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    alert->addAction(ui::AlertAction::make("确定", ui::AlertActionStyle::Default, [weak](ui::AlertAction&) {
        auto box = weak.lock();
        if (!box)
            return;
        // The caller's draft goes back to what it was before the box opened.
        if (box->m_textChangeBlock)
            box->m_textChangeBlock(box->m_defaultString.value_or(""));
        box->removeFromSuperview();
    }));
    UIViewExtend::presentAlert(alert);
}

void ZAVOEnterView::removeFromSuperview()
{
    if (!superview())
        return;
    // The completion handler holds this reference, so the box lives until the slide has ended even
    // if its owner lets go.
    auto self = std::static_pointer_cast<ZAVOEnterView>(shared_from_this());
    contentTextView()->resignFirstResponder();
    auto panel = contentView();
    // The target lies one panel height below the box: at height 667 the bottom goes to 867 and the
    // panel's top to 667, just out of sight.
    const double bottom = height() + kPanelHeight;
    ui::Animator::animate(
        kCloseDuration, [panel, bottom] { panel->setBottom(bottom); },
        [self](bool) {
            // Closes can overlap, as the box keeps its parent during the slide; the first to
            // finish removes it and a later one finds no parent. The qualified call reaches the
            // base version, where a plain one would start another slide.
            if (self->superview())
                self->ZAVOBaseView::removeFromSuperview();
        });
}

void ZAVOEnterView::followKeyboard(const platform::Notification& notification)
{
    ui::Rect end = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndUserInfoKey);
    // With a box height of 667 and a keyboard of 216 the panel's bottom goes to 451. The position
    // is absolute, so handling both keyboard notifications for one change does not move the panel
    // twice.
    contentView()->setBottom(height() - end.height());
    layoutIfNeeded();
}

void ZAVOEnterView::keyboardWillShow(const platform::Notification& notification)
{
    followKeyboard(notification);
}

void ZAVOEnterView::keyboardFrameWillChange(const platform::Notification& notification)
{
    followKeyboard(notification);
}

void ZAVOEnterView::enterForeground()
{
    // Takes the focus again when the app comes back to the foreground, so that typing can go on.
    contentTextView()->becomeFirstResponder();
}
