/*
 * Turns a page's form controls into native widgets in three steps keyed on the control's kind.
 * make() builds and wires a widget but leaves it without its current value or frame, refresh()
 * copies the value in, and place() sets the frame and whatever depends on it. No state is kept
 * between calls, so the later two must be given a view that make() built for a control of the same
 * kind. Edits and taps travel back through the handlers, tagged with the control's index.
 */
#include "platform/ui/web/WebFormControls.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/text/TextFit.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/text/TextView.h"

namespace ui {

namespace {

Color controlBorderColor() { return Color::rgb(160, 160, 160); }

// Both the arrow's text and the mark by which place() finds it among the select's subviews, so the
// two uses must stay the same string.
constexpr const char* kSelectArrow = "▾";

// The match is exact and case-sensitive: "tel" gets the phone pad, while "password", "text" or
// "TEL" falls through to the default keyboard.
KeyboardType keyboardFor(const std::string& type)
{
    if (type == "number")
        return KeyboardType::NumberPad;
    if (type == "tel")
        return KeyboardType::PhonePad;
    if (type == "email")
        return KeyboardType::EmailAddress;
    return KeyboardType::Default;
}

} // namespace

// The index is fixed into the callbacks here, so a widget goes on reporting the number it was made
// with; if a page's controls are renumbered, their widgets have to be made again. Callers must
// expect null for a hidden input.
std::shared_ptr<View> WebFormControls::make(const WebFormControl& c, size_t i, const Handlers& handlers, double widest)
{
    // Holds its own copies of the callback and index, since it outlives this call and the handlers
    // reference. An empty callback makes a tap do nothing.
    auto tapped = [tap = handlers.tapped, i](Control&) {
        if (tap)
            tap(i);
    };
    switch (c.kind) {
    case WebFormControl::Kind::Text: {
        auto field = View::make<TextField>();
        field->setFont(Font::systemFontOfSize(15));
        field->setTextColor(Color::black());
        field->setPlaceholder(c.placeholder);
        field->setPlaceholderColor(Color::rgb(170, 170, 170));
        field->setSecureTextEntry(c.type == "password");
        field->setKeyboardType(keyboardFor(c.type));
        field->setReturnKeyType(ReturnKeyType::Go);
        field->setEnabled(!c.disabled && !c.readOnly);
        field->setDelegate(handlers.fieldDelegate);
        field->addAction([changed = handlers.textChanged, i](Control& sender) {
            if (changed)
                changed(i, static_cast<TextField&>(sender).text());
        }, ControlEvent::EditingChanged);
        return field;
    }
    case WebFormControl::Kind::TextArea: {
        auto text = View::make<TextView>();
        text->setFont(Font::systemFontOfSize(15));
        text->setTextColor(Color::black());
        text->setBackgroundColor(Color::clear());
        text->setTextContainerInset({ 0, 0, 0, 0 });
        text->setEditable(!c.disabled && !c.readOnly);
        // No textChanged action is attached here, unlike the single-line field: what happens in a
        // text area is reported through this delegate alone.
        text->setDelegate(handlers.textDelegate);
        return text;
    }
    case WebFormControl::Kind::Checkbox:
    case WebFormControl::Kind::Radio: {
        auto box = View::make<Button>();
        box->setBackgroundColor(Color::whiteColor());
        box->setBorderWidth(1);
        box->setBorderColor(controlBorderColor());
        // The mark is set for the selected state only, so refresh() shows or hides it just by
        // switching that state.
        box->setTitle(c.kind == WebFormControl::Kind::Checkbox ? "✓" : "●", ControlState::Selected);
        box->setTitleColor(Color::rgb(0, 122, 255));
        box->titleLabel()->setFont(Font::boldSystemFontOfSize(12));
        box->setEnabled(!c.disabled);
        box->addAction(tapped, ControlEvent::TouchUpInside);
        return box;
    }
    case WebFormControl::Kind::Select: {
        auto select = View::make<Button>();
        select->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        // The 16 points on the right keep a long option's text clear of the arrow, which place()
        // puts in that same strip.
        select->setContentEdgeInsets({ 0, 6, 0, 16 });
        select->setTitleColor(Color::black());
        select->titleLabel()->setFont(Font::systemFontOfSize(15));
        select->setEnabled(!c.disabled);
        select->addAction(tapped, ControlEvent::TouchUpInside);
        // The arrow at the right end.
        auto arrow = View::make<Label>();
        arrow->setText(kSelectArrow);
        arrow->setFont(Font::systemFontOfSize(12));
        arrow->setTextColor(Color::rgb(110, 110, 110));
        arrow->setTextAlignment(TextAlignment::Center);
        // Lets a tap on the arrow reach the select beneath it.
        arrow->setUserInteractionEnabled(false);
        select->addSubview(arrow);
        return select;
    }
    case WebFormControl::Kind::Submit:
    case WebFormControl::Kind::Button: {
        // The page draws the button's box (and a <button>'s content);
        // the widget takes the taps and shows a plain button's caption.
        auto button = View::make<Button>();
        if (!c.drawnByPage) {
            button->titleLabel()->setFont(Font::systemFontOfSize(15));
            // Read after the font is set, because the caption is cut by measuring with this style.
            TextStyle title = button->titleLabel()->textStyle();
            title.numberOfLines = 1;
            button->setTitle(TextFit::shownText(c.caption, title, { widest, TextLayout::kUnbounded }));
            button->setTitleColor(Color::black());
            button->setTitleColor(Color::rgb(140, 140, 140), ControlState::Highlighted);
        }
        button->setEnabled(!c.disabled);
        button->addAction(tapped, ControlEvent::TouchUpInside);
        return button;
    }
    case WebFormControl::Kind::Hidden:
        break;
    }
    return nullptr;
}

void WebFormControls::refresh(View& view, const WebFormControl& c)
{
    switch (c.kind) {
    case WebFormControl::Kind::Text:
        // Text is written only when it differs, so a refresh following the user's own typing
        // leaves the field alone.
        if (auto* field = dynamic_cast<TextField*>(&view); field && field->text() != c.value)
            field->setText(c.value);
        break;
    case WebFormControl::Kind::TextArea:
        if (auto* text = dynamic_cast<TextView*>(&view); text && text->text() != c.value)
            text->setText(c.value);
        break;
    case WebFormControl::Kind::Checkbox:
    case WebFormControl::Kind::Radio:
        // The cast is unchecked and relies on make() having built a Button for this kind.
        static_cast<Button&>(view).setSelected(c.checked);
        break;
    case WebFormControl::Kind::Select:
        // A negative index means nothing is chosen and gives an empty title; any other must lie
        // within the options.
        static_cast<Button&>(view).setTitle(c.selected >= 0 ? c.options[size_t(c.selected)].text : std::string());
        break;
    // Push buttons keep the caption make() gave them.
    default:
        break;
    }
}

void WebFormControls::place(View& view, const WebFormControl& c, const Rect& frame)
{
    view.setFrame(frame);
    if (c.kind == WebFormControl::Kind::Radio)
        view.setCornerRadius(frame.width() / 2);
    else if (c.kind == WebFormControl::Kind::Checkbox)
        view.setCornerRadius(3);
    else if (c.kind == WebFormControl::Kind::Select)
        for (auto& sub : view.subviews())
            if (auto* arrow = dynamic_cast<Label*>(sub.get()); arrow && arrow->text() == kSelectArrow)
                arrow->setFrame({ frame.width() - 16, 0, 14, frame.height() });
}

} // namespace ui
