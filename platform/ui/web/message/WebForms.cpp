/*
 * Keeps the state of a page's controls as the user changes them and works out what a submit sends.
 * The setters ignore an index that names no control; they hold a value to its limits, a radio
 * group to one tick and a pick to the options there are. firstMissingRequired() and submission()
 * read that state without changing it. submission() resolves the action, collects the fields,
 * encodes them and checks their size, and a refusal on the way returns at once with `refused` set.
 */
#include "platform/ui/web/message/WebForms.h"

#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Utf16.h"

namespace ui {

// m_base copies m_url because url has been moved from by then, which needs m_url to be declared
// before m_base.
WebForms::WebForms(std::string url)
    : m_url(std::move(url))
    , m_base(m_url)
{
}

void WebForms::setControlValue(size_t index, const std::string& value)
{
    if (index >= m_controls.size())
        return;
    auto& c = m_controls[index];
    c.value = WebFormSubmission::capped(value, c.maxLength, WebFormControl::kMaxValueBytes);
}

void WebForms::setControlChecked(size_t index, bool checked)
{
    if (index >= m_controls.size())
        return;
    auto& c = m_controls[index];
    // The loop unticks c as well, so its own flag has to be set after it. Radios outside any form
    // share the form -1 and are grouped by name there.
    if (c.kind == WebFormControl::Kind::Radio && checked) {
        for (auto& other : m_controls)
            if (other.kind == WebFormControl::Kind::Radio && other.form == c.form && other.name == c.name)
                other.checked = false;
    }
    c.checked = checked;
}

void WebForms::selectOption(size_t index, int option)
{
    if (index >= m_controls.size())
        return;
    auto& c = m_controls[index];
    // An option out of range leaves the pick as it was, so this never stores an index that
    // firstMissingRequired() or submission() could not use on options.
    if (option >= 0 && size_t(option) < c.options.size())
        c.selected = option;
}

std::optional<size_t> WebForms::firstMissingRequired(int form) const
{
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const auto& c = m_controls[i];
        if (c.form != form || !c.required || c.disabled)
            continue;
        bool missing = false;
        switch (c.kind) {
        case WebFormControl::Kind::Text:
        case WebFormControl::Kind::TextArea:
            missing = c.value.empty();
            break;
        case WebFormControl::Kind::Checkbox:
            missing = !c.checked;
            break;
        case WebFormControl::Kind::Radio: {
            // One ticked radio satisfies the whole group, whether or not it is the one marked
            // required.
            missing = true;
            for (const auto& other : m_controls)
                if (other.kind == WebFormControl::Kind::Radio && other.form == c.form && other.name == c.name && other.checked)
                    missing = false;
            break;
        }
        case WebFormControl::Kind::Select:
            // The test for -1 comes first because it guards the index after it. A picked option
            // whose value is empty counts as missing too.
            missing = c.selected < 0 || c.options[size_t(c.selected)].value.empty();
            break;
        default:
            break;
        }
        if (missing)
            return i;
    }
    return std::nullopt;
}

WebForms::Submission WebForms::submission(int form, std::optional<size_t> submitter) const
{
    Submission out;
    if (form < 0 || size_t(form) >= m_forms.size()) {
        out.refused = Submission::Refused::NotAWebAddress;
        return out;
    }
    const Form& f = m_forms[size_t(form)];
    // A form without an action goes to the page itself.
    std::string action = f.action && !platform::trimmingWhitespaceAndNewlines(*f.action).empty()
        ? linkAddress(platform::trimmingWhitespaceAndNewlines(*f.action)).value_or("")
        : m_url;
    // linkAddress() lets through any scheme, so an action such as a mailto: one is stopped here.
    if (!platform::Url(action).isWebAddress()) {
        platform::log::warn("web view: form not sent (its action is not http or https): {}", action.substr(0, 200));
        out.refused = Submission::Refused::NotAWebAddress;
        return out;
    }
    WebFormSubmission::Fields fields;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        const auto& c = m_controls[i];
        if (c.form != form || c.disabled || c.name.empty())
            continue;
        switch (c.kind) {
        case WebFormControl::Kind::Text:
        case WebFormControl::Kind::TextArea:
        case WebFormControl::Kind::Hidden:
            fields.emplace_back(c.name, c.value);
            break;
        case WebFormControl::Kind::Checkbox:
        case WebFormControl::Kind::Radio:
            if (c.checked)
                fields.emplace_back(c.name, c.value);
            break;
        case WebFormControl::Kind::Select:
            if (c.selected >= 0)
                fields.emplace_back(c.name, c.options[size_t(c.selected)].value);
            break;
        case WebFormControl::Kind::Submit:
            // An empty submitter equals no index, so a submit by the return key sends no button.
            if (submitter == i)
                fields.emplace_back(c.name, c.value);
            break;
        case WebFormControl::Kind::Button:
            break;
        }
    }
    std::string encoded = WebFormSubmission::encode(fields);
    // The size is taken after encoding, for GET and POST alike, since an escaped byte takes three:
    // six values of 65,536 bytes that all need escaping make 1,179,648 bytes, past the 1,048,576
    // allowed.
    if (encoded.size() > WebFormSubmission::kMaxBodyBytes) {
        platform::log::warn("web view: form of {} bytes not sent (at most {}): {}", encoded.size(),
            WebFormSubmission::kMaxBodyBytes, action.substr(0, 200));
        out.refused = Submission::Refused::TooLarge;
        return out;
    }
    out.method = f.method;
    if (f.method == "POST") {
        out.url = action;
        out.body = std::move(encoded);
    } else {
        // Only GET loses the action's own query; a POST keeps it in the url.
        out.url = WebFormSubmission::withQuery(action, encoded);
    }
    return out;
}

std::optional<std::string> WebForms::linkAddress(const std::string& reference) const
{
    std::string url = platform::joinUrl(m_base, reference);
    platform::Url parsed(url);
    if (!parsed.isValid() || parsed.scheme().empty())
        return std::nullopt;
    return url;
}

} // namespace ui
