/*
 * Builds an alert or an action sheet from the actions and text fields kept on the controller.
 * loadView makes the dimmed root view, build fills it with a panel of labels, fields and buttons,
 * and layout gives these their frames, again whenever the root view lays out. A change to the
 * actions or fields after loading builds the panel anew; a change of title or message just lays it
 * out again. A button and a tap outside a sheet both end in choose, which dismisses the alert and
 * then runs the action.
 */
#include "platform/ui/controls/AlertController.h"

#include "platform/foundation/Logger.h"
#include "platform/ui/controls/AlertTouchHold.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/core/View.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kTextFieldHeight = 25;
const Color kActionColor = Color::rgb(0, 122, 255);
const Color kDestructiveColor = Color::rgb(255, 59, 48);
const Color kSeparatorColor = Color::rgb(219, 219, 223);

// The dimmed screen behind the alert; a tap on it (outside the panels) is
// reported so an action sheet can cancel. While the alert's hold lasts it
// takes every touch on the alert, and such a touch does nothing.
class AlertDimView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    std::function<void(Point)> onTapOutside;
    // Not owned; build replaces the list each time it replaces the panels. The second entry is
    // null when there is no separate cancel panel, which is why touchesEnded tests each pointer.
    std::vector<View*> panels;
    AlertTouchHold hold;
    std::string className() const override { return "AlertDimView"; }

    View* hitTest(Point point) override { return hold.hit(this, View::hitTest(point)); }
    void touchesBegan(const std::vector<Touch>& touches) override
    {
        // The hold is asked about the moment the touch began, so a touch begun too early is
        // ignored even if the finger lifts later.
        if (!touches.empty())
            m_touchBeganAt = touches.front().timestamp;
    }
    void touchesEnded(const std::vector<Touch>& touches) override
    {
        if (touches.empty() || !hold.takes(m_touchBeganAt))
            return;
        // The panels are direct subviews of this view, so their frames and the point share its
        // coordinates.
        Point p = touches.front().location(this);
        for (View* panel : panels)
            if (panel && panel->frame().contains(p))
                return;
        if (onTapOutside)
            onTapOutside(p);
    }
    void touchesMoved(const std::vector<Touch>&) override {}
    void touchesCancelled(const std::vector<Touch>&) override {}

protected:
    void layoutSubviews() override
    {
        if (onLayout)
            onLayout();
    }

private:
    double m_touchBeganAt = 0;
};

std::shared_ptr<View> separator()
{
    auto v = std::make_shared<View>();
    v->setBackgroundColor(kSeparatorColor);
    v->setUserInteractionEnabled(false);
    return v;
}

} // namespace

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : m_title(std::move(title))
    , m_style(style)
    , m_handler(std::move(handler))
{
}

