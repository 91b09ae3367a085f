#pragma once
// ZAVOVerticalMenuView: the market home's category column
// (ZAVOMenuColumnView) with one entry per root menu; a tap reports the
// entry's menu, also for the entry already selected. Its "middle" is its
// own half height.
#include "frame/widgets/ZAVOMenuColumnView.h"
#include "platform/store/Forward.h"

#include <functional>
#include <memory>
#include <vector>

class ZAVOVerticalMenuView : public ZAVOMenuColumnView {
public:
    static constexpr double kWidth = kColumnWidth;
    static constexpr double kEntryHeight = kButtonHeight;

    using MenuBlock = std::function<void(const platform::store::ObjectPtr& menu)>;

    ZAVOVerticalMenuView(ui::Rect frame, MenuBlock menuBlock);

    // Menu objects answer "name" (Menu entities).
    void refreshWithMenuArray(const std::vector<platform::store::ObjectPtr>& menus);
    size_t currentSelectedIndex() const { return selectedIndex(); }

    std::string className() const override { return "ZAVOVerticalMenuView"; }

protected:
    void reportEntry(size_t index) override;

private:
    MenuBlock m_menuBlock;
    std::vector<platform::store::ObjectPtr> m_menus;
};
