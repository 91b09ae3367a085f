// What a redraw of the question composer's photo grid costs: six photos of
// camera size (3024 x 4032 pixels) in their 65-point cells, the grid drawn
// at scale 2, beside a bare cairo paint of six thumbnails already at the
// cells' pixel size in the same run, and what every redraw cost before the
// image views kept scaled copies (the photos scaled on each draw). The
// program prints the ratios to the bare paint (goal for the grid: at most 2).
//
//   PhotoGridBench
#include "bench/BenchMain.h"
#include "platform/ui/core/Canvas.h"
#include "platform/ui/core/ViewSnapshot.h"
#include "platform/ui/images/Image.h"
#include "questions/GridPhotoView.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kScale = 2;
constexpr int kPhotos = 6;
constexpr int kCameraWidth = 3024, kCameraHeight = 4032;

// Six different camera-sized photos, made once for the whole run.
const std::vector<std::shared_ptr<ui::Image>>& cameraPhotos()
{
    static const auto photos = [] {
        std::vector<std::shared_ptr<ui::Image>> out;
        for (int i = 0; i < kPhotos; ++i) {
            auto image = std::make_shared<ui::Image>(kCameraWidth, kCameraHeight, 1.0);
            cairo_t* cr = cairo_create(image->surface());
            auto gradient = cairo_pattern_create_linear(0, 0, kCameraWidth, kCameraHeight);
            cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1 * i, 0.5, 0.8);
            cairo_pattern_add_color_stop_rgb(gradient, 1, 0.9, 0.2, 0.1 * i);
            cairo_set_source(cr, gradient);
            cairo_paint(cr);
            cairo_pattern_destroy(gradient);
            cairo_destroy(cr);
            cairo_surface_flush(image->surface());
            out.push_back(image);
        }
        return out;
    }();
    return photos;
}

// The grid with its six photos, drawn again and again (nothing changes
// between draws, as when the screen above it redraws) into one surface kept
// for the whole run, as the window's redraw paints into its own.
void BM_GridRedraw(benchmark::State& state)
{
    auto grid = ui::View::make<GridPhotoView>(ui::Rect { 0, 0, 355, 170 });
    grid->setImagesArray(cameraPhotos());
    grid->layoutIfNeeded();
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(355 * kScale), int(170 * kScale));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, kScale, kScale);
        ui::drawViewTree(*grid, cr, kScale);
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(target);
}
BENCHMARK(BM_GridRedraw)->Unit(benchmark::kMillisecond);

// What every redraw did before image views kept their scaled copies: the
// six camera photos scaled into their cells on each draw (the same draw
// call the image view made then).
void BM_PhotosScaledOnEveryDraw(benchmark::State& state)
{
    const double side = GridPhotoView::kCellSide;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(355 * kScale), int(170 * kScale));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, kScale, kScale);
        ui::Canvas canvas(cr, kScale);
        canvas.fillRect({ 0, 0, 355, 170 }, ui::Color::whiteColor());
        for (int i = 0; i < kPhotos; ++i) {
            ui::Rect cell { 10 + (i % 4) * 75.0, 10 + (i / 4) * 75.0, side, side };
            ui::Canvas::State keep(canvas);
            canvas.clipToRect(cell);
            canvas.drawImage(*cameraPhotos()[size_t(i)], cell, ui::ContentMode::ScaleAspectFill);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(target);
}
BENCHMARK(BM_PhotosScaledOnEveryDraw)->Unit(benchmark::kMillisecond);

// The floor: six thumbnails of the cells' pixel size painted into a surface
// of the grid's size.
void BM_BareThumbnails(benchmark::State& state)
{
    const int side = int(GridPhotoView::kCellSide * kScale);
    std::vector<cairo_surface_t*> thumbnails;
    for (const auto& photo : cameraPhotos()) {
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
        cairo_t* cr = cairo_create(small);
        double k = double(side) / kCameraWidth;
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, photo->surface(), 0, -(kCameraHeight - kCameraWidth) / 2.0);
        cairo_paint(cr);
        cairo_destroy(cr);
        thumbnails.push_back(small);
    }
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(355 * kScale), int(170 * kScale));
    for (auto _ : state) {
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int i = 0; i < kPhotos; ++i) {
            cairo_set_source_surface(cr, thumbnails[size_t(i)], 20 + (i % 4) * 150, 20 + (i / 4) * 150);
            cairo_paint(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
    cairo_surface_destroy(target);
    for (auto* t : thumbnails)
        cairo_surface_destroy(t);
}
BENCHMARK(BM_BareThumbnails)->Unit(benchmark::kMillisecond);

// Prints the ratio of the grid's redraw to the bare paint after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        auto bare = m_cpu.find("BM_BareThumbnails");
        if (bare == m_cpu.end() || bare->second <= 0)
            return;
        if (auto grid = m_cpu.find("BM_GridRedraw"); grid != m_cpu.end())
            std::printf("grid redraw / bare thumbnails (CPU): %.2f x (goal <= 2)\n", grid->second / bare->second);
        if (auto before = m_cpu.find("BM_PhotosScaledOnEveryDraw"); before != m_cpu.end())
            std::printf("photos scaled on every draw, as before / bare thumbnails (CPU): %.2f x\n", before->second / bare->second);
    }

private:
    std::map<std::string, double> m_cpu;
};

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    return benchmain::runBenchmarks(argc, argv, &reporter);
}
