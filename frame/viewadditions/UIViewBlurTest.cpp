/*
 * Exercises the blur by switching it on and off on a plain 200 x 100 view and reading back the
 * views and attached values it leaves there. One test covers the defaults, one the pair of effect
 * views and one the toolbar used when the system version is below 8. Since the state hangs on the
 * view, each test works on a panel of its own. The order of calls matters inside a test: a style
 * change replaces the effect views, so pointers taken earlier go stale and are fetched again.
 */
#include "frame/viewadditions/UIViewBlur.h"

#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/controls/VisualEffectView.h"

#include <gtest/gtest.h>

using namespace UIViewBlur;

namespace {

class UIViewBlurTest : public ZAVOWidgetTestFixture {
protected:
    std::shared_ptr<ui::View> panel()
    {
        auto v = ui::View::make(ui::Rect { 0, 0, 200, 100 });
        window->addSubview(v);
        return v;
    }
    static ui::BlurEffectStyle styleOf(const ui::View& v)
    {
        // Looks the background up afresh on each call, so it follows a replaced view; it needs an
        // effect view to be in place, as the cast gives null for a toolbar.
        return std::dynamic_pointer_cast<ui::VisualEffectView>(blurBackground(v))->effect().style;
    }
};

TEST_F(UIViewBlurTest, DefaultsAreReadAndTheTintIsStoredOnFirstRead)
{
    auto v = panel();
    EXPECT_EQ(blurTintColorIntensity(*v), 0.3);
    EXPECT_EQ(blurStyle(*v), 0);
    // Has to come before the blurTintColor read, which stores the clear colour under this key.
    EXPECT_EQ(v->associatedValue(kBlurTintColorKey), nullptr);
    EXPECT_EQ(blurTintColor(*v), ui::Color::clear());
    EXPECT_NE(v->associatedValue(kBlurTintColorKey), nullptr);
}

TEST_F(UIViewBlurTest, FromEightAnEffectViewWhoseVibrancyContentSurvivesAStyleChange)
{
    auto v = panel();
    setBlurTintColor(*v, ui::Color::rgb(255, 107, 158));
    enableBlur(*v, true);
    auto blur = std::dynamic_pointer_cast<ui::VisualEffectView>(blurBackground(*v));
    auto vibrancy = std::dynamic_pointer_cast<ui::VisualEffectView>(blurVibrancyBackground(*v));
    ASSERT_TRUE(blur && vibrancy);
    EXPECT_EQ(blur->superview(), v.get());
    EXPECT_EQ(blur->frame(), v->bounds());
    EXPECT_EQ(vibrancy->superview(), blur->contentView().get());
    EXPECT_EQ(vibrancy->effect().kind, ui::VisualEffect::Kind::Vibrancy);
    EXPECT_EQ(blur->contentView()->backgroundColor(), ui::Color::rgb(255, 107, 158, 0.3));
    EXPECT_EQ(styleOf(*v), ui::BlurEffectStyle::ExtraLight);

    auto text = ui::View::make(ui::Rect { 10, 10, 50, 20 });
    vibrancy->contentView()->addSubview(text);
    setBlurStyle(*v, 1);
    EXPECT_EQ(styleOf(*v), ui::BlurEffectStyle::Light);
    // 7 stands for any value other than 0 and 1, which all give dark.
    setBlurStyle(*v, 7);
    EXPECT_EQ(styleOf(*v), ui::BlurEffectStyle::Dark);
    EXPECT_EQ(blur->superview(), nullptr); // replaced
    EXPECT_GT(inkedPixels(*v), 10000);      // a dark blur
    auto now = std::dynamic_pointer_cast<ui::VisualEffectView>(blurVibrancyBackground(*v));
    ASSERT_EQ(now->contentView()->subviews().size(), 1u);
    // The same object, not a copy: the content was carried over to the new vibrancy view.
    EXPECT_EQ(now->contentView()->subviews()[0], text);
    size_t children = v->subviews().size();
    enableBlur(*v, true); // already there: nothing new
    EXPECT_EQ(v->subviews().size(), children);

    // The intensity shows at the next tint.
    setBlurTintColorIntensity(*v, 0.8);
    // `blur` was detached by the style changes, so the tint is checked on the view now in place.
    auto current = std::dynamic_pointer_cast<ui::VisualEffectView>(blurBackground(*v));
    EXPECT_EQ(current->contentView()->backgroundColor().a, 0.3);
    setBlurTintColor(*v, ui::Color::black());
    EXPECT_EQ(current->contentView()->backgroundColor(), ui::Color::black().withAlpha(0.8));

    enableBlur(*v, false);
    EXPECT_EQ(blurBackground(*v), nullptr);
    EXPECT_EQ(current->superview(), nullptr);
}

TEST_F(UIViewBlurTest, BelowEightAToolbarUnderTheContentReusedAndTinted)
{
    platform::DeviceProfile::current().systemVersion = "7.0";
    auto v = panel();
    auto content = ui::View::make(ui::Rect { 0, 0, 20, 20 });
    // Added before the blur, so the front position below proves the toolbar was put beneath
    // existing content.
    v->addSubview(content);
    enableBlur(*v, true);
    auto bar = std::dynamic_pointer_cast<ui::Toolbar>(blurBackground(*v));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(v->subviews().front(), bar); // under everything
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_TRUE(bar->clipsToBounds());
    enableBlur(*v, false);
    EXPECT_EQ(bar->superview(), nullptr);
    enableBlur(*v, true);
    EXPECT_EQ(blurBackground(*v), bar); // the same toolbar again

    setBlurStyle(*v, 1);
    EXPECT_EQ(bar->barStyle(), ui::BarStyle::Default);
    setBlurStyle(*v, 2);
    EXPECT_EQ(bar->barStyle(), ui::BarStyle::Black);
    setBlurTintColor(*v, ui::Color::red());
    // Takes the second subview, or the only one when there is just one. On an empty bar size() - 1
    // wraps round, the index becomes 1 and at() throws.
    auto layer = bar->subviews().at(std::min<size_t>(1, bar->subviews().size() - 1));
    EXPECT_EQ(layer->backgroundColor(), ui::Color::red());
    // The layer's alpha is half the intensity: 0.3 / 2 = 0.15, and 0.6 / 2 = 0.3 below, where a
    // new intensity shows at once without another tint.
    EXPECT_NEAR(layer->alpha(), 0.15, 1e-12);
    setBlurTintColorIntensity(*v, 0.6);
    EXPECT_NEAR(layer->alpha(), 0.3, 1e-12);
    EXPECT_EQ(blurVibrancyBackground(*v), nullptr);
}

} // namespace
