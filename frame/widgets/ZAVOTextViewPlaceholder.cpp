/*
 * Lays a grey label into a text view and shows or hides it as the text changes. The text view owns
 * the label as a subview, while the label refers back weakly and holds the token of its edit
 * observer.
 */
#include "frame/widgets/ZAVOTextViewPlaceholder.h"

#include <algorithm>

std::shared_ptr<ZAVOTextViewPlaceholder> ZAVOTextViewPlaceholder::attach(const std::shared_ptr<ui::TextView>& textView,
    const std::string& text)
{
    auto placeholder = ui::View::make<ZAVOTextViewPlaceholder>();
    placeholder->m_textView = textView;
    placeholder->setText(text);
    placeholder->setFont(textView->font());
    placeholder->setTextColor(textColour());
    placeholder->setNumberOfLines(0);
    placeholder->setUserInteractionEnabled(false);
    std::weak_ptr<ZAVOTextViewPlaceholder> weak = placeholder;
    // The label holds this token, so the observer must hold the label weakly or neither would go.
    // Passing the text view limits the observer to its own edits.
    placeholder->m_edits = platform::NotificationCenter::defaultCenter().observe(
        ui::TextView::kTextDidChangeNotification,
        [weak](const platform::Notification&) {
            if (auto shown = weak.lock())
                shown->refresh();
        },
        textView.get());
    textView->addSubview(placeholder);
    // The text view may already hold text, and no edit has told the label so.
    placeholder->refresh();
    return placeholder;
}

std::shared_ptr<ui::Label> ZAVOTextViewPlaceholder::makeHint(const ui::Font& font, const std::string& text)
{
    auto hint = ui::View::make<ui::Label>();
    hint->setFont(font);
    hint->setTextColor(textColour());
    hint->setUserInteractionEnabled(false);
    hint->setBackgroundColor(ui::Color::clear());
    if (!text.empty())
        hint->setText(text);
    return hint;
}

void ZAVOTextViewPlaceholder::refresh()
{
    auto textView = m_textView.lock();
    if (!textView)
        return;
    // The caret's first line: the text's inset plus the line's own padding.
    const ui::EdgeInsets& inset = textView->textContainerInset();
    const double left = inset.left + 5;
    // At a text view width of 320 with no insets, left is 5 and the hint is 310 wide. Before
    // layout a width of 0 would give -10, hence the floor at 0.
    const double width = std::max(0.0, textView->width() - left - inset.right - 5);
    ui::Size size = sizeThatFits({ width, 0 });
    setFrame({ left, inset.top, width, size.height });
    setHidden(!textView->text().empty());
}
