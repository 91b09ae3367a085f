/*
 * Finds where a view sits on screen by climbing its superviews, and makes views either directly or
 * through builders registered by class name. The position functions share one walk and differ in
 * what each step adds. A builder has to be registered before its name is looked up.
 */
#include "frame/viewadditions/UIViewZAVOAddition.h"

#include "frame/viewadditions/ZAVOColor.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/lists/ScrollView.h"

#include <map>

namespace UIViewZAVOAddition {

namespace {
std::map<std::string, XibBuilder>& xibBuilders()
{
    // Built on first use, so registration works even from another file's static initialiser.
    static std::map<std::string, XibBuilder> builders;
    return builders;
}

template<typename Step>
double walk(const ui::View& view, Step step)
{
    double sum = 0;
    // The starting view and the root both count, so a view without a superview gives just its own
    // value.
    for (const ui::View* v = &view; v; v = v->superview())
        sum += step(*v);
    return sum;
}
} // namespace

double ttScreenX(const ui::View& view)
{
    return walk(view, [](const ui::View& v) { return v.left(); });
}

double ttScreenY(const ui::View& view)
{
    return walk(view, [](const ui::View& v) { return v.top(); });
}

double screenViewX(const ui::View& view)
{
    return walk(view, [](const ui::View& v) {
        double x = v.left();
        // Positions inside a scroll view are in content coordinates: a cell at 200 scrolled by 100
        // shows 100 below the scroll view's top.
        if (auto* scroll = dynamic_cast<const ui::ScrollView*>(&v))
            x -= scroll->contentOffset().x;
        return x;
    });
}

double screenViewY(const ui::View& view)
{
    return walk(view, [](const ui::View& v) {
        double y = v.top();
        if (auto* scroll = dynamic_cast<const ui::ScrollView*>(&v))
            y -= scroll->contentOffset().y;
        return y;
    });
}

ui::Rect screenFrame(const ui::View& view) { return { screenViewX(view), screenViewY(view), view.width(), view.height() }; }

std::shared_ptr<ui::Image> screenShotImage(ui::View& view) { return ui::snapshotView(view, ui::Screen::main().scale(), false); }

std::shared_ptr<ui::View> ZAVOTitleBehindViewWithStartY(double y)
{
    auto view = ui::View::make<ui::View>(ui::Rect { 0, y, ui::Screen::main().bounds().width(), 35 });
    view->setBackgroundColor(ZAVOColor::paleGrey());
    return view;
}

std::shared_ptr<ui::View> ZAVOLineView()
{
    auto view = ui::View::make<ui::View>(ui::Rect {});
    view->setHeight(0.5);
    view->setBackgroundColor(ZAVOColor::lightGrey());
    return view;
}

// Registering a name again replaces its earlier builder.
void registerViewFromXib(const std::string& className, XibBuilder builder) { xibBuilders()[className] = std::move(builder); }

std::shared_ptr<ui::View> viewFromXib(const std::string& className)
{
    auto it = xibBuilders().find(className);
    if (it == xibBuilders().end()) {
        platform::log::warn("viewFromXib: no interface for {}", className);
        return nullptr;
    }
    // The builder runs on each call, with nothing cached here. An empty list gives nullptr without
    // the warning.
    auto objects = it->second();
    return objects.empty() ? nullptr : objects.back();
}

} // namespace UIViewZAVOAddition
