#pragma once
// ZAVOTextViewPlaceholder: the grey hint over an empty text area (the
// platform's text view has none). It lies in the text view at the caret's
// first line, takes no touches, and hides while the text view holds text,
// following every edit; refresh() after the text was set in code.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <memory>
#include <string>

class ZAVOTextViewPlaceholder : public ui::Label {
public:
    ZAVOTextViewPlaceholder() = default;

    // The grey of every hint over an empty text area, light enough to read
    // as a hint and dark enough to be read on white.
    static ui::Color textColour() { return ui::Color::rgb(170, 170, 170); }

    // Adds a placeholder showing `text` to `textView`, in its font.
    static std::shared_ptr<ZAVOTextViewPlaceholder> attach(const std::shared_ptr<ui::TextView>& textView,
        const std::string& text);

    // A plain hint label for a screen that places and shows its own hint:
    // `font`, `text` in textColour() drawn as it is (a light grey dimmed as
    // a disabled label's text all but vanishes on a white input), no
    // touches, a clear background.
    static std::shared_ptr<ui::Label> makeHint(const ui::Font& font, const std::string& text = {});

    // Shown while the text view is empty, placed again for its width.
    void refresh();

    std::string className() const override { return "ZAVOTextViewPlaceholder"; }

private:
    std::weak_ptr<ui::TextView> m_textView;
    platform::NotificationCenter::Token m_edits;
};
