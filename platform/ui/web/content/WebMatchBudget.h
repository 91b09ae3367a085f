#pragma once
// ui::WebMatchBudget: how much selector matching one pass of the layout
// engine over a page may do (building the page's styles, or restyling it
// for a layout). The engine matches every rule against every element with
// no index and tries a descendant or sibling selector against every choice
// of ancestors or earlier siblings for its parts, so a short selector over
// deep nesting (".never div div div div div div" over sixty nested divs)
// costs about C(depth, parts) tries per element: tens of seconds for a
// page of 721 bytes. The page's elements (WebBudgetedElement) spend from
// this budget as they are tried; once it is spent every further try fails
// at once and the pass ends in a few steps, and the page is refused (the
// web view tells it as a failed load).
//
// A unit is one try of a selector on an element, or kChildrenPerUnit
// children walked to find an earlier sibling or to tell a child's
// position; a try that compares more (a selector of many classes on an
// element of many) costs more: kComparisonsPerUnit classes compared,
// kBytesPerUnit bytes of values or kParsedBytesPerUnit of a pseudo-class
// parsed again, a unit each. kPassUnits is a few tenths of a second of the slowest tries on
// a development machine (some 40 ns each, a descendant selector's tries on
// ancestors); the service's and the sample pages take one to five thousand,
// an article of 4,000 paragraphs half a million (every element tried on
// each of the default sheet's rules), and a page at the element limit
// could have a sheet of several hundred rules.
#include <algorithm>
#include <cstddef>

namespace ui {

class WebMatchBudget {
public:
    static constexpr size_t kPassUnits = 8'000'000;
    // Children walked for one unit: a step of such a walk costs the engine
    // about an eighth of a try.
    static constexpr size_t kChildrenPerUnit = 8;
    // Two class names compared (without case): about a sixth of a try.
    static constexpr size_t kComparisonsPerUnit = 8;
    // Bytes of a value compared for one unit.
    static constexpr size_t kBytesPerUnit = 64;
    // Bytes of a pseudo-class's argument parsed again (":not(...)"): some
    // ten nanoseconds each.
    static constexpr size_t kParsedBytesPerUnit = 4;

    explicit WebMatchBudget(size_t units = kPassUnits)
        : m_units(units)
        , m_left(units)
    {
    }

    // A new pass: the whole budget again. Whether an earlier pass ran out
    // stays told by exceeded().
    void beginPass()
    {
        m_most = std::max(m_most, used());
        m_left = m_units;
    }
    // Takes `units`; false (and nothing taken) once they are not left.
    bool spend(size_t units)
    {
        if (units > m_left) {
            m_left = 0;
            m_exceeded = true;
            return false;
        }
        m_left -= units;
        return true;
    }
    bool spent() const { return m_left == 0 && m_exceeded; }
    // Some pass ran out.
    bool exceeded() const { return m_exceeded; }
    // Units spent by the pass so far.
    size_t used() const { return m_units - m_left; }
    // Units spent by the costliest pass so far.
    size_t most() const { return std::max(m_most, used()); }

private:
    size_t m_units;
    size_t m_left;
    size_t m_most = 0;
    bool m_exceeded = false;
};

} // namespace ui
