#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/SurfaceBytesTestSupport.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"

#include <functional>

#include <cairo.h>
#include <gtest/gtest.h>

namespace ui {
namespace {

using Pixel = Image::Pixel;

// Checks a pixel (in points, sampled at the pixel under the point's centre)
// against an expected colour within a tolerance.
void expectPixel(const Image& image, double x, double y, Pixel want, int tolerance = 3)
{
    auto p = image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    EXPECT_NEAR(p.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.b, want.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(p.a, want.a, tolerance) << "at " << x << "," << y;
}

const Pixel kWhite { 255, 255, 255, 255 };
const Pixel kRed { 255, 0, 0, 255 };
const Pixel kBlue { 0, 0, 255, 255 };
const Pixel kNone { 0, 0, 0, 0 };

std::shared_ptr<View> box(Rect frame, const Color& color)
{
    auto v = View::make<View>(frame);
    v->setBackgroundColor(color);
    return v;
}

TEST(ViewDrawingTest, ASmallTreeDrawsWhereAndHowItShould)
{
    auto root = box({ 0, 0, 100, 100 }, Color::whiteColor());
    // A rounded red card that clips its blue child.
    auto card = box({ 10, 10, 40, 40 }, Color::red());
    card->setCornerRadius(10);
    card->setClipsToBounds(true);
    card->addSubview(box({ 30, 30, 40, 40 }, Color::blue()));
    root->addSubview(card);
    // A half-transparent blue square and a hidden one.
    auto faint = box({ 60, 10, 30, 30 }, Color::blue());
    faint->setAlpha(0.5);
    root->addSubview(faint);
    auto hidden = box({ 60, 60, 30, 30 }, Color::red());
    hidden->setHidden(true);
    root->addSubview(hidden);
    // A bordered view: border above its subviews.
    auto bordered = box({ 10, 60, 30, 30 }, Color::whiteColor());
    bordered->setBorderWidth(2);
    bordered->setBorderColor(Color::blue());
    bordered->addSubview(box({ 0, 0, 30, 30 }, Color::red()));
    root->addSubview(bordered);

    auto shot = snapshotView(*root, 2);
    ASSERT_EQ(shot->pixelWidth(), 200);
    expectPixel(*shot, 5, 5, kWhite);
    expectPixel(*shot, 20, 20, kRed);
    expectPixel(*shot, 11, 11, kWhite); // outside the rounded corner
    expectPixel(*shot, 45, 45, kBlue);
    expectPixel(*shot, 60, 60, kWhite); // the card clips its child
    expectPixel(*shot, 75, 25, { 127, 127, 255, 255 }, 4);
    expectPixel(*shot, 75, 75, kWhite); // hidden views are not drawn
    expectPixel(*shot, 10.5, 75, kBlue);
    expectPixel(*shot, 25, 75, kRed);
}

TEST(ViewDrawingTest, TransformsScaleAboutTheCentre)
{
    auto root = box({ 0, 0, 100, 100 }, Color::whiteColor());
    auto square = box({ 40, 40, 20, 20 }, Color::red());
    square->setTransform(AffineTransform::scale(2, 2));
    root->addSubview(square);
    EXPECT_EQ(square->frame(), (Rect { 30, 30, 40, 40 }));
    auto shot = snapshotView(*root, 1);
    expectPixel(*shot, 32, 32, kRed);
    expectPixel(*shot, 68, 68, kRed);
    expectPixel(*shot, 28, 50, kWhite);
}

TEST(ViewDrawingTest, BoundsOriginScrollsTheContent)
{
    auto root = box({ 0, 0, 50, 50 }, Color::whiteColor());
    auto viewport = View::make<View>(Rect { 0, 0, 50, 50 });
    viewport->setClipsToBounds(true);
    viewport->addSubview(box({ 0, 60, 50, 10 }, Color::red()));
    root->addSubview(viewport);
    viewport->setBounds({ 0, 50, 50, 50 });
    auto shot = snapshotView(*root, 1);
    expectPixel(*shot, 25, 15, kRed);
    expectPixel(*shot, 25, 5, kWhite);
}

TEST(ViewDrawingTest, PatternBackgroundsTileAndImagesFollowTheContentMode)
{
    // A 2 x 2 point tile: red top-left quarter on clear.
    auto tile = std::make_shared<Image>(4, 4, 2);
    {
        Canvas c(cairo_create(tile->surface()), 1);
        c.fillRect({ 0, 0, 2, 2 }, Color::red());
        cairo_destroy(c.cairo());
    }
    auto root = box({ 0, 0, 40, 40 }, Color::whiteColor());
    auto patterned = View::make<View>(Rect { 0, 0, 20, 20 });
    patterned->setBackgroundColor(Color::withPatternImage(tile));
    root->addSubview(patterned);

    auto imageView = View::make<ImageView>(Rect { 20, 0, 20, 40 });
    imageView->setImage(Image::imageWithColor(0, 0, 1, 1, { 10, 10 }, 2));
    imageView->setContentMode(ContentMode::ScaleAspectFit); // a 20 x 20 square centred
    root->addSubview(imageView);

    auto shot = snapshotView(*root, 2);
    expectPixel(*shot, 0.5, 0.5, kRed);
    expectPixel(*shot, 1.5, 1.5, kWhite);
    expectPixel(*shot, 2.5, 2.5, kRed);
    expectPixel(*shot, 30, 20, kBlue);
    expectPixel(*shot, 30, 5, kWhite);
    expectPixel(*shot, 30, 35, kWhite);
}

TEST(ViewDrawingTest, ASnapshotIsTransparentWhereNothingDraws)
{
    auto v = box({ 0, 0, 10, 10 }, Color::clear());
    v->addSubview(box({ 0, 0, 5, 10 }, Color::red()));
    auto shot = snapshotView(*v, 1);
    expectPixel(*shot, 2, 5, kRed);
    expectPixel(*shot, 7, 5, kNone);
}

// Text leaves the context's current point where its run ended; a ring
// drawn after it must not join that point to its start with a line.
TEST(ViewDrawingTest, ARingStartsAPathOfItsOwn)
{
    auto image = std::make_shared<Image>(100, 100, 1);
    cairo_t* cr = cairo_create(image->surface());
    {
        Canvas c(cr, 1);
        c.fillRect({ 0, 0, 100, 100 }, Color::whiteColor());
        cairo_move_to(cr, 5, 5); // what a text run leaves
        c.strokeEllipse({ 60, 10, 30, 30 }, Color::blue(), 2);
    }
    cairo_destroy(cr);
    cairo_surface_flush(image->surface());
    expectPixel(*image, 61, 25, kBlue, 60);
    // The arc starts at its rightmost point, (89, 25): the way there is empty.
    for (double x : { 20.0, 35.0, 50.0, 70.0 })
        expectPixel(*image, x, 5 + (x - 5) * 20 / 84, kWhite);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// Draws `root` as the renderer does, onto white, at 2 pixels a point; with
// `leaveOut` off every background is painted. Drawn twice so that views
// have shown whether they draw anything of their own.
std::shared_ptr<Image> drawTree(View& root, bool leaveOut)
{
    auto image = std::make_shared<Image>(int(root.bounds().width() * 2), int(root.bounds().height() * 2), 2);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_t* cr = cairo_create(image->surface());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, 2, 2);
        {
            Canvas canvas(cr, 2);
            canvas.setLeavesOutUnchangedFills(leaveOut);
            root.layoutIfNeeded();
            root.draw(canvas);
        }
        cairo_destroy(cr);
        cairo_surface_flush(image->surface());
    }
    return image;
}


const Color kGrey = Color::rgb(244, 244, 244);

// Backgrounds left out because they would change nothing: each tree draws
// the same pixels as with every background painted. The trees are where a
// left-out fill would show: edges between pixels, a mark drawn in between,
// text whose marks reach far past its line, translucent and rounded views.
TEST(ViewDrawingTest, LeftOutBackgroundsLeaveThePictureAsPaintedInFull)
{
    struct Tree {
        const char* name;
        std::function<std::shared_ptr<View>()> make;
    };
    auto screen = [] { return box({ 0, 0, 120, 160 }, kGrey); };
    const Tree trees[] = {
        { "same grey nested on whole pixels",
            [&] {
                auto s = screen();
                auto list = box({ 0, 20, 120, 140 }, kGrey);
                list->addSubview(box({ 0, 0, 120, 50 }, kGrey));
                s->addSubview(list);
                return s;
            } },
        { "same grey moved by half a pixel",
            [&] {
                auto s = screen();
                s->addSubview(box({ 10.25, 20.25, 50, 50 }, Color::red()));
                s->addSubview(box({ 0.25, 0.25, 119.5, 159.5 }, kGrey));
                return s;
            } },
        { "a mark drawn between two fills",
            [&] {
                auto s = screen();
                s->addSubview(box({ 40, 40, 10, 10 }, Color::red()));
                s->addSubview(box({ 0, 30, 120, 40 }, kGrey));
                return s;
            } },
        { "the same grey written two ways",
            [&] {
                auto s = screen();
                s->addSubview(box({ 40, 40, 10, 10 }, Color::red()));
                s->addSubview(box({ 0, 60, 120, 40 }, Color(0.957, 0.957, 0.957)));
                return s;
            } },
        { "text with stacked marks above the next view",
            [&] {
                auto s = screen();
                auto label = View::make<Label>(Rect { 10, 60, 100, 16 });
                label->setFont(Font::systemFontOfSize(14));
                label->setText("Z\u0351\u0352\u0357\u035b\u0363\u0364\u0365\u0366a\u0316\u0317\u0318\u0319\u031c\u031d\u031e\u031fl\u0300\u0301\u0302go");
                s->addSubview(label);
                s->addSubview(box({ 0, 77, 120, 20 }, kGrey));
                s->addSubview(box({ 0, 30, 120, 29 }, kGrey));
                return s;
            } },
        { "a translucent view between",
            [&] {
                auto s = screen();
                auto faint = box({ 20, 20, 40, 40 }, Color::blue());
                faint->setAlpha(0.5);
                faint->addSubview(box({ 0, 0, 40, 40 }, kGrey));
                s->addSubview(faint);
                s->addSubview(box({ 0, 50, 120, 40 }, kGrey));
                return s;
            } },
        { "a faded title above a list of the screen's grey",
            [&] {
                auto s = screen();
                auto title = View::make<Label>(Rect { 10, 5, 60, 20 });
                title->setText("问答");
                title->setAlpha(0.7);
                s->addSubview(title);
                auto faint = box({ 80, 5, 30, 20 }, Color::blue());
                faint->setAlpha(0.5);
                s->addSubview(faint);
                s->addSubview(box({ 0, 30, 120, 60 }, kGrey));
                s->addSubview(box({ 60, 10, 30, 10 }, kGrey));
                return s;
            } },
        { "a rounded card clipping a view of the screen's grey",
            [&] {
                auto s = screen();
                auto card = box({ 10, 10, 100, 100 }, Color::whiteColor());
                card->setCornerRadius(12);
                card->setClipsToBounds(true);
                card->addSubview(box({ 0, 0, 100, 100 }, kGrey));
                s->addSubview(card);
                return s;
            } },
        { "a window under an opaque screen, and one between pixels",
            [&] {
                auto window = box({ 0, 0, 120, 160 }, Color::whiteColor());
                auto holder = View::make<View>(Rect { 0, 0, 120, 160 });
                holder->addSubview(box({ 0, 0, 120, 160 }, kGrey));
                window->addSubview(holder);
                auto inner = box({ 10, 10.25, 50, 50 }, Color::red());
                inner->addSubview(box({ 0, 0, 50, 50 }, Color::blue()));
                window->addSubview(inner);
                return window;
            } },
        { "a turned view and a bordered one",
            [&] {
                auto s = screen();
                auto turned = box({ 30, 30, 40, 40 }, kGrey);
                turned->setTransform(AffineTransform::rotation(0.3));
                turned->addSubview(box({ 0, 0, 40, 40 }, Color::red()));
                s->addSubview(turned);
                auto bordered = box({ 0, 100, 120, 40 }, kGrey);
                bordered->setBorderWidth(3);
                bordered->setBorderColor(Color::blue());
                s->addSubview(bordered);
                s->addSubview(box({ 0, 90, 120, 60 }, kGrey));
                return s;
            } },
        { "rows of many marks, each row's grey over the last",
            [&] {
                auto s = screen();
                for (int row = 0; row < 4; ++row) {
                    auto r = box({ 0, 10.0 + row * 36, 120, 36 }, kGrey);
                    for (int i = 0; i < 12; ++i)
                        r->addSubview(box({ 4.0 + i * 9, 3.0 + (i % 3) * 10, 6, 6 }, i % 2 ? Color::red() : Color::blue()));
                    s->addSubview(r);
                }
                s->addSubview(box({ 0, 40, 120, 30 }, kGrey));
                return s;
            } },
        { "a page taller than the screen under a list that covers what shows",
            [&] {
                auto s = box({ 0, 0, 120, 160 }, Color::whiteColor());
                auto page = box({ 0, 0, 120, 400 }, Color::red());
                page->addSubview(box({ 0, 0, 120, 300 }, kGrey));
                s->addSubview(page);
                auto half = box({ 0, 100, 120, 300 }, Color::blue());
                half->addSubview(box({ 0, 0, 120, 40 }, kGrey));
                s->addSubview(half);
                return s;
            } },
        { "lists across the screen below and above a header, edges between pixels",
            [&] {
                auto s = box({ 0, 0, 120, 160 }, Color::blue());
                auto page = box({ 0, 0, 120, 160 }, kGrey);
                page->addSubview(box({ 10, 0, 100, 30 }, Color::red()));
                page->addSubview(box({ 0, 30.25, 120, 60 }, Color::whiteColor()));
                page->addSubview(box({ 0, 130.75, 120, 40 }, Color::whiteColor()));
                auto faint = box({ 0, 90.25, 120, 20 }, Color::red());
                faint->setAlpha(0.5);
                page->addSubview(faint);
                auto rounded = box({ 0, 110.25, 120, 20.5 }, Color::whiteColor());
                rounded->setCornerRadius(6);
                page->addSubview(rounded);
                s->addSubview(page);
                return s;
            } },
        { "a header reaching under a list of the screen's grey",
            [&] {
                auto s = screen();
                auto header = box({ 0, 0, 120, 50.5 }, Color::red());
                header->addSubview(box({ 10, 40, 100, 10.5 }, Color::blue()));
                s->addSubview(header);
                s->addSubview(box({ 0, 30, 120, 130 }, kGrey));
                return s;
            } },
        { "rows of the screen's grey between pixels, marks inside and across their edges",
            [&] {
                auto s = screen();
                auto list = box({ 0, 10, 120, 150 }, kGrey);
                for (int row = 0; row < 4; ++row) {
                    auto r = box({ 0, 3.3 + row * 35.7, 120, 35.7 }, kGrey);
                    r->addSubview(box({ 10, 5, 20, 10 }, Color::red()));
                    r->addSubview(box({ 60, 30.1, 20, 10.3 }, Color::blue()));
                    list->addSubview(r);
                }
                s->addSubview(list);
                s->addSubview(box({ 0, 20.35, 120, 50 }, kGrey));
                return s;
            } },
        { "bands of one colour beside each other, then a row across them",
            [&] {
                auto s = box({ 0, 0, 120, 160 }, Color::whiteColor());
                s->addSubview(box({ 0, 0, 120, 30 }, kGrey));
                s->addSubview(box({ 0, 30, 120, 40 }, kGrey));
                s->addSubview(box({ 50, 25, 10, 10 }, Color::red()));
                s->addSubview(box({ 0, 60, 120, 100 }, kGrey));
                s->addSubview(box({ 0, 20, 120, 30.5 }, kGrey));
                return s;
            } },
        { "rich text, then the grey over part of it",
            [&] {
                auto s = screen();
                auto rich = View::make<RichLabel>(Rect { 10, 60.25, 100, 16 });
                rich->setFont(Font::systemFontOfSize(14));
                rich->setText("Z\u0351\u0352\u0357\u035b\u0363a\u0316\u0317\u0318l\u0300\u0301go 问答");
                s->addSubview(rich);
                s->addSubview(box({ 0, 77, 120, 20 }, kGrey));
                s->addSubview(box({ 0, 30, 120, 29.5 }, kGrey));
                return s;
            } },
        { "a picture, then the grey over part of it",
            [&] {
                auto s = screen();
                auto picture = View::make<ImageView>(Rect { 10.3, 10.3, 30, 30 });
                picture->setImage(Image::imageWithColor(1, 0, 0, 1, { 7, 7 }, 1));
                s->addSubview(picture);
                s->addSubview(box({ 0, 40.5, 120, 40 }, kGrey));
                s->addSubview(box({ 0, 41, 120, 40 }, kGrey));
                return s;
            } },
        { "a card cut by a clipping holder, one by a rounded holder, a hidden one",
            [&] {
                auto s = screen();
                auto holder = View::make<View>(Rect { 10, 10, 100, 30 });
                holder->setClipsToBounds(true);
                holder->addSubview(box({ 0, 0, 100, 80 }, Color::whiteColor()));
                s->addSubview(holder);
                auto rounded = View::make<View>(Rect { 10, 100, 100, 50 });
                rounded->setCornerRadius(20);
                rounded->setClipsToBounds(true);
                rounded->addSubview(box({ -10, -10, 120, 70 }, Color::red()));
                s->addSubview(rounded);
                auto hidden = box({ 10, 55, 100, 30 }, Color::blue());
                hidden->setHidden(true);
                s->addSubview(hidden);
                return s;
            } },
        { "cards on a scrolled list of the screen's grey, between pixels, some not painting all they cover",
            [&] {
                auto s = screen();
                auto list = box({ 0, 10, 120, 150 }, kGrey);
                list->setBounds({ 0, 7.3, 120, 150 });
                list->setClipsToBounds(true);
                auto card = [](Rect frame, const Color& colour) {
                    auto c = box(frame, colour);
                    c->setCornerRadius(6);
                    return c;
                };
                for (int row = 0; row < 6; ++row) {
                    auto cell = View::make<View>(Rect { 0, row * 40.3, 120, 40.3 });
                    auto c = card({ 5.25, 3.3, 109.5, 34.1 }, row == 3 ? Color::red() : Color::whiteColor());
                    auto label = View::make<Label>(Rect { 8, 8, 90, 16 });
                    label->setText("宝宝八个月了");
                    c->addSubview(label);
                    if (row == 0) {
                        cell->setClipsToBounds(true);
                        c->setFrame({ 5.25, 20.3, 109.5, 34.1 });
                    }
                    if (row == 1)
                        c->setAlpha(0.6);
                    if (row == 2)
                        c->setTransform(AffineTransform::rotation(0.05));
                    if (row == 3) {
                        auto holder = View::make<View>(Rect { 2, 1, 116, 38 });
                        holder->setCornerRadius(14);
                        holder->setClipsToBounds(true);
                        holder->addSubview(card({ -2, -1, 116, 38 }, Color::blue()));
                        c->addSubview(holder);
                    }
                    if (row == 4)
                        c->setHidden(true);
                    cell->addSubview(c);
                    list->addSubview(cell);
                }
                s->addSubview(list);
                auto pattern = box({ 20, 2, 80, 7 }, kGrey);
                pattern->setBackgroundColor(Color::withPatternImage(Image::imageWithColor(0, 0, 1, 0.5, { 3, 3 }, 1)));
                s->addSubview(pattern);
                return s;
            } },
    };
    for (const auto& tree : trees) {
        SCOPED_TRACE(tree.name);
        auto full = drawTree(*tree.make(), false);
        auto root = tree.make();
        auto leftOut = drawTree(*root, true);
        EXPECT_TRUE(samePixels(*full, *leftOut));
    }
}

// A view that reads, when drawn, the pixel of the surface at a point of
// its superview: what the views drawn before it left there.
class Probe : public View {
public:
    Probe(Point at) : View(Rect { 0, 0, 1, 1 }), m_at(at) { }
    Image::Pixel seen;

protected:
    void drawRect(Canvas& canvas, const Rect&) override
    {
        cairo_t* cr = canvas.cairo();
        double x = m_at.x - frame().x(), y = m_at.y - frame().y();
        cairo_user_to_device(cr, &x, &y);
        cairo_surface_t* target = cairo_get_target(cr);
        cairo_surface_flush(target);
        const auto* row = cairo_image_surface_get_data(target) + int(y) * cairo_image_surface_get_stride(target);
        const uint32_t px = reinterpret_cast<const uint32_t*>(row)[int(x)];
        seen = { int((px >> 16) & 0xff), int((px >> 8) & 0xff), int(px & 0xff), int(px >> 24) };
    }

private:
    Point m_at;
};

// A screen's grey is not painted under cards that paint over it: what was
// there before stays until the card is drawn, while the gaps between the
// cards are grey; the picture is as with every background painted.
TEST(ViewDrawingTest, AScreensBackgroundIsLeftOutUnderCardsThatPaintOverIt)
{
    auto make = [](std::shared_ptr<Probe>& underCard, std::shared_ptr<Probe>& inGap) {
        auto s = box({ 0, 0, 120, 160 }, kGrey);
        auto list = box({ 0, 0, 120, 160 }, kGrey);
        underCard = View::make<Probe>(Point { 60, 30 });
        inGap = View::make<Probe>(Point { 60, 62 });
        list->addSubview(underCard);
        list->addSubview(inGap);
        for (int row = 0; row < 3; ++row) {
            auto card = box({ 10, 5.5 + row * 55, 100, 50.25 }, Color::whiteColor());
            card->setCornerRadius(8);
            list->addSubview(card);
        }
        s->addSubview(list);
        return s;
    };
    std::shared_ptr<Probe> underCard, inGap;
    auto reference = drawTree(*make(underCard, inGap), false);
    EXPECT_EQ(underCard->seen, (Image::Pixel { 244, 244, 244, 255 })) << "painted in full";
    auto leftOut = drawTree(*make(underCard, inGap), true);
    EXPECT_EQ(underCard->seen, (Image::Pixel { 255, 255, 255, 255 })) << "the surface's white, left";
    EXPECT_EQ(inGap->seen, (Image::Pixel { 244, 244, 244, 255 }));
    EXPECT_TRUE(samePixels(*reference, *leftOut));
}

// What the canvas knows of its pixels: a fill of whole pixels in an opaque
// colour, and nothing over it since, makes a fill of the same colour inside
// it change nothing; anything else does not.
TEST(ViewDrawingTest, TheCanvasKnowsOnlyWhatAFillOfWholePixelsPainted)
{
    struct Case {
        const char* name;
        std::function<void(Canvas&)> before;
        Rect fill;
        Color color;
        bool changesNothing;
    };
    const Color grey = kGrey;
    const Case cases[] = {
        { "inside the fill", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey); }, { 10, 10, 20, 20 }, grey, true },
        { "the same bytes", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey); }, { 10, 10, 20, 20 },
            Color(0.957, 0.957, 0.957), true },
        { "another colour", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey); }, { 10, 10, 20, 20 },
            Color::whiteColor(), false },
        { "reaching out of it", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey); }, { 40, 40, 20, 20 }, grey,
            false },
        { "between pixels", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey); }, { 10.25, 10, 20, 20 }, grey,
            false },
        { "a fill between pixels known", [&](Canvas& c) { c.fillBackground({ 0.25, 0, 50, 50 }, grey); }, { 10, 10, 20, 20 },
            grey, false },
        { "a translucent fill known", [&](Canvas& c) { c.fillBackground({ 0, 0, 50, 50 }, grey.withAlpha(0.5)); },
            { 10, 10, 20, 20 }, grey.withAlpha(0.5), false },
        { "drawn over since",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.noteDrawn({ 15, 15, 2, 2 });
            },
            { 10, 10, 20, 20 }, grey, false },
        { "drawn over elsewhere",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.noteDrawn({ 35, 35, 2, 2 });
            },
            { 10, 10, 20, 20 }, grey, true },
        { "a small mark of another colour",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.fillBackground({ 40, 40, 5, 5 }, Color::red());
            },
            { 10, 10, 20, 20 }, grey, true },
        { "the mark painted over again",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.fillBackground({ 12, 12, 5, 5 }, Color::red());
                c.fillBackground({ 10, 10, 20, 20 }, grey);
            },
            { 10, 10, 20, 20 }, grey, true },
        { "across two fills of the colour side by side",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.fillBackground({ 0, 50, 50, 50 }, grey);
            },
            { 10, 40, 20, 20 }, grey, true },
        { "across two fills of the colour not in one rectangle",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.fillBackground({ 10, 50, 50, 50 }, grey);
            },
            { 10, 40, 20, 20 }, grey, false },
        { "across a fill and one of another colour beside it",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.fillBackground({ 0, 50, 50, 10 }, Color::whiteColor());
            },
            { 10, 40, 20, 20 }, grey, false },
        { "forgotten",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.forgetPixels();
            },
            { 10, 10, 20, 20 }, grey, false },
        { "within a rounded clip",
            [&](Canvas& c) {
                c.save();
                c.clipToRoundedRect({ 0, 0, 50, 50 }, 10);
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.restore();
            },
            { 0, 0, 10, 10 }, grey, false },
        { "in a group",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.beginTransparencyLayer();
            },
            { 10, 10, 20, 20 }, grey, false },
        { "after a group that drew elsewhere",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.beginTransparencyLayer();
                c.fillRect({ 35, 35, 5, 5 }, Color::red());
                c.endTransparencyLayer(0.7, Rect { 35, 35, 5, 5 });
            },
            { 10, 10, 20, 20 }, grey, true },
        { "over what a group drew",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.beginTransparencyLayer();
                c.fillRect({ 15, 15, 5, 5 }, Color::red());
                c.endTransparencyLayer(0.7, Rect { 15, 15, 5, 5 });
            },
            { 10, 10, 20, 20 }, grey, false },
        { "after a group that drew anywhere",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.beginTransparencyLayer();
                c.endTransparencyLayer(0.7);
            },
            { 10, 10, 20, 20 }, grey, false },
        { "a fill inside a group is not known outside it",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 50, 50 }, grey);
                c.beginTransparencyLayer();
                c.fillBackground({ 60, 60, 30, 30 }, grey);
                c.endTransparencyLayer(0.7, Rect { 60, 60, 30, 30 });
            },
            { 65, 65, 10, 10 }, grey, false },
        { "many marks elsewhere",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 100, 100 }, grey);
                for (int i = 0; i < 80; ++i)
                    c.noteDrawn({ 2.0 + (i % 10) * 4, 60.0 + (i / 10) * 4, 2, 2 });
            },
            { 10, 10, 20, 20 }, grey, true },
        { "over one of many marks",
            [&](Canvas& c) {
                c.fillBackground({ 0, 0, 100, 100 }, grey);
                for (int i = 0; i < 80; ++i)
                    c.noteDrawn({ 2.0 + (i % 10) * 4, 2.0 + (i / 10) * 4, 2, 2 });
            },
            { 29, 29, 2, 2 }, grey, false },
        { "turned", [&](Canvas& c) {
             c.fillBackground({ 0, 0, 50, 50 }, grey);
             cairo_rotate(c.cairo(), 0.1);
         },
            { 10, 10, 20, 20 }, grey, false },
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto image = std::make_shared<Image>(200, 200, 2);
        cairo_t* cr = cairo_create(image->surface());
        cairo_scale(cr, 2, 2);
        {
            Canvas canvas(cr, 2);
            k.before(canvas);
            EXPECT_EQ(canvas.fillChangesNothing(k.fill, k.color), k.changesNothing);
        }
        cairo_destroy(cr);
    }
}

