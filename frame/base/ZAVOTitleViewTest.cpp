/*
 * Builds title bars for a 320-point screen and checks their frames, title sizing, lazy right
 * button and background switching. The bar takes its width from the screen, so the fixture sets
 * that in the device profile before a bar is made and puts the profile back afterwards. Besides
 * comparing frames, the long-title test renders the label and scans its pixels, which shows
 * whether the cut text really fills the width it was given.
 */
#include "frame/base/ZAVOTitleView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/render/Renderer.h"
#include "testsupport/RowLayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ZAVOTitleViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved whole, because the profile is shared beyond this fixture and later tests would
        // otherwise see the changed width.
        saved = platform::DeviceProfile::current();
        platform::DeviceProfile::current().screenWidth = 320;
    }
    void TearDown() override { platform::DeviceProfile::current() = saved; }
    platform::DeviceProfile saved;
};

TEST_F(ZAVOTitleViewTest, BuiltForTheScreenWidth)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    EXPECT_EQ(bar->titleFrame(), (ui::Rect { 55, 10, 210, 20 }));
    EXPECT_EQ(bar->backGroundImgView()->frame(), (ui::Rect { 0, -20, 320, 64 }));
    EXPECT_EQ(bar->backGroundImgView()->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_EQ(bar->leftButton()->frame(), (ui::Rect { 0, 2, 45, 40 }));
    EXPECT_EQ(bar->titleLabel()->font().fontName(), "HiraginoSansGB-W6");
    EXPECT_EQ(bar->titleLabel()->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(bar->titleLabel()->lineBreakMode(), ui::LineBreakMode::ByTruncatingMiddle);
    EXPECT_FALSE(bar->clipsToBounds());
}

TEST_F(ZAVOTitleViewTest, AShortTitleIsSizedToItsTextAndCentred)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    bar->setTitle("问答");
    ui::Rect f = bar->titleFrame();
    ui::Size text = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*bar->titleLabel(), { 0, 0 });
    EXPECT_NEAR(f.width(), text.width, 1e-9);
    EXPECT_NEAR(f.midX(), 160, 1e-9);
    EXPECT_NEAR(f.minY(), (44 - f.height()) / 2, 1e-9);
    EXPECT_EQ(bar->title(), "问答");
}

// A title wider than the bar's room is one line cut in the middle, as wide
// as its room and centred: its letters reach both ends of the label, with
// no gap left after the cut.
TEST_F(ZAVOTitleViewTest, ALongTitleIsOneLineCutInTheMiddleThatFillsItsRoom)
{
    // The same sum as in setTitle, 223 points, so the two have to change together.
    const double room = 320 - 45 - 52;
    std::vector<std::string> titles = testsupport::longNames();
    titles.push_back("一个非常非常非常非常非常非常长的标题文字");
    titles.push_back("宝宝湿疹反复发作怎么办？妈妈们都是怎么护理的？");
    for (const auto& title : titles) {
        SCOPED_TRACE(title);
        auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
        // The default white would fail the darkness test below: 3 * 255 = 765 is not under 600.
        bar->setTitleColor(ui::Color::black());
        bar->setTitle(title + title);
        ui::Rect frame = bar->titleFrame();
        EXPECT_LE(frame.width(), room);
        // A cut can leave less than one character's room unused, hence the tolerance of one point
        // size.
        EXPECT_GT(frame.width(), room - bar->titleLabel()->font().pointSize());
        EXPECT_LT(frame.height(), 1.5 * bar->titleLabel()->font().lineHeight()) << "one line high";
        EXPECT_NEAR(frame.midX(), 160, 1e-9);
        EXPECT_NEAR(frame.midY(), 22, 1e-9);
        EXPECT_EQ(bar->titleLabel()->numberOfLines(), 1);

        // Where the drawn letters are, column by column of the label.
        auto image = render::Renderer::renderView(*bar->titleLabel(), 2);
        ASSERT_TRUE(image);
        int first = image->pixelWidth(), last = -1, widestGap = 0;
        for (int x = 0; x < image->pixelWidth(); ++x)
            for (int y = 0; y < image->pixelHeight(); ++y)
                if (const auto p = image->pixelAt(x, y); p.a > 64 && p.r + p.g + p.b < 600) {
                    // Empty columns between two inked ones: after a hit at 10, one at 14 gives 14
                    // - 10 - 1 = 3.
                    if (last >= 0)
                        widestGap = std::max(widestGap, x - last - 1);
                    first = std::min(first, x);
                    last = x;
                    break;
                }
        ASSERT_GE(last, 0) << "the title draws";
        const double font = bar->titleLabel()->font().pointSize();
        // A full-width mark draws in the left of its room.
        EXPECT_LT(first / 2.0, font * 0.75) << "no gap before the title";
        // Pixels are halved because the label is rendered at scale 2; last + 1 is the right edge
        // of the last inked column.
        EXPECT_GT((last + 1) / 2.0, frame.width() - font * 0.75) << "no gap after the title";
        // (Colour pictures have light parts that would read as gaps.)
        const bool colourPictures = title.find("\xF0\x9F") != std::string::npos;
        // The bytes F0 9F open the UTF-8 form of U+1F000 to U+1FFFF, a range that holds emoji.
        if (!colourPictures) {
            EXPECT_LT(widestGap / 2.0, font / 2) << "no gap inside the title wider than a space, after its cut";
        }
    }
}

TEST_F(ZAVOTitleViewTest, TheRightButtonIsMadeOnFirstRead)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    size_t before = bar->subviews().size();
    EXPECT_FALSE(bar->hasRightButton());
    auto& right = bar->rightButton();
    // 320 - 65 = 255, which leaves 5 points to the right of the 60-point button.
    EXPECT_EQ(right->frame(), (ui::Rect { 255, 0, 60, 44 }));
    EXPECT_EQ(bar->rightButton(), right);
    EXPECT_EQ(bar->subviews().size(), before + 1);
}

TEST_F(ZAVOTitleViewTest, BackgroundGoesAndComesBackBelowTheLeftButton)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    bar->transBackgroundToClear();
    EXPECT_EQ(bar->backGroundImgView()->superview(), nullptr);
    EXPECT_TRUE(bar->backgroundColor().isClear());
    bar->transBackGroundToDefaultColorWithAlpha(0.5);
    auto& subviews = bar->subviews();
    auto at = [&](const ui::View* v) { return std::find_if(subviews.begin(), subviews.end(), [&](auto& s) { return s.get() == v; }) - subviews.begin(); };
    // Subviews draw back to front, so the index just before the button's means directly below it.
    EXPECT_EQ(at(bar->backGroundImgView().get()) + 1, at(bar->leftButton().get()));
    EXPECT_DOUBLE_EQ(bar->backGroundImgView()->alpha(), 0.5);
    // The image is attached by now, so this call must only change its alpha and not add it twice.
    bar->transBackGroundToDefaultColorWithAlpha(1);
    EXPECT_DOUBLE_EQ(bar->backGroundImgView()->alpha(), 1);
    EXPECT_EQ(std::count(subviews.begin(), subviews.end(), bar->backGroundImgView()), 1);
}

} // namespace
