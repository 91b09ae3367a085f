/*
 * Builds toolbar items and runs their actions. Each factory fills only the fields of its kind and
 * leaves the rest at their defaults, so an item's kind shows in which fields are set.
 */
#include "platform/ui/controls/BarButtonItem.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, Action action)
{
    // The constructor is private, so std::make_shared could not reach it.
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem);
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
{
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem);
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view)
{
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem);
    item->m_customView = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem system, Action action)
{
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem);
    item->m_system = system;
    item->m_action = std::move(action);
    // Done and Cancel become titled items; a space keeps an empty title and is known by m_system
    // alone.
    if (system == BarButtonSystemItem::Done)
        item->m_title = "Done", item->m_style = BarButtonItemStyle::Done;
    else if (system == BarButtonSystemItem::Cancel)
        item->m_title = "Cancel";
    return item;
}

// Does nothing for a disabled item or one without an action.
void BarButtonItem::perform()
{
    if (m_enabled && m_action) {
        auto action = m_action; // the action may replace itself
        action(*this);
    }
}

} // namespace ui
