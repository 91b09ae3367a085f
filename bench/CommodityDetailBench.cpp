// What the commodity page costs to fill and draw beside the description
// alone: a commodity with a description of 5,000 characters and 12
// pictures in it, set on the page (carousel, name, prices, vendor header,
// description, bottom bar) and the window drawn, against a plain window
// holding only the description's view made from the same content and
// drawn. The "ratio" counter is the page's CPU time over the bare view's
// (the aim is 2 or less).
//
//   CommodityDetailBench
#include "bench/BareTableScreen.h"
#include "bench/BenchMain.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "service/media/Attachment.h"
#include "service/shop/Commodity.h"
#include "shop/commodity/ZAVOCommodityDetailViewController.h"

#include <ctime>

namespace {

using namespace benchscreen;

constexpr int kPictures = 12;
constexpr size_t kCharacters = 5000;

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// 5,000 characters of text with a picture tag after every twelfth of it.
std::string description()
{
    const std::u16string sentence = u"恒温独立泳池，专业游泳师一对一陪护，游泳后含抚触和洗澡。Baby swim 0-3 years. ";
    std::u16string text;
    size_t piece = kCharacters / kPictures;
    for (int i = 0; i < kPictures; ++i) {
        std::u16string part;
        while (part.size() < piece)
            part += sentence;
        part.resize(piece);
        text += part;
        std::string tag = "{#ZAVO class=image value=cd-bench-" + std::to_string(10 + i) + "/ZAVO#}";
        text += std::u16string(tag.begin(), tag.end());
    }
    return platform::toUtf8(text);
}

std::shared_ptr<Commodity> benchCommodity()
{
    auto& context = platform::store::Context::defaultContext();
    auto commodity = context.insert<Commodity>();
    commodity->setCommodityId("C-bench");
    commodity->setCommodityName("婴儿游泳 10次卡 · 含抚触和洗澡");
    commodity->setPrice(88000);
    commodity->setDiscountPrice(58000);
    commodity->setPayAmount(5800);
    commodity->setCommodityDesc(description());
    std::vector<std::shared_ptr<Attachment>> pictures, photos;
    auto picture = ui::Image::imageWithColor(0.99, 0.44, 0.63, 1, { 240, 240 }, 2)->pngData();
    for (int i = 0; i < kPictures; ++i) {
        auto attachment = context.insert<Attachment>();
        attachment->setAttId("cd-bench-" + std::to_string(10 + i));
        attachment->setWidth(240);
        attachment->setHeight(240);
        attachment->setImage(platform::store::Data(picture.begin(), picture.end()));
        pictures.push_back(attachment);
    }
    for (int i = 0; i < 3; ++i) {
        auto photo = context.insert<Attachment>();
        photo->setAttId("cm-bench-" + std::to_string(i));
        photo->setImage(platform::store::Data(picture.begin(), picture.end()));
        photos.push_back(photo);
    }
    commodity->setDescAtts(pictures);
    commodity->setMainAtts(photos);
    return commodity;
}

void BM_CommodityDetailBesideBareDescription(benchmark::State& state)
{
    auto commodity = benchCommodity();
    auto page = ui::ViewController::make<ZAVOCommodityDetailViewController>();
    auto window = showScreen(page);
    auto bareWindow = ui::View::make<ui::Window>(ui::Rect { 0, 0, kWidth, kHeight });
    bareWindow->setBackgroundColor(ui::Color::whiteColor());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    double pageSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        double t0 = cpuSeconds();
        page->setCommodity(commodity);
        window->layoutForDisplay();
        drawFrame(*window, surface);
        double t1 = cpuSeconds();
        auto manage = std::make_shared<ZAVOImageTextManage>(commodity->commodityDescOptional(), commodity->descAtts());
        auto view = manage->getImageTextView();
        bareWindow->addSubview(view);
        bareWindow->layoutForDisplay();
        drawFrame(*bareWindow, surface);
        view->removeFromSuperview();
        double t2 = cpuSeconds();
        pageSeconds += t1 - t0;
        bareSeconds += t2 - t1;
    }
    cairo_surface_destroy(surface);
    state.counters["page_ms"] = benchmark::Counter(pageSeconds * 1e3 / double(state.iterations()));
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / double(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? pageSeconds / bareSeconds : 0);
    closeScreen(*window);
}
BENCHMARK(BM_CommodityDetailBesideBareDescription)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char** argv)
{
    return benchmain::runBenchmarks(argc, argv);
}
