/*
 * Puts a blurred background into a view and keeps its parts and settings as associated values on
 * that view. Below system version 8 the background is a translucent toolbar with an optional tint
 * layer; from 8 on it is a blur effect view with a vibrancy view nested inside. Both kinds share
 * one key for the background, and each setter stores its value first, then updates whichever
 * background exists.
 */
#include "frame/viewadditions/UIViewBlur.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/controls/VisualEffectView.h"

#include <string>

namespace UIViewBlur {

namespace {

// Takes the digits before the first dot, so "7.1.2" gives 7 and "10.3" gives 10. A version that
// cannot be parsed gives 0 and so selects the toolbar.
int majorVersion()
{
    const std::string& v = platform::DeviceProfile::current().systemVersion;
    try {
        return std::stoi(v.substr(0, v.find('.')));
    } catch (...) {
        return 0;
    }
}

// The cast needs the exact stored type and yields null otherwise, so a missing value and one of
// another type both read as nullopt. Views must therefore be stored as shared pointers to
// ui::View, not to their own class.
template<typename T>
std::optional<T> read(const ui::View& view, const char* key)
{
    if (const std::any* v = view.associatedValue(key))
        if (const T* t = std::any_cast<T>(v))
            return *t;
    return std::nullopt;
}

std::shared_ptr<ui::View> readView(const ui::View& view, const char* key)
{
    return read<std::shared_ptr<ui::View>>(view, key).value_or(nullptr);
}

std::shared_ptr<ui::Toolbar> toolbar(const ui::View& view)
{
    // The background key may hold either kind of view; the cast gives null when it is not a
    // toolbar.
    return std::dynamic_pointer_cast<ui::Toolbar>(readView(view, kBlurBackgroundKey));
}

std::shared_ptr<ui::VisualEffectView> effectView(const ui::View& view, const char* key)
{
    return std::dynamic_pointer_cast<ui::VisualEffectView>(readView(view, key));
}

void setBarStyle(ui::Toolbar& bar, int64_t style) { bar.setBarStyle(style == 2 ? ui::BarStyle::Black : ui::BarStyle::Default); }

} // namespace

void enableBlur(ui::View& view, bool enable)
{
    if (majorVersion() < 8) {
        auto bar = toolbar(view);
        if (!enable) {
            if (bar)
                bar->removeFromSuperview(); // kept for the next time
            return;
        }
        if (!bar) {
            bar = ui::View::make<ui::Toolbar>(view.bounds());
            view.setAssociatedValue(kBlurBackgroundKey, std::shared_ptr<ui::View>(bar));
        }
        // Set on every call, so enabling again also fits a reused toolbar to the view's current
        // size.
        bar->setFrame(view.bounds());
        bar->setClipsToBounds(true);
        bar->setTranslucent(true);
        bar->setUserInteractionEnabled(false);
        // Index 0 keeps the toolbar behind the view's other subviews.
        view.insertSubview(bar, 0);
        return;
    }
    if (!enable) {
        // Only the background is forgotten here. The vibrancy view stays stored, so the next
        // enabling rebuilds the blur and carries the vibrancy view's children over.
        if (auto blur = readView(view, kBlurBackgroundKey)) {
            blur->removeFromSuperview();
            view.setAssociatedValue(kBlurBackgroundKey, std::any());
        }
        return;
    }
    if (!readView(view, kBlurBackgroundKey) || !readView(view, kBlurVibrancyBackgroundKey))
        blurBuildBlurAndVibrancyViews(view);
}

// Builds a new pair of effect views from the stored style and tint, then moves the children of the
// previous vibrancy view into the new one.
void blurBuildBlurAndVibrancyViews(ui::View& view)
{
    int64_t style = blurStyle(view);
    auto effect = ui::VisualEffect::blur(style == 0 ? ui::BlurEffectStyle::ExtraLight
                                             : style == 1 ? ui::BlurEffectStyle::Light
                                                          : ui::BlurEffectStyle::Dark);
    auto blur = ui::View::make<ui::VisualEffectView>(effect, view.bounds());
    blur->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    view.addSubview(blur);
    view.setAssociatedValue(kBlurBackgroundKey, std::shared_ptr<ui::View>(blur));

    std::vector<std::shared_ptr<ui::View>> moving;
    // This copies the list of children, which keeps them alive and lets the loop below move them
    // without disturbing the list it walks. It must run before the vibrancy key is overwritten at
    // the end.
    if (auto old = effectView(view, kBlurVibrancyBackgroundKey))
        moving = old->contentView()->subviews();
    auto vibrancy = ui::View::make<ui::VisualEffectView>(ui::VisualEffect::vibrancy(effect), view.bounds());
    blur->contentView()->addSubview(vibrancy);
    blur->contentView()->setBackgroundColor(blurTintColor(view).withAlpha(blurTintColorIntensity(view)));
    for (auto& child : moving)
        vibrancy->contentView()->addSubview(child);
    view.setAssociatedValue(kBlurVibrancyBackgroundKey, std::shared_ptr<ui::View>(vibrancy));
}

int64_t blurStyle(const ui::View& view) { return read<int64_t>(view, kBlurStyleKey).value_or(0); }

void setBlurStyle(ui::View& view, int64_t style)
{
    view.setAssociatedValue(kBlurStyleKey, style);
    if (majorVersion() < 8) {
        if (auto bar = toolbar(view))
            setBarStyle(*bar, style);
        return;
    }
    if (auto blur = readView(view, kBlurBackgroundKey)) {
        // The effect is chosen when the views are built, so a new style needs a rebuild; the old
        // vibrancy view is still stored and hands over its children.
        blur->removeFromSuperview();
        blurBuildBlurAndVibrancyViews(view);
    }
}

ui::Color blurTintColor(ui::View& view)
{
    if (auto c = read<ui::Color>(view, kBlurTintColorKey))
        return *c;
    // The first read stores the default, which is why this getter takes a view it can change.
    view.setAssociatedValue(kBlurTintColorKey, ui::Color::clear());
    return ui::Color::clear();
}

void setBlurTintColor(ui::View& view, const ui::Color& color)
{
    view.setAssociatedValue(kBlurTintColorKey, color);
    double intensity = blurTintColorIntensity(view);
    if (majorVersion() < 8) {
        auto bar = toolbar(view);
        if (!bar)
            return;
        auto layer = readView(view, kBlurTintColorLayerKey);
        if (layer)
            layer->removeFromSuperview();
        else
            layer = ui::View::make();
        setBarStyle(*bar, blurStyle(view));
        layer->setFrame(bar->frame());
        // The toolbar's tint gets half the intensity, so the default 0.3 gives an alpha of 0.15;
        // the effect view below uses the full value.
        layer->setAlpha(intensity * 0.5);
        layer->setOpaque(false);
        layer->setBackgroundColor(color);
        layer->setUserInteractionEnabled(false);
        bar->insertSubview(layer, 1);
        view.setAssociatedValue(kBlurTintColorLayerKey, layer);
        return;
    }
    if (auto blur = effectView(view, kBlurBackgroundKey))
        blur->contentView()->setBackgroundColor(color.withAlpha(intensity));
}

double blurTintColorIntensity(const ui::View& view) { return read<double>(view, kBlurTintColorIntensityKey).value_or(0.3); }

void setBlurTintColorIntensity(ui::View& view, double intensity)
{
    view.setAssociatedValue(kBlurTintColorIntensityKey, intensity);
    if (majorVersion() < 8) {
        auto layer = readView(view, kBlurTintColorLayerKey);
        // The layer exists only once a tint colour has been set with a toolbar present; until then
        // the stored intensity waits for that call.
        if (toolbar(view) && layer)
            layer->setAlpha(intensity * 0.5);
    }
}

std::shared_ptr<ui::View> blurBackground(const ui::View& view) { return readView(view, kBlurBackgroundKey); }
std::shared_ptr<ui::View> blurVibrancyBackground(const ui::View& view) { return readView(view, kBlurVibrancyBackgroundKey); }

} // namespace UIViewBlur