// A fill over pixels known to hold its colour but for a few drawn over
// since needs painting only where they lie.
TEST(ViewDrawingTest, AFillOverAKnownColourPaintsOnlyWhatWasDrawnOver)
{
    auto image = std::make_shared<Image>(400, 400, 2);
    cairo_t* cr = cairo_create(image->surface());
    cairo_scale(cr, 2, 2);
    {
        Canvas canvas(cr, 2);
        canvas.fillBackground({ 0, 0, 100, 100 }, kGrey);
        canvas.noteDrawn({ 10.25, 20, 5, 5 });
        canvas.noteDrawn({ 0, 90, 100, 5 });
        auto part = canvas.partToFill({ 0, 15, 100, 50 }, kGrey);
        ASSERT_TRUE(part);
        EXPECT_EQ(*part, (Rect { 10, 20, 5.5, 5 }));
        canvas.translate(0, 50);
        part = canvas.partToFill({ 0, 0, 100, 50 }, kGrey);
        ASSERT_TRUE(part);
        EXPECT_EQ(*part, (Rect { 0, 40, 100, 5 }));
        EXPECT_FALSE(canvas.partToFill({ 0, 0, 100, 50 }, Color::red()));
        EXPECT_FALSE(canvas.partToFill({ 0, 30, 100, 50 }, kGrey)); // reaching out of what is known
    }
    cairo_destroy(cr);
}

} // namespace
} // namespace ui

