#pragma once
// ui::AppearanceTint: an app-wide tint for one kind of view (the caret of
// text fields, of text views), set once at start-up as the platform's
// appearance settings are. A tint set on the view or an ancestor wins over
// it; the system default tint counts as not set.
#include "platform/ui/core/Color.h"

#include <optional>

namespace ui {

class AppearanceTint {
public:
    void set(const Color& color) { m_color = color; }
    const Color* get() const { return m_color ? &*m_color : nullptr; }
    // The colour to use for a view whose own (inherited) tint is `own`.
    Color resolve(const Color& own) const
    {
        static const Color systemTint = Color::rgb(0, 122, 255);
        if (m_color && own == systemTint)
            return *m_color;
        return own;
    }

private:
    std::optional<Color> m_color;
};

} // namespace ui
