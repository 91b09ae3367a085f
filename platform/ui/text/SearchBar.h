#pragma once
// ui::SearchBar: the platform's search bar: one rounded text field with a
// magnifier, a placeholder and a clear button while editing, over a clear
// background. Its keyboard's return key reads "搜索" (ReturnKeyType::Search).
// The delegate hears editing begin (also when a tap focuses the field),
// every change of the text (the new text; "" when the clear button or the
// last deletion empties it) and the search button (return).
//
// Differences from the platform: there is no scope bar, bookmark or cancel
// button, and no background image (a clear bar is the only kind). Focus
// goes through the bar's own becomeFirstResponder / resignFirstResponder /
// isFirstResponder, which act on its field (the view's non-virtual members
// of the same names are hidden). Setting the text tells no delegate, as on
// the platform.
#include "platform/ui/core/View.h"
#include "platform/ui/text/TextField.h"

#include <memory>
#include <string>

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar& searchBar) { (void)searchBar; return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual void textDidChange(SearchBar& searchBar, const std::string& searchText) { (void)searchBar, (void)searchText; }
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

class SearchBar : public View {
public:
    static constexpr double kFieldCornerRadius = 5;

    explicit SearchBar(Rect frame = {});
    ~SearchBar() override;

    std::string text() const { return m_field->text(); }
    void setText(const std::string& text) { m_field->setText(text); }
    const std::string& placeholder() const { return m_field->placeholder(); }
    void setPlaceholder(const std::string& placeholder) { m_field->setPlaceholder(placeholder); }
    KeyboardType keyboardType() const { return m_field->keyboardType(); }
    void setKeyboardType(KeyboardType type) { m_field->setKeyboardType(type); }

    std::shared_ptr<SearchBarDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { m_delegate = std::move(delegate); }

    // The field the user types into (a tap through the window reaches it).
    const std::shared_ptr<TextField>& searchField() const { return m_field; }

    bool becomeFirstResponder() { return m_field->becomeFirstResponder(); }
    bool resignFirstResponder() { return m_field->resignFirstResponder(); }
    bool isFirstResponder() const { return m_field->isFirstResponder(); }

    std::string className() const override { return "SearchBar"; }

protected:
    void layoutSubviews() override;

private:
    class FieldRelay;
    std::shared_ptr<TextField> m_field;
    std::shared_ptr<FieldRelay> m_relay;
    std::weak_ptr<SearchBarDelegate> m_delegate;
};

} // namespace ui