namespace ui {
namespace {

// A fill of the known colour whose edges cross pixels changes only the
// pixels its edges cross: they come out as a whole fill paints them, and a
// mark within that the canvas was not told of is left as it is.
TEST(ViewDrawingTest, AFillOfTheKnownColourBetweenPixelsPaintsOnlyItsEdges)
{
    const Color grey = Color::rgb(244, 244, 244);
    auto paint = [&](bool edgesOnly) {
        auto image = std::make_shared<Image>(100, 100, 2);
        cairo_t* cr = cairo_create(image->surface());
        cairo_scale(cr, 2, 2);
        {
            Canvas canvas(cr, 2);
            canvas.fillBackground({ 0, 0, 40, 40 }, grey);
            auto mark = [&] {
                cairo_rectangle(cr, 20, 20, 3, 3);
                cairo_set_source_rgb(cr, 1, 0, 0);
                cairo_fill(cr);
            };
            if (edgesOnly) {
                mark();
                EXPECT_TRUE(canvas.fillEdgesOverSameColour({ 5.25, 5.75, 30.5, 30.25 }, grey));
            } else {
                canvas.fillRect({ 5.25, 5.75, 30.5, 30.25 }, grey);
                mark();
            }
            // Beyond the known area nothing is left out.
            EXPECT_FALSE(canvas.fillEdgesOverSameColour({ 30.25, 30.25, 15, 15 }, grey));
            EXPECT_FALSE(canvas.fillEdgesOverSameColour({ 5.25, 5.25, 10, 10 }, Color::whiteColor()));
        }
        cairo_destroy(cr);
        cairo_surface_flush(image->surface());
        return image;
    };
    EXPECT_TRUE(samePixels(*paint(false), *paint(true)));
}

} // namespace
} // namespace ui
