#pragma once
// ui::PageControl: a row of page dots, the current one highlighted, as the
// platform's page control. A tap on the right half moves one page forward,
// on the left half one back, and sends ValueChanged.
#include "platform/ui/controls/Control.h"

namespace ui {

class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page); // clamped to the pages
    bool hidesForSinglePage() const { return m_hidesForSingle; }
    void setHidesForSinglePage(bool hides);
    const Color& pageIndicatorTintColor() const { return m_tint; }
    void setPageIndicatorTintColor(const Color& c);
    const Color& currentPageIndicatorTintColor() const { return m_currentTint; }
    void setCurrentPageIndicatorTintColor(const Color& c);

    // The size the dots of `pages` pages need.
    static Size sizeForNumberOfPages(int pages);
    // Where the dot of a page is drawn, in the control's bounds.
    Rect dotRect(int page) const;
    Size sizeThatFits(Size size) const override { (void)size; return sizeForNumberOfPages(m_pages); }
    std::string className() const override { return "PageControl"; }

    static constexpr double kDotSize = 7;
    static constexpr double kDotSpacing = 9;

protected:
    void drawRect(Canvas& canvas, const Rect& rect) override;
    void endTracking(const Touch& touch) override;

private:
    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSingle = false;
    Color m_tint = Color::white(1, 0.2);
    Color m_currentTint = Color::whiteColor();
};

} // namespace ui
