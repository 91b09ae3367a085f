#pragma once
// ui::TabBar: the bar of tab items at the bottom of a tab bar controller, as
// the platform's tab bar. Each item gets a view (image above title, with a
// badge) laid out in equal widths across the bar; a tap on an enabled item
// is reported through onItemTapped, which the tab bar controller uses to
// apply its selection rules.
#include "platform/ui/core/View.h"
#include "platform/ui/navigation/TabBarItem.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(Rect frame = {});
    ~TabBar() override;

    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    TabBarItem* selectedItem() const { return m_selected; }
    void setSelectedItem(const TabBarItem* item);

    // The title colour of the selected item when the item sets none; the
    // unselected colour likewise.
    const Color& selectedTitleColor() const { return m_selectedColor; }
    void setSelectedTitleColor(const Color& c);
    const Color& unselectedTitleColor() const { return m_unselectedColor; }
    void setUnselectedTitleColor(const Color& c);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    // A tap on an item (the owner decides whether it selects it).
    std::function<void(TabBarItem&)> onItemTapped;

    // The view made for the item at `index`, or null.
    View* itemView(size_t index) const;
    // Called by an item when its look changed.
    void itemDidChange(const TabBarItem& item);

    std::string className() const override { return "TabBar"; }

protected:
    void layoutSubviews() override;

private:
    void itemTapped(TabBarItem& item);

    std::vector<std::shared_ptr<TabBarItem>> m_items;
    std::vector<std::shared_ptr<View>> m_itemViews;
    TabBarItem* m_selected = nullptr;
    Color m_selectedColor = Color::rgb(0, 122, 255);
    Color m_unselectedColor = Color::white(0.57);
    bool m_translucent = true;
};

} // namespace ui
