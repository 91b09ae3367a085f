#pragma once
// ui::Toolbar: a bar of items, as the platform's toolbar. Items are laid out
// left to right with 16-point margins and 8 points between them; flexible
// spaces share what width is left. Title and image items become buttons;
// custom views keep their own size.
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/core/View.h"

#include <memory>
#include <vector>

namespace ui {

enum class BarStyle { Default, Black };

class Toolbar : public View {
public:
    explicit Toolbar(Rect frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const Color& barTintColor() const { return m_barTint; }
    void setBarTintColor(const Color& c);
    // Black draws the bar dark (the platform's black translucent style).
    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool t);

    // The view that stands for an item (its custom view or its button);
    // nullptr for spaces.
    View* viewForItem(const BarButtonItem* item) const;

    Size sizeThatFits(Size size) const override;
    std::string className() const override { return "Toolbar"; }

    static constexpr double kHeight = 44;
    static constexpr double kMargin = 16;
    static constexpr double kSpacing = 8;

protected:
    void layoutSubviews() override;
    void drawRect(Canvas& canvas, const Rect& rect) override;

private:
    std::vector<std::shared_ptr<BarButtonItem>> m_items;
    std::vector<std::shared_ptr<View>> m_itemViews; // parallel to m_items
    Color m_barTint = Color::white(0.97, 1);
    bool m_translucent = true;
    BarStyle m_barStyle = BarStyle::Default;
};

} // namespace ui