void AlertAction::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    // Set by build to pass the state to the button; before that there is none, and build reads the
    // state itself.
    if (m_onChange)
        m_onChange();
}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertControllerStyle style)
    : m_alertTitle(std::move(title))
    , m_message(std::move(message))
    , m_style(style)
{
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

void AlertController::setAlertTitle(std::optional<std::string> title)
{
    m_alertTitle = std::move(title);
    // The labels exist once build has run; until then the stored text is enough, as build reads
    // it.
    if (m_titleLabel) {
        m_titleLabel->setText(m_alertTitle.value_or(""));
        layout();
    }
}

void AlertController::setMessage(std::optional<std::string> message)
{
    m_message = std::move(message);
    if (m_messageLabel) {
        m_messageLabel->setText(m_message.value_or(""));
        layout();
    }
}

void AlertController::addAction(const std::shared_ptr<AlertAction>& action)
{
    if (!action)
        return;
    // orderedActions and layout each have room for one cancel action; a second would push the
    // first out of the list.
    if (action->style() == AlertActionStyle::Cancel
        && std::any_of(m_actions.begin(), m_actions.end(), [](auto& a) { return a->style() == AlertActionStyle::Cancel; })) {
        platform::log::error("alert controller: a second cancel action \"{}\" is not added", action->title());
        return;
    }
    m_actions.push_back(action);
    if (isViewLoaded())
        build();
}

void AlertController::setPreferredAction(std::shared_ptr<AlertAction> action)
{
    // The action has to be added first; null passes and clears the preference.
    if (action && std::find(m_actions.begin(), m_actions.end(), action) == m_actions.end())
        return;
    m_preferred = std::move(action);
    if (isViewLoaded())
        build();
}

void AlertController::addTextFieldWithConfigurationHandler(const std::function<void(TextField&)>& configure)
{
    if (m_style != AlertControllerStyle::Alert) {
        platform::log::error("alert controller: text fields can only be added to an alert");
        return;
    }
    auto field = std::make_shared<TextField>();
    field->setFont(Font::systemFontOfSize(13));
    // As the phone's alert fields: a light rounded frame and text kept off
    // its edges (a black square frame with the text on it read as broken).
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    // Runs after the defaults, so the caller can override them.
    if (configure)
        configure(*field);
    m_textFields.push_back(field);
    if (isViewLoaded())
        build();
}

Button* AlertController::buttonForAction(const AlertAction& action)
{
    loadViewIfNeeded();
    for (auto& [weak, button] : m_buttons)
        if (weak.lock().get() == &action)
            return button.get();
    return nullptr;
}

std::vector<std::shared_ptr<AlertAction>> AlertController::orderedActions() const
{
    // The cancel action goes last, except on the left of a two-button alert.
    std::vector<std::shared_ptr<AlertAction>> out;
    std::shared_ptr<AlertAction> cancel;
    for (auto& a : m_actions) {
        if (a->style() == AlertActionStyle::Cancel)
            cancel = a;
        else
            out.push_back(a);
    }
    if (cancel) {
        // Has to agree with the test in layout, which puts two buttons in one row. Delete, Cancel
        // becomes Cancel, Delete there; Delete, Cancel, Keep becomes Delete, Keep, Cancel in a
        // column.
        bool sideBySide = m_style == AlertControllerStyle::Alert && m_actions.size() == 2 && m_textFields.empty();
        if (sideBySide)
            out.insert(out.begin(), cancel);
        else
            out.push_back(cancel);
    }
    return out;
}

void AlertController::loadView()
{
    auto dim = std::make_shared<AlertDimView>(Rect(0, 0, 375, 667));
    dim->setBackgroundColor(Color::black().withAlpha(0.4));
    dim->onLayout = [this] { layout(); };
    // An alert ignores the tap, and so does a sheet whose cancel action is missing or disabled.
    dim->onTapOutside = [this](Point) {
        if (m_style != AlertControllerStyle::ActionSheet)
            return;
        for (auto& a : m_actions)
            if (a->style() == AlertActionStyle::Cancel && a->isEnabled())
                return choose(a);
    };
    setView(dim);
}

void AlertController::viewDidLoad() { build(); }

void AlertController::viewWillAppear(bool)
{
    if (auto* dim = dynamic_cast<AlertDimView*>(view().get()))
        dim->hold.start();
}

void AlertController::viewDidAppear(bool)
{
    if (!m_textFields.empty())
        m_textFields.front()->becomeFirstResponder();
}

void AlertController::build()
{
    auto& root = view();
    // The old panels go first, or each rebuild would stack another on the screen. Resetting the
    // cancel panel matters because layout tests it and only a sheet with a cancel action makes a
    // new one.
    if (m_panel)
        m_panel->removeFromSuperview();
    if (m_cancelPanel)
        m_cancelPanel->removeFromSuperview();
    m_cancelPanel.reset();
    m_buttons.clear();
    m_panel = std::make_shared<View>();
    m_panel->setBackgroundColor(Color::white(0.97));
    m_panel->setCornerRadius(13);
    m_panel->setClipsToBounds(true);
    root->addSubview(m_panel);

    bool sheet = m_style == AlertControllerStyle::ActionSheet;
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setText(m_alertTitle.value_or(""));
    m_titleLabel->setFont(sheet ? Font::boldSystemFontOfSize(13) : Font::boldSystemFontOfSize(17));
    m_titleLabel->setTextColor(sheet ? Color::rgb(143, 143, 143) : Color::black());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_messageLabel = std::make_shared<Label>();
    m_messageLabel->setText(m_message.value_or(""));
    m_messageLabel->setFont(Font::systemFontOfSize(13));
    m_messageLabel->setTextColor(sheet ? Color::rgb(143, 143, 143) : Color::black());
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_panel->addSubview(m_titleLabel);
    m_panel->addSubview(m_messageLabel);
    // The same field objects move into the new panel, so text already typed survives a rebuild.
    for (auto& field : m_textFields)
        m_panel->addSubview(field);

    for (auto& action : orderedActions()) {
        auto button = std::make_shared<Button>();
        button->setTitle(action->title());
        bool cancel = action->style() == AlertActionStyle::Cancel;
        // Without a preferred action the cancel button is the bold one.
        bool preferred = m_preferred == action || (!m_preferred && cancel);
        button->titleLabel()->setFont(preferred ? Font::boldSystemFontOfSize(sheet ? 20 : 17) : Font::systemFontOfSize(sheet ? 20 : 17));
        button->setTitleColor(action->style() == AlertActionStyle::Destructive ? kDestructiveColor : kActionColor);
        button->setTitleColor(Color::rgb(143, 143, 143), ControlState::Disabled);
        button->setBackgroundImage(nullptr);
        button->setEnabled(action->isEnabled());
        // The action stores a handler that captures this pointer; a strong one would make the
        // action own itself and never be freed.
        std::weak_ptr<AlertAction> weakAction = action;
        button->addAction([this, weakAction](Control&) {
            if (auto a = weakAction.lock())
                choose(a);
        }, ControlEvent::TouchUpInside);
        Button* raw = button.get();
        action->setChangeHandler([raw, weakAction] {
            if (auto a = weakAction.lock())
                raw->setEnabled(a->isEnabled());
        });
        // A sheet's cancel button sits in a panel of its own; layout recognises it by its
        // superview.
        if (sheet && cancel) {
            m_cancelPanel = std::make_shared<View>();
            m_cancelPanel->setBackgroundColor(Color::whiteColor());
            m_cancelPanel->setCornerRadius(13);
            m_cancelPanel->setClipsToBounds(true);
            m_cancelPanel->addSubview(button);
            root->addSubview(m_cancelPanel);
        } else {
            m_panel->addSubview(button);
        }
        // Kept in the order of display, which layout follows from left to right or top to bottom.
        m_buttons.emplace_back(action, button);
    }
    auto* dim = static_cast<AlertDimView*>(root.get());
    dim->panels = { m_panel.get(), m_cancelPanel.get() };
    layout();
}

void AlertController::layout()
{
    // A layout pass can come before build has made the panel.
    if (!m_panel || !isViewLoaded())
        return;
    Rect b = view()->bounds();
    bool sheet = m_style == AlertControllerStyle::ActionSheet;
    // A sheet leaves 10 on each side: 375 wide gives 355, and 323 for text after the padding.
    double width = sheet ? b.size.width - 20 : kAlertWidth;
    double textWidth = width - 2 * kPadding;
    // y runs down the panel and ends as its height. In an alert with a title 20 high and a message
    // 16 high it is 20, then 44 under the title and its gap of 4, 60 under the message, and 80
    // where the fields or buttons begin.
    double y = 0;
    bool hasText = (m_alertTitle && !m_alertTitle->empty()) || (m_message && !m_message->empty());
    // Remove old separators; they are rebuilt with the frames.
    for (auto& child : std::vector(m_panel->subviews()))
        if (child->accessibilityIdentifier() == "alert-separator")
            child->removeFromSuperview();
    if (hasText) {
        y = sheet ? 14 : 20;
        if (m_alertTitle && !m_alertTitle->empty()) {
            double h = m_titleLabel->sizeThatFits({ textWidth, 0 }).height;
            m_titleLabel->setFrame({ kPadding, y, textWidth, h });
            y += h + 4;
        } else {
            m_titleLabel->setFrame({});
        }
        if (m_message && !m_message->empty()) {
            double h = m_messageLabel->sizeThatFits({ textWidth, 0 }).height;
            m_messageLabel->setFrame({ kPadding, y, textWidth, h });
            y += h;
        } else {
            m_messageLabel->setFrame({});
        }
        y += sheet ? 14 : 20;
    }
    for (auto& field : m_textFields) {
        field->setFrame({ kPadding, y, textWidth, kTextFieldHeight });
        y += kTextFieldHeight + 8;
    }
    double buttonHeight = sheet ? kSheetButtonHeight : kButtonHeight;
    std::vector<Button*> panelButtons;
    Button* cancelButton = nullptr;
    for (auto& [weak, button] : m_buttons) {
        if (button->superview() == m_panel.get())
            panelButtons.push_back(button.get());
        else
            cancelButton = button.get();
    }
    // The buttons of an alert are all on the main panel, so this counts the same actions as
    // orderedActions did.
    bool sideBySide = !sheet && panelButtons.size() == 2 && m_textFields.empty();
    // The identifier is how the next layout finds the old lines to remove. Added after the
    // buttons, the lines lie on top of their edges.
    auto addSeparator = [&](Rect r) {
        auto s = separator();
        s->setAccessibilityIdentifier("alert-separator");
        s->setFrame(r);
        m_panel->addSubview(s);
    };
    if (sideBySide) {
        addSeparator({ 0, y, width, 0.5 });
        panelButtons[0]->setFrame({ 0, y, width / 2, buttonHeight });
        panelButtons[1]->setFrame({ width / 2, y, width / 2, buttonHeight });
        addSeparator({ width / 2, y, 0.5, buttonHeight });
        y += buttonHeight;
    } else {
        for (auto* button : panelButtons) {
            // With no text or fields above, the first button touches the panel's top and needs no
            // line.
            if (y > 0)
                addSeparator({ 0, y, width, 0.5 });
            button->setFrame({ 0, y, width, buttonHeight });
            y += buttonHeight;
        }
    }
    if (sheet) {
        // A sheet is stacked upward from 10 above the bottom edge: cancel panel, a gap of 8, then
        // the main panel. On a screen 667 high the lowest edge is 657.
        double bottom = b.size.height - 10;
        if (m_cancelPanel && cancelButton) {
            m_cancelPanel->setFrame({ 10, bottom - buttonHeight, width, buttonHeight });
            cancelButton->setFrame({ 0, 0, width, buttonHeight });
            bottom -= buttonHeight + 8;
        }
        m_panel->setFrame({ 10, bottom - y, width, y });
    } else {
        m_panel->setFrame({ (b.size.width - width) / 2, (b.size.height - y) / 2, width, y });
    }
}

void AlertController::choose(const std::shared_ptr<AlertAction>& action)
{
    // Dismissal can take time, and a second tap during it must not run another handler.
    if (m_choosing || !action->isEnabled())
        return;
    m_choosing = true;
    endEditing();
    // The captured pointers keep the controller and the action alive until the dismissal has
    // finished, even if the presenter lets go of the alert before.
    auto self = std::static_pointer_cast<AlertController>(weak_from_this().lock());
    auto handler = action;
    auto finish = [self, handler] {
        handler->run();
        if (self)
            self->m_choosing = false;
    };
    // The handler runs after the dismissal, so it can present something else; an alert that is not
    // presented has nothing to wait for and runs it at once.
    if (presentingViewController())
        dismissViewController(true, finish);
    else
        finish();
}

} // namespace ui
