#pragma once
// ZAVOMenuColumnView: what the category columns share (the all-categories
// selector, the market home's menu): an 80-point column of 45-point text
// buttons with a red bar at the selected one's left edge. A tap reports the
// entry to the owner first (also on the entry already selected), then
// selects it and scrolls the column so that it comes towards the middle,
// never past the column's end; the bar then slides to it. Rebuilding keeps
// the selected index (one past the end selects the last entry); no entries
// hide the column and reset the index.
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/View.h"
#include "platform/ui/lists/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZAVOMenuColumnView : public ui::View {
public:
    static constexpr double kColumnWidth = 80;
    static constexpr double kButtonHeight = 45;
    static constexpr double kBarWidth = 4;
    static constexpr double kScrollDuration = 0.3;
    static constexpr double kBarDuration = 0.25;

    struct Style {
        ui::Color background;
        ui::Color selectedBackground;
        ui::Color selectedTitle;
        // Where "the middle" is: the column's own half height, or its centre
        // in its superview (the selector's rule).
        bool middleInSuperview = false;
    };

    ZAVOMenuColumnView(ui::Rect frame, Style style);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& flagView() const { return m_flagView; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    // The column's buttons in entry order.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }

    // Scrolls towards `button` and slides the bar to it.
    void changeScrollViewButton(const std::shared_ptr<ui::Button>& button);
    // Where the column scrolls for a button whose centre lies at `buttonCenterY`
    // (content coordinates); nothing when only the bar moves.
    static std::optional<double> scrollTarget(double buttonCenterY, double middleY, double columnHeight,
        double contentHeight, double currentOffset);

protected:
    size_t selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(size_t index) { m_selectedIndex = index; }
    // Rebuilds the column with one button per title.
    void rebuildColumn(const std::vector<std::string>& titles);
    // Tells the owner about the entry at `index`; the column then selects it.
    virtual void reportEntry(size_t index) = 0;

private:
    void tapped(size_t index, const std::shared_ptr<ui::Button>& button);
    void moveBar(const std::shared_ptr<ui::Button>& button);

    Style m_style;
    size_t m_selectedIndex = 0;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_flagView;
    std::shared_ptr<ui::Button> m_selectedButton;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};
