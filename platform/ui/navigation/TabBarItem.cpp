/*
 * Holds the look of one tab bar item and calls the change handler when a setter alters it. Equal
 * titles, badges and enabled states are skipped.
 */
#include "platform/ui/navigation/TabBarItem.h"

#include "platform/ui/core/View.h"

namespace ui {

TabBarItem::TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage)
    : m_title(std::move(title))
    , m_image(std::move(image))
    , m_selectedImage(std::move(selectedImage))
{
}

void TabBarItem::setTitle(const std::string& title)
{
    if (title == m_title)
        return;
    m_title = title;
    changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    // Images are not compared, so setting the same one again still notifies.
    m_image = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image)
{
    m_selectedImage = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> badge)
{
    if (badge == m_badge)
        return;
    m_badge = std::move(badge);
    changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed();
}

void TabBarItem::changed()
{
    // Calling an empty std::function throws, and an item may have no handler.
    if (m_onChange)
        m_onChange();
}

} // namespace ui
