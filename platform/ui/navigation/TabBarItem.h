#pragma once
// ui::TabBarItem: one item of a tab bar, as the platform's tab bar item:
// title, image and selected image, a badge text, enabled, tag and the title
// colours per state. The bar makes a view for each item it shows; view() is
// that view, or null while the item is on no bar.
#include "platform/ui/core/Color.h"

#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

class Image;
class View;

class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, std::shared_ptr<Image> image, std::shared_ptr<Image> selectedImage = {});

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);
    // Falls back to image() when no selected image is set.
    const std::shared_ptr<Image>& selectedImage() const { return m_selectedImage ? m_selectedImage : m_image; }
    void setSelectedImage(std::shared_ptr<Image> image);
    // No value: no badge.
    const std::optional<std::string>& badgeValue() const { return m_badge; }
    void setBadgeValue(std::optional<std::string> badge);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }

    // Title colours for the normal and the selected state; unset colours
    // fall back to the bar's.
    const std::optional<Color>& titleColor() const { return m_titleColor; }
    void setTitleColor(const Color& color) { m_titleColor = color; changed(); }
    const std::optional<Color>& selectedTitleColor() const { return m_selectedTitleColor; }
    void setSelectedTitleColor(const Color& color) { m_selectedTitleColor = color; changed(); }

    // The view that shows the item on its bar; null while on no bar.
    View* view() const { return m_view.lock().get(); }
    void setView(const std::shared_ptr<View>& view) { m_view = view; }
    // The bar showing the item hears of every change of its look.
    void setChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

private:
    void changed();

    std::string m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<Image> m_selectedImage;
    std::optional<std::string> m_badge;
    bool m_enabled = true;
    int64_t m_tag = 0;
    std::optional<Color> m_titleColor;
    std::optional<Color> m_selectedTitleColor;
    std::weak_ptr<View> m_view;
    std::function<void()> m_onChange;
};

} // namespace ui
