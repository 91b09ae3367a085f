#pragma once
// ui::Pasteboard: the general pasteboard, as the platform's. It holds one
// plain text for the run; copying puts text on it and pasting reads it.
//
// Differences from the platform: it is the app's own and not shared with
// other programs of the desktop.
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
public:
    static Pasteboard& general();

    const std::optional<std::string>& string() const { return m_string; }
    void setString(std::string text) { m_string = std::move(text); ++m_changeCount; }
    // Grows with every change (as the platform's change count).
    long changeCount() const { return m_changeCount; }
    // Empties it (tests).
    void reset()
    {
        m_string.reset();
        m_changeCount = 0;
    }

private:
    Pasteboard() = default;
    std::optional<std::string> m_string;
    long m_changeCount = 0;
};

} // namespace ui
