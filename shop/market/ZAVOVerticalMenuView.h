#pragma once
// ZAVOVerticalMenuView: an 80-point column of category names, 45 points an
// entry, with a red marker beside the selected one; a tap reports the
// entry's object through the block, also for the entry already selected.
// The selected index survives a rebuild (an array that shrank below it
// selects its last entry); an empty array hides the column. A tapped entry
// is scrolled towards the middle of the column.
#include "frame/base/ZAVOBaseView.h"
#include "platform/store/Forward.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZAVOVerticalMenuView : public ZAVOBaseView, public ui::ScrollViewDelegate {
public:
    static constexpr double kWidth = 80;
    static constexpr double kEntryHeight = 45;

    using MenuBlock = std::function<void(const platform::store::ObjectPtr& menu)>;

    ZAVOVerticalMenuView(ui::Rect frame, MenuBlock menuBlock);

    // Menu objects answer "name" (Menu entities).
    void refreshWithMenuArray(const std::vector<platform::store::ObjectPtr>& menus);
    size_t currentSelectedIndex() const { return m_currentIndex; }
    void changeScrollViewButton(const std::shared_ptr<ui::Button>& button);

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::View>& flagView() const { return m_flagView; }
    const std::shared_ptr<ui::Button>& selectedButton() const { return m_selectedButton; }
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return m_buttons; }

    std::string className() const override { return "ZAVOVerticalMenuView"; }

private:
    void select(const platform::store::ObjectPtr& menu, const std::shared_ptr<ui::Button>& button, size_t index);
    void moveFlag(const std::shared_ptr<ui::Button>& button);

    MenuBlock m_menuBlock;
    size_t m_currentIndex = 0;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_flagView;
    std::shared_ptr<ui::Button> m_selectedButton;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
};
