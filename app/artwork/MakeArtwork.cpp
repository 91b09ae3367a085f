// Draws the app's small resource pictures (badges, the title-bar
// background, the calendar leaf, the loading frames, the list and screen
// pictures, ...) with cairo and
// writes them as @2x PNG files into the folder given on the command line.
// Run by hand when the artwork changes; the PNGs are kept in resources/.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

constexpr double kScale = 2;

struct Rgb {
    double r, g, b;
};
constexpr Rgb kAccent { 254 / 255.0, 113 / 255.0, 161 / 255.0 };
constexpr Rgb kBadgeRed { 1.0, 59 / 255.0, 48 / 255.0 };

bool draw(const std::string& folder, const std::string& name, double w, double h, const std::function<void(cairo_t*)>& paint)
{
    int pw = static_cast<int>(std::lround(w * kScale)), ph = static_cast<int>(std::lround(h * kScale));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, double(pw) / w, double(ph) / h);
    paint(cr);
    cairo_destroy(cr);
    std::string path = folder + "/" + name + "@2x.png";
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// A pen of `width` with round ends and joins, in white.
void whitePen(cairo_t* cr, double width)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void badge(cairo_t* cr, double w, double h)
{
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, kBadgeRed.r, kBadgeRed.g, kBadgeRed.b);
    cairo_fill(cr);
}

// The four tab pictures, 30 x 30 points, drawn with a pen of `colour`.
void tabHome(cairo_t* cr)
{
    cairo_move_to(cr, 4, 14), cairo_line_to(cr, 15, 4), cairo_line_to(cr, 26, 14);
    cairo_move_to(cr, 7.5, 12), cairo_line_to(cr, 7.5, 26), cairo_line_to(cr, 22.5, 26), cairo_line_to(cr, 22.5, 12);
    cairo_move_to(cr, 12.5, 26), cairo_line_to(cr, 12.5, 19), cairo_line_to(cr, 17.5, 19), cairo_line_to(cr, 17.5, 26);
    cairo_stroke(cr);
}

void tabGood(cairo_t* cr)
{
    // A shopping bag with its handle.
    cairo_move_to(cr, 6, 10), cairo_line_to(cr, 24, 10), cairo_line_to(cr, 25.5, 26), cairo_line_to(cr, 4.5, 26);
    cairo_close_path(cr);
    cairo_move_to(cr, 11, 13), cairo_curve_to(cr, 11, 2.5, 19, 2.5, 19, 13);
    cairo_stroke(cr);
}

