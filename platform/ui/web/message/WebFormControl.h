#pragma once
// ui::WebFormControl: one control of a page's form as the web view shows
// and sends it: what the page's HTML says of it and, from then on, what
// the user made of it (the typed text, the box ticked, the option picked).
#include <cstddef>
#include <string>
#include <vector>

namespace ui {

struct WebFormControl {
    enum class Kind {
        Text,     // <input> of type text, tel, number, email, password (or one we do not know)
        TextArea, // <textarea>
        Checkbox,
        Radio,
        Select,
        Submit,   // <input type=submit>, <button> of type submit (its default)
        Button,   // <input type=button>, <button type=button|reset>: no action
        Hidden,
    };
    struct Option {
        std::string value;
        std::string text;
    };
    // A typed or pasted text and a value from the page are held to this many
    // bytes when the control names no shorter maxlength.
    static constexpr size_t kMaxValueBytes = 64 * 1024;

    Kind kind = Kind::Text;
    std::string type;        // the input's type, lower case ("text", "tel", ...; "textarea", "select", "button")
    std::string name;
    std::string id;
    std::string value;       // the text, the option's value, a box's value ("on" when none)
    std::string placeholder;
    std::string caption;     // what a button says
    size_t maxLength = 0;    // in UTF-16 units; 0: none
    bool checked = false;
    bool disabled = false;
    bool readOnly = false;
    bool required = false;
    bool drawnByPage = false; // a <button>: the page draws its content
    std::vector<Option> options;
    int selected = -1;        // the option picked, -1 when the select has none
    int form = -1;            // the index of its form in the page, -1 outside any form

    bool isTextEntry() const { return kind == Kind::Text || kind == Kind::TextArea; }
    bool isButton() const { return kind == Kind::Submit || kind == Kind::Button; }
};

} // namespace ui
