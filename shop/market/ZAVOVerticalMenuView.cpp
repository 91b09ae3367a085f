/*
 * Turns menu objects into the titles of a button column and maps a reported index back to its
 * menu.
 */
#include "shop/market/ZAVOVerticalMenuView.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/ManagedObject.h"

namespace {

std::string nameOf(const platform::store::ObjectPtr& menu)
{
    // A null menu, or a "name" that is not a string, gives an empty title.
    auto value = menu ? menu->valueForKey("name") : platform::store::Value {};
    auto* text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

} // namespace

ZAVOVerticalMenuView::ZAVOVerticalMenuView(ui::Rect frame, MenuBlock menuBlock)
    : ZAVOMenuColumnView(frame,
          { ZAVOColor::lightGrey(), ZAVOColor::lightGrey(), ZAVOColor::coral(), false })
    , m_menuBlock(std::move(menuBlock))
{
}

void ZAVOVerticalMenuView::refreshWithMenuArray(const std::vector<platform::store::ObjectPtr>& menus)
{
    m_menus = menus;
    std::vector<std::string> titles;
    // Each menu yields one title, even an empty one, so titles and m_menus match index for index;
    // skipping one would make later entries report the wrong menu.
    for (const auto& menu : m_menus)
        titles.push_back(nameOf(menu));
    rebuildColumn(titles);
}

void ZAVOVerticalMenuView::reportEntry(size_t index)
{
    if (m_menuBlock && index < m_menus.size())
        m_menuBlock(m_menus[index]);
}