void tabMessage(cairo_t* cr)
{
    // A speech bubble with three dots.
    roundedRect(cr, 3.5, 5, 23, 16, 4);
    cairo_move_to(cr, 10, 21), cairo_line_to(cr, 8, 26.5), cairo_line_to(cr, 15, 21);
    cairo_stroke(cr);
    for (double x : { 9.5, 15.0, 20.5 }) {
        cairo_arc(cr, x, 13, 1.4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

void tabUser(cairo_t* cr)
{
    cairo_arc(cr, 15, 10, 5.5, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_move_to(cr, 5, 26.5), cairo_curve_to(cr, 5, 16.5, 25, 16.5, 25, 26.5);
    cairo_stroke(cr);
}

void tabPen(cairo_t* cr, bool pressed)
{
    if (pressed)
        cairo_set_source_rgb(cr, 1.0, 0.3, 0.3);
    else
        cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    bool ok = true;

    ok &= draw(out, "角标", 14.5, 15, [](cairo_t* cr) { badge(cr, 14.5, 15); });
    ok &= draw(out, "大角标", 18, 18, [](cairo_t* cr) { badge(cr, 18, 18); });

    ok &= draw(out, "顶部背景", 375, 64, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 375, 64);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 140 / 255.0, 180 / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, kAccent.r, kAccent.g, kAccent.b);
        cairo_rectangle(cr, 0, 0, 375, 64);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });

    ok &= draw(out, "calenderBackImg", 40, 44, [](cairo_t* cr) {
        roundedRect(cr, 1, 4, 38, 39, 5);
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        cairo_fill(cr);
        // Two binder rings across the top edge.
        cairo_set_source_rgb(cr, 1, 1, 1);
        for (double x : { 11.0, 29.0 }) {
            roundedRect(cr, x - 1.5, 1, 3, 7, 1.5);
            cairo_fill(cr);
        }
    });

    ok &= draw(out, "三角形", 10, 5, [](cairo_t* cr) {
        cairo_move_to(cr, 0, 5);
        cairo_line_to(cr, 5, 0);
        cairo_line_to(cr, 10, 5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    ok &= draw(out, "关闭", 30, 30, [](cairo_t* cr) {
        cairo_arc(cr, 15, 15, 14, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 10, 10), cairo_line_to(cr, 20, 20);
        cairo_move_to(cr, 20, 10), cairo_line_to(cr, 10, 20);
        cairo_stroke(cr);
    });

    // The back arrow of the title bar: a white chevron.
    ok &= draw(out, "返回", 22, 22, [](cairo_t* cr) {
        whitePen(cr, 2.5);
        cairo_move_to(cr, 14, 3), cairo_line_to(cr, 6, 11), cairo_line_to(cr, 14, 19);
        cairo_stroke(cr);
    });

    // The floating shop-cart button's cart, white on the yellow disc.
    ok &= draw(out, "shopCar", 24, 24, [](cairo_t* cr) {
        whitePen(cr, 1.8);
        cairo_move_to(cr, 2, 4), cairo_line_to(cr, 5.5, 4), cairo_line_to(cr, 8, 15.5), cairo_line_to(cr, 19, 15.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 6.5, 7.5), cairo_line_to(cr, 21, 7.5), cairo_line_to(cr, 19.5, 12.5), cairo_line_to(cr, 7.6, 12.5);
        cairo_close_path(cr);
        cairo_fill(cr);
        for (double x : { 9.5, 17.5 }) {
            cairo_arc(cr, x, 19.5, 1.8, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });

    // The keyboard toolbar's button: a small keyboard over a down chevron.
    ok &= draw(out, "收缩键盘", 35, 16, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
        cairo_set_line_width(cr, 1);
        roundedRect(cr, 9.5, 0.5, 16, 10, 1.5);
        cairo_stroke(cr);
        for (int row = 0; row < 2; ++row)
            for (int key = 0; key < 5; ++key) {
                cairo_rectangle(cr, 11.5 + key * 2.7, 2.5 + row * 2.6, 1.6, 1.5);
                cairo_fill(cr);
            }
        cairo_rectangle(cr, 13.5, 7.7, 8, 1.3);
        cairo_fill(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 14.5, 12.5), cairo_line_to(cr, 17.5, 15), cairo_line_to(cr, 20.5, 12.5);
        cairo_stroke(cr);
    });

    // The empty-list picture: an open, empty box on a pale disc.
    ok &= draw(out, "任何地方空白页面", 160, 140, [](cairo_t* cr) {
        cairo_arc(cr, 80, 70, 58, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1.0, 0.93, 0.95);
        cairo_fill(cr);
        auto grey = [cr](double v) { cairo_set_source_rgb(cr, v, v, v); };
        // Back flaps, then the box, then the front flaps opening outwards.
        cairo_move_to(cr, 52, 62), cairo_line_to(cr, 64, 48), cairo_line_to(cr, 108, 48), cairo_line_to(cr, 96, 62);
        cairo_close_path(cr);
        grey(0.78);
        cairo_fill(cr);
        cairo_rectangle(cr, 52, 62, 56, 40);
        grey(0.86);
        cairo_fill(cr);
        cairo_move_to(cr, 52, 62), cairo_line_to(cr, 38, 76), cairo_line_to(cr, 66, 76), cairo_line_to(cr, 80, 62);
        cairo_close_path(cr);
        cairo_move_to(cr, 108, 62), cairo_line_to(cr, 122, 76), cairo_line_to(cr, 94, 76), cairo_line_to(cr, 80, 62);
        cairo_close_path(cr);
        grey(0.93);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        grey(0.62);
        cairo_rectangle(cr, 52, 62, 56, 40);
        cairo_stroke(cr);
        // Three dots rising from the empty box.
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 70 + i * 10, 36 - (i % 2) * 6, 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });

    // The pull-to-refresh logo: a white heart on the accent disc.
    ok &= draw(out, "加载logo", 25, 25, [](cairo_t* cr) {
        cairo_arc(cr, 12.5, 12.5, 12, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        cairo_fill(cr);
        cairo_move_to(cr, 12.5, 18.5);
        cairo_curve_to(cr, 4, 13, 6, 5.5, 12.5, 9);
        cairo_curve_to(cr, 19, 5.5, 21, 13, 12.5, 18.5);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // Sixteen frames of eight dots chasing round a circle.
    for (int frame = 1; frame <= 16; ++frame) {
        ok &= draw(out, "loading" + std::to_string(frame), 60, 60, [frame](cairo_t* cr) {
            const int dots = 8;
            double lead = (frame - 1) * (2 * M_PI / 16);
            for (int i = 0; i < dots; ++i) {
                double a = lead - i * (2 * M_PI / dots);
                double alpha = 1.0 - i * (0.8 / dots);
                double r = 3.5 - i * 0.25;
                cairo_arc(cr, 30 + std::cos(a) * 18, 30 + std::sin(a) * 18, r, 0, 2 * M_PI);
                cairo_set_source_rgba(cr, kAccent.r, kAccent.g, kAccent.b, alpha);
                cairo_fill(cr);
            }
        });
    }
    // The tab bar: each tab's picture in grey and, pressed, in red.
    struct TabPicture {
        const char* name;
        void (*paint)(cairo_t*);
    };
    for (TabPicture tab : { TabPicture { "Home", tabHome }, TabPicture { "Good", tabGood },
             TabPicture { "Message", tabMessage }, TabPicture { "User", tabUser } }) {
        for (bool pressed : { false, true }) {
            ok &= draw(out, std::string(tab.name) + (pressed ? " press" : " normal"), 30, 30, [tab, pressed](cairo_t* cr) {
                tabPen(cr, pressed);
                tab.paint(cr);
            });
        }
    }

    // The centre compose button: a white plus on the accent disc, standing
    // above the bar.
    ok &= draw(out, "+", 56, 56, [](cairo_t* cr) {
        cairo_arc(cr, 28, 28, 26, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        cairo_arc(cr, 28, 28, 23, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        cairo_fill(cr);
        whitePen(cr, 3.5);
        cairo_move_to(cr, 28, 17), cairo_line_to(cr, 28, 39);
        cairo_move_to(cr, 17, 28), cairo_line_to(cr, 39, 28);
        cairo_stroke(cr);
    });

    // The login prompt's icon: a padlock on a pale disc.
    ok &= draw(out, "prompt_icon", 50, 50, [](cairo_t* cr) {
        cairo_arc(cr, 25, 25, 24, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1.0, 0.93, 0.95);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, kAccent.r, kAccent.g, kAccent.b);
        cairo_set_line_width(cr, 3);
        cairo_arc(cr, 25, 22, 7, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        roundedRect(cr, 14, 22, 22, 16, 3);
        cairo_fill(cr);
        cairo_arc(cr, 25, 29, 2.2, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    });

    // The login button's background: the accent, a little lighter above.
    ok &= draw(out, "登录按钮背景", 110, 40, [](cairo_t* cr) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 40);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 120 / 255.0, 110 / 255.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 94 / 255.0, 86 / 255.0);
        cairo_rectangle(cr, 0, 0, 110, 40);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    });
    return ok ? 0 : 1;
}
