#include "frame/base/ZAVOTitleView.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "platform/foundation/DeviceProfile.h"

#include <gtest/gtest.h>

namespace {

class ZAVOTitleViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(ZAVOTitleViewTest, ALongTitleWrapsAtTheBoundWidth)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    bar->setTitle("一个非常非常非常非常非常非常长的标题文字");
    EXPECT_LE(bar->titleFrame().width(), 320 - 45 - 52);
    EXPECT_GT(bar->titleFrame().height(), bar->titleLabel()->font().lineHeight());
    EXPECT_EQ(bar->titleLabel()->numberOfLines(), 1);
}

TEST_F(ZAVOTitleViewTest, TheRightButtonIsMadeOnFirstRead)
{
    auto bar = ui::View::make<ZAVOTitleView>(ui::Rect { 0, 20, 320, 44 });
    size_t before = bar->subviews().size();
    EXPECT_FALSE(bar->hasRightButton());
    auto& right = bar->rightButton();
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
    EXPECT_EQ(at(bar->backGroundImgView().get()) + 1, at(bar->leftButton().get()));
    EXPECT_DOUBLE_EQ(bar->backGroundImgView()->alpha(), 0.5);
    bar->transBackGroundToDefaultColorWithAlpha(1);
    EXPECT_DOUBLE_EQ(bar->backGroundImgView()->alpha(), 1);
    EXPECT_EQ(std::count(subviews.begin(), subviews.end(), bar->backGroundImgView()), 1);
}

} // namespace
