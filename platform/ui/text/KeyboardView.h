#pragma once
// ui::KeyboardView: the on-screen keyboard itself, drawn by our own code in
// the look of the phone's letter keyboard: three rows of letters, shift and
// delete beside the last, and a bottom row with the "123" page key, the
// space bar and return; the "123" page holds digits and punctuation. A tap
// on a key types into the first responder as the phone's keyboard does
// (insertText, deleteBackward, keyReturn); shift capitalises the next
// letter. The view never takes the focus itself.
//
// An input whose keyboard type is NumberPad or PhonePad gets the number
// pad instead: digits in three columns, 1 2 3 at the top and 0 at the
// bottom beside delete; the phone pad has "+" left of 0, the number pad
// nothing there. Neither has a return key (the desktop keyboard's return
// still reaches the input).
//
// ui::Keyboard shows it over the window of the focused input while the
// keyboard is up, in the band of shownFrame(), so headless pictures and the
// desktop window show it and clicks on it type; the desktop keyboard keeps
// typing into the same input beside it.
#include "platform/ui/core/View.h"
#include "platform/ui/text/TextInputTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class KeyboardView : public View {
public:
    enum class KeyKind { Character, Shift, Delete, Page, Space, Return };
    struct Key {
        KeyKind kind = KeyKind::Character;
        std::string text; // what a character key types; the caption of the others
        Rect frame;
    };

    explicit KeyboardView(Rect frame = {});

    // The keys of the page shown now, laid out for the view's width.
    const std::vector<Key>& keys() const { return m_keys; }
    // The key under a point of the view, if any.
    std::optional<Key> keyAt(Point point) const;
    // What a tap on the key does.
    void press(const Key& key);

    // The keys follow the kind of keyboard the input asks for.
    KeyboardType keyboardType() const { return m_type; }
    void setKeyboardType(KeyboardType type);
    bool isNumberPad() const { return m_type == KeyboardType::NumberPad || m_type == KeyboardType::PhonePad; }
    // The keyboard type a text input asks for (Default for other views).
    static KeyboardType keyboardTypeOf(const View* input);

    bool isShifted() const { return m_shifted; }
    bool isShowingSymbols() const { return m_symbols; }

    std::string className() const override { return "KeyboardView"; }

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

private:
    void layoutKeys();
    void drawKey(Canvas& canvas, const Key& key, bool pressed) const;
    std::optional<size_t> keyIndexAt(Point point) const;

    std::vector<Key> m_keys;
    double m_laidOutWidth = -1;
    void layoutNumberPad();

    KeyboardType m_type = KeyboardType::Default;
    bool m_shifted = false;
    bool m_symbols = false;
    std::optional<size_t> m_pressed;
};

} // namespace ui
