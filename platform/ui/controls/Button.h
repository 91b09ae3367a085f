#pragma once
// ui::Button: a control with a title, an image and a background image per
// state, as the platform's button. Values are looked up for the current
// state and fall back to the normal state's. The image sits left of the
// title; both are centred in the content rectangle (bounds minus the content
// insets) unless the content alignment says otherwise, and each is moved by
// its own insets.
//
// A system-type button tints its title with the tint colour and dims it
// while highlighted; a custom button draws exactly what it is given.
#include "platform/ui/controls/Control.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/AttributedString.h"
#include "platform/ui/text/Label.h"

#include <map>
#include <optional>

namespace ui {

enum class ButtonType { Custom, System, ContactAdd, InfoLight };

class Button : public Control {
public:
    explicit Button(Rect frame = {}, ButtonType type = ButtonType::Custom);
    ~Button() override;
    static std::shared_ptr<Button> buttonWithType(ButtonType type);

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    void setAttributedTitle(const AttributedString& title, ControlState state = ControlState::Normal);
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
    void setImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);
    void setBackgroundImage(std::shared_ptr<Image> image, ControlState state = ControlState::Normal);

    // The value set for exactly `state` (no fallback).
    std::optional<std::string> titleForState(ControlState state) const;
    std::optional<Color> titleColorForState(ControlState state) const;
    std::shared_ptr<Image> imageForState(ControlState state) const;
    std::shared_ptr<Image> backgroundImageForState(ControlState state) const;

    // The values in force for the current state.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    std::shared_ptr<Image> currentImage() const;
    std::shared_ptr<Image> currentBackgroundImage() const;

    // The subviews that show the title and the image (made at creation;
    // style the label's font here).
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    const EdgeInsets& contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(const EdgeInsets& i);
    const EdgeInsets& titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets& i);
    const EdgeInsets& imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets& i);

    bool adjustsImageWhenHighlighted() const { return m_adjustsWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool v) { m_adjustsWhenHighlighted = v; }
    bool adjustsImageWhenDisabled() const { return m_adjustsWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool v) { m_adjustsWhenDisabled = v; }

    Rect contentRectForBounds(const Rect& bounds) const;
    Rect titleRectForContentRect(const Rect& content) const;
    Rect imageRectForContentRect(const Rect& content) const;

    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override { return sizeThatFits({ 0, 0 }); }
    std::string className() const override { return "Button"; }

protected:
    void layoutSubviews() override;
    void drawRect(Canvas& canvas, const Rect& rect) override;
    std::optional<Rect> drawnArea(const Rect& bounds) const override;
    void stateDidChange() override;

private:
    template<typename T>
    static const T* lookup(const std::map<unsigned, T>& values, ControlState state);
    void refresh();
    Size titleSize() const;
    Size imageSize() const;

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, AttributedString> m_attributedTitles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, std::shared_ptr<Image>> m_images;
    std::map<unsigned, std::shared_ptr<Image>> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
    EdgeInsets m_contentInsets;
    EdgeInsets m_titleInsets;
    EdgeInsets m_imageInsets;
    bool m_adjustsWhenHighlighted = true;
    bool m_adjustsWhenDisabled = true;
};

} // namespace ui
