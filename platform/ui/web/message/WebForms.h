#pragma once
// ui::WebForms: the forms of one page and what the user made of them: its
// controls (WebFormControl, in page order, each with the index of its
// form), its forms' actions and methods, and the page's address and base
// that links and actions are resolved against. The layout engine finds
// them (WebDocument, in the web-content process); the web view keeps them
// for the page it shows (WebPage), tells them what is typed, ticked and
// picked, and asks what a submit sends.
#include "platform/ui/web/message/WebFormControl.h"
#include "platform/ui/web/message/WebFormSubmission.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class WebForms {
public:
    struct Form {
        std::optional<std::string> action;
        std::string method; // "GET" or "POST"
    };
    // What submitting a form sends; `refused` says when it is not to be sent.
    struct Submission : WebFormSubmission {
        enum class Refused { No, NotAWebAddress, TooLarge } refused = Refused::No;
    };

    explicit WebForms(std::string url = {});

    const std::string& url() const { return m_url; }
    // The address links and actions are resolved against (the page's own
    // unless a <base> names another web address).
    const std::string& base() const { return m_base; }
    void setBase(std::string base) { m_base = std::move(base); }

    const std::vector<WebFormControl>& controls() const { return m_controls; }
    std::vector<WebFormControl>& controls() { return m_controls; }
    const std::vector<Form>& forms() const { return m_forms; }
    std::vector<Form>& forms() { return m_forms; }
    size_t formCount() const { return m_forms.size(); }

    // What the user did; values are kept well-formed and within the
    // control's maxlength and WebFormControl::kMaxValueBytes. Ticking a
    // radio unticks the others of its group (its form and name).
    void setControlValue(size_t index, const std::string& value);
    void setControlChecked(size_t index, bool checked);
    void selectOption(size_t index, int option);
    // The first control of a form that is required and left empty (a box
    // not ticked, no option picked).
    std::optional<size_t> firstMissingRequired(int form) const;
    // What submitting `form` by `submitter` (a control index, none for the
    // return key) sends.
    Submission submission(int form, std::optional<size_t> submitter) const;

    // A link's address resolved against the base, of any scheme; nothing
    // when it is no address at all.
    std::optional<std::string> linkAddress(const std::string& reference) const;

private:
    std::string m_url;
    std::string m_base;
    std::vector<WebFormControl> m_controls;
    std::vector<Form> m_forms;
};

} // namespace ui
