#pragma once
// ZAVOTabBarCenterButton: the button in the middle of the main tab bar. It
// lies exactly over the tab item it covers (which it disables, so that the
// item can never be selected); given its picture for the normal state it
// takes the picture's size, centred on the item and raised by
// `heightOffset`.
//
// Mapping: `initWithTabBar:forItemIndex:` -> the constructor,
// `buttonLocaitonForIndex:` / `buttonFrameForIndex:` -> members of the same
// names; setImage hides the button's own to place the button after it.
#include "platform/ui/controls/Button.h"
#include "platform/ui/navigation/TabBar.h"

#include <cstddef>
#include <memory>

class ZAVOTabBarCenterButton : public ui::Button {
public:
    ZAVOTabBarCenterButton(const std::shared_ptr<ui::TabBar>& tabBar, size_t index);
    ~ZAVOTabBarCenterButton() override;

    // Disables the covered item and lies over it (only when the bar has
    // that item).
    void createSelfFrame();
    // The centre and the frame of the view of the bar's item at `index`;
    // zero when the item has no view.
    ui::Point buttonLocaitonForIndex(size_t index) const;
    ui::Rect buttonFrameForIndex(size_t index) const;

    // The picture of a state; a normal-state picture also gives the button
    // its size and puts its centre on the item's, raised by heightOffset.
    void setImage(std::shared_ptr<ui::Image> image, ui::ControlState state = ui::ControlState::Normal);

    double heightOffset() const { return m_heightOffset; }
    // Keeps the offset and moves the centre to the item's, raised by it.
    void setHeightOffset(double offset);

    std::shared_ptr<ui::TabBar> tabBar() const { return m_tabBar.lock(); }
    void setTabBar(const std::shared_ptr<ui::TabBar>& tabBar) { m_tabBar = tabBar; }
    size_t locationIndexInTabBar() const { return m_index; }
    void setLocationIndexInTabBar(size_t index) { m_index = index; }

    std::string className() const override { return "ZAVOTabBarCenterButton"; }

private:
    ui::View* itemView(size_t index) const;
    void centreOnItem();

    std::weak_ptr<ui::TabBar> m_tabBar;
    size_t m_index = 0;
    double m_heightOffset = 0;
};
