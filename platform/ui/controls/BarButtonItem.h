#pragma once
// ui::BarButtonItem: an item of a toolbar, as the platform's bar button
// item: a title, an image, a custom view, or a flexible or fixed space; an
// action runs when the item's button is tapped.
#include "platform/ui/core/View.h"
#include "platform/ui/images/Image.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>

namespace ui {

enum class BarButtonSystemItem { FlexibleSpace, FixedSpace, Done, Cancel };
enum class BarButtonItemStyle { Plain, Bordered, Done };

class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action = {});

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image) { m_image = std::move(image); }
    const std::shared_ptr<View>& customView() const { return m_customView; }
    BarButtonItemStyle style() const { return m_style; }
    bool isFlexibleSpace() const { return m_system && *m_system == BarButtonSystemItem::FlexibleSpace; }
    bool isFixedSpace() const { return m_system && *m_system == BarButtonSystemItem::FixedSpace; }
    double width() const { return m_width; } // fixed spaces and items of a set width
    void setWidth(double width) { m_width = width; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int64_t tag() const { return m_tag; }
    void setTag(int64_t tag) { m_tag = tag; }
    const Color* tintColor() const { return m_hasTint ? &m_tint : nullptr; }
    void setTintColor(const Color& c) { m_tint = c, m_hasTint = true; }

    void setAction(Action action) { m_action = std::move(action); }
    // Runs the action (the toolbar's button calls it).
    void perform();

private:
    BarButtonItem() = default;
    std::string m_title;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<View> m_customView;
    std::optional<BarButtonSystemItem> m_system;
    BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
    double m_width = 0;
    bool m_enabled = true;
    int64_t m_tag = 0;
    Color m_tint;
    bool m_hasTint = false;
    Action m_action;
};

} // namespace ui
