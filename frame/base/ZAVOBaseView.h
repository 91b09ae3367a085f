#pragma once
// ZAVOBaseView: the base of the app's own views (blocks of screens, badges,
// pickers, the title bar, and through the base lists every list view). It
// adds a tap callback whose recogniser is installed when the callback is
// first set, the standard error callback that turns a failed service call
// into a HUD message, and a pair of theme colours.
//
// The platform's two initialisers map to the two constructors: the plain
// one (no arguments) sets the theme colours, the one with a frame does not.
#include "platform/foundation/Error.h"
#include "platform/ui/core/Color.h"
#include "platform/ui/core/View.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>

class ZAVOBaseView : public ui::View {
public:
    using ErrorBlock = std::function<void(const std::optional<platform::Error>& error)>;
    using Block = std::function<void()>;

    ZAVOBaseView();                          // `init`: with the theme colours
    explicit ZAVOBaseView(ui::Rect frame);   // `initWithFrame:`: without them
    ~ZAVOBaseView() override;

    // The standard error callback: the HUD shows the error's localized
    // description when it has one, else the HUD is dismissed. It holds no
    // reference to the view.
    ErrorBlock errorBlock() const { return standardErrorBlock(); }
    // The same callback for those that are not views (the base screen).
    static ErrorBlock standardErrorBlock();

    const Block& viewTapBlock() const { return m_viewTapBlock; }
    // Installs the tap recogniser on first use; later calls only replace the
    // callback (an empty callback keeps the recogniser).
    void setViewTapBlock(Block block);
    const Block& gotosubViewBlock() const { return m_gotosubViewBlock; }
    void setGotosubViewBlock(Block block) { m_gotosubViewBlock = std::move(block); }

    const std::optional<ui::Color>& dayColor() const { return m_dayColor; }
    const std::optional<ui::Color>& nightColor() const { return m_nightColor; }

    const std::shared_ptr<ui::TapGestureRecognizer>& gesture() const { return m_gesture; }
    void setGesture(std::shared_ptr<ui::TapGestureRecognizer> gesture) { m_gesture = std::move(gesture); }

    // The recogniser's action.
    void viewTap(ui::GestureRecognizer& recognizer);

    std::string className() const override { return "ZAVOBaseView"; }

private:
    Block m_viewTapBlock;
    Block m_gotosubViewBlock;
    std::optional<ui::Color> m_dayColor;
    std::optional<ui::Color> m_nightColor;
    std::shared_ptr<ui::TapGestureRecognizer> m_gesture;
};
