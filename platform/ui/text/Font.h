#pragma once
// ui::Font: a typeface at a point size, as the platform's font object.
//
// The app asks for fonts by name ("HiraginoSansGB-W3", "HiraginoSansGB-W6")
// or for the system font; all of them resolve to Noto Sans CJK SC (Regular
// or Bold) through Pango and fontconfig, falling back for other scripts
// (Thai, Lao, Arabic, Hebrew, Devanagari, ...) to the Noto face of the
// script and for emoji to the colour emoji face, so every text a user
// types draws as itself. A font keeps the name it was asked
// for, so code that branches on the font's name sees the app's names.
// Fonts are small values; copy them freely.
#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace ui {

class Font {
public:
    Font(); // the system font at 17 points
    static Font fontWithName(const std::string& name, double size);
    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);

    const std::string& fontName() const { return m_name; }
    const std::string& familyName() const { return m_family; }
    double pointSize() const { return m_size; }
    bool isBold() const { return m_bold; }
    Font fontWithSize(double size) const;

    // Metrics in points, measured by the same Pango path that lays out text.
    double ascender() const;
    double descender() const; // positive, below the baseline
    double leading() const;   // the face's line gap (zero for the CJK faces)
    double lineHeight() const; // ascender + descender + leading

    // A Pango description owned by the font (valid while the font lives).
    PangoFontDescription* pangoDescription() const;

    bool operator==(const Font& o) const { return m_name == o.m_name && m_size == o.m_size; }

private:
    Font(std::string name, std::string family, bool bold, double size);
    std::string m_name;
    std::string m_family;
    bool m_bold = false;
    double m_size = 17;
    std::shared_ptr<PangoFontDescription> m_description;
};

} // namespace ui
