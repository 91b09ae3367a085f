#pragma once
// ui::WebBudgetedElement<Base>: a litehtml element of kind Base whose
// selector matching spends from the page's WebMatchBudget. The engine
// matches through these calls only: a try of a selector on the element
// (one unit, and more for what the try compares: every class the selector
// names against every class of the element, one unit for each
// WebMatchBudget::kComparisonsPerUnit pairs, and the bytes of other
// attribute conditions, one unit for each kBytesPerUnit, and of a
// pseudo-class with its argument, which the engine parses again at every
// try, one for each kParsedBytesPerUnit; the engine's
// tries of a selector's left parts on ancestors and siblings are such tries
// too), and, on a parent, the walks over its
// children that find an earlier sibling or tell a child's position (one
// unit for every WebMatchBudget::kChildrenPerUnit children, counted as all
// of them though a walk may stop at the child asked about). Once the budget is spent every try fails at once and
// styling the rest of the page is skipped, so a pass ends in steps linear
// in the page.
#include "platform/ui/web/content/WebMatchBudget.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <utility>

namespace ui {

template<class Base>
class WebBudgetedElement : public Base {
public:
    template<class... Args>
    explicit WebBudgetedElement(WebMatchBudget& budget, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , m_budget(budget)
    {
    }

    using Base::select;
    int select(const litehtml::css_selector& selector, bool applyPseudo = true) override
    {
        if (!m_budget.spend(1 + work(selector.m_right)))
            return litehtml::select_no_match;
        return Base::select(selector, applyPseudo);
    }

    litehtml::element::ptr find_adjacent_sibling(const litehtml::element::ptr& el, const litehtml::css_selector& selector,
        bool applyPseudo = true, bool* isPseudo = nullptr) override
    {
        if (!spendChildren())
            return nullptr;
        return Base::find_adjacent_sibling(el, selector, applyPseudo, isPseudo);
    }

    litehtml::element::ptr find_sibling(const litehtml::element::ptr& el, const litehtml::css_selector& selector,
        bool applyPseudo = true, bool* isPseudo = nullptr) override
    {
        if (!spendChildren())
            return nullptr;
        return Base::find_sibling(el, selector, applyPseudo, isPseudo);
    }

    // These walk the blank children before (after) the first (last) one.
    bool is_first_child_inline(const litehtml::element::ptr& el) const override
    {
        size_t blank = 0;
        while (blank < this->m_children.size() && this->m_children[blank]->is_white_space())
            ++blank;
        return m_budget.spend(1 + blank / WebMatchBudget::kChildrenPerUnit) && Base::is_first_child_inline(el);
    }

    bool is_last_child_inline(const litehtml::element::ptr& el) override
    {
        size_t blank = 0;
        while (blank < this->m_children.size() && this->m_children[this->m_children.size() - 1 - blank]->is_white_space())
            ++blank;
        return m_budget.spend(1 + blank / WebMatchBudget::kChildrenPerUnit) && Base::is_last_child_inline(el);
    }

    bool is_nth_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        return spendChildren() && Base::is_nth_child(el, num, off, ofType);
    }

    bool is_nth_last_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        return spendChildren() && Base::is_nth_last_child(el, num, off, ofType);
    }

    bool is_only_child(const litehtml::element::ptr& el, bool ofType) const override
    {
        return spendChildren() && Base::is_only_child(el, ofType);
    }

    void apply_stylesheet(const litehtml::css& stylesheet) override
    {
        if (!m_budget.spent())
            Base::apply_stylesheet(stylesheet);
    }

    void refresh_styles() override
    {
        if (!m_budget.spent())
            Base::refresh_styles();
    }

private:
    // The units, past the try's own, of what matching `selector` on this
    // element compares: a class list against the element's whole list
    // (the engine looks through all of it for every class named), the
    // bytes of a value, a pseudo-class's argument with each class in it.
    size_t work(const litehtml::css_element_selector& selector) const
    {
        const size_t classes = this->m_class_values.size();
        size_t comparisons = 0, bytes = 0, parsed = 0;
        for (const auto& condition : selector.m_attrs) {
            if (condition.attribute == "class") {
                comparisons += condition.class_val.size() * classes;
            } else if (condition.condition == litehtml::select_pseudo_class) {
                parsed += condition.val.size();
                comparisons += size_t(std::count(condition.val.begin(), condition.val.end(), '.')) * classes;
            } else {
                bytes += condition.val.size();
            }
        }
        return comparisons / WebMatchBudget::kComparisonsPerUnit + bytes / WebMatchBudget::kBytesPerUnit
            + parsed / WebMatchBudget::kParsedBytesPerUnit;
    }

    // The walk over the children, at most all of them.
    bool spendChildren() const { return m_budget.spend(1 + this->m_children.size() / WebMatchBudget::kChildrenPerUnit); }

    WebMatchBudget& m_budget;
};

} // namespace ui
