// Twenty cell texts with links, emoticon codes and numbers, each given to
// a link label (links found, the text with its emoticon pictures and link
// looks built, laid out and measured at a cell's width), beside bare Pango
// layouts of the same texts measured at the same width in the same run.
// The "ratio" counter is the label's time over the bare layouts' time.
//
// The hostile texts: a megabyte of one shape each (open "[#" codes, one
// long word, "[#微笑]" repeated, right-to-left overrides, a long run of
// "1"s and of "www."), given to the label as a row shows it (the row cap)
// and as a detail page does (whole), beside bare Pango laying out the text
// the label shows. Goal: ratio within 2.
//
//   LinkLabelBench
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/TextLayout.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr double kWidth = 345;

std::vector<std::string> cellTexts()
{
    const char* texts[] = {
        "宝宝八个月了，晚上总是醒好几次[#流泪]，白天睡得也不多，这样正常吗？",
        "推荐一篇辅食文章 http://m.example.com/article/12 [#点赞] 写得很详细",
        "[#微笑][#微笑] 谢谢各位妈妈的回答，已经好多了！",
        "孕期能不能喝咖啡？看这里 https://www.example.com/coffee?week=12 [#惊讶]",
        "有问题可以打客服电话 0571-88886666 或者发邮件到 help@example.com",
        "新手妈妈必看：母乳喂养的十个小技巧 [#加油] http://m.example.com/t/88",
        "Week 12 check-up: 一切 normal，放心了 [#大笑]",
        "今天带宝宝去打疫苗，哭得好伤心[#委屈][#委屈]",
        "辅食添加的顺序和时间表 (6-12 months) www.example.com/food",
        "[#爱心] 我家宝宝终于会叫妈妈了！！",
        "请问大家用的什么牌子的奶粉？链接发我一下 http://shop.example.com/i/1234",
        "晚上睡觉前喝一点温牛奶会不会好一些[#睡觉]",
        "孕30周，腿抽筋怎么办？医生说要补钙 [#晕]",
        "分享一个早教游戏 http://m.example.com/game/5 亲测宝宝很喜欢[#鼓掌]",
        "@小雨妈妈 谢谢你的建议 #辅食# [#亲亲]",
        "宝宝湿疹反反复复，用了好多药膏都不管用，求推荐",
        "产检时间表：https://www.example.com/checkup 第一次建档在12周左右",
        "[#害羞] 第一次发帖，大家好～",
        "二胎妈妈经验分享：大宝和二宝怎么相处 [#得意] http://m.example.com/a/77",
        "这个月体重长了3斤，正常吗？[#可爱]",
    };
    return { std::begin(texts), std::end(texts) };
}

void BM_LinkLabelBesideBarePango(benchmark::State& state)
{
    platform::RunLoop::main();
    const auto texts = cellTexts();
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", 14);
    auto label = MLLinkLabel::krCustomInit();
    label->setFont(font);
    label->setFrame({ 0, 0, kWidth, 0 });
    using Clock = std::chrono::steady_clock;
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (const auto& text : texts) {
            label->setText(text);
            benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
        }
        auto t1 = Clock::now();
        for (const auto& text : texts) {
            PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
            pango_layout_set_font_description(layout, font.pangoDescription());
            pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            PangoRectangle logical;
            pango_layout_get_extents(layout, nullptr, &logical);
            benchmark::DoNotOptimize(logical);
            g_object_unref(layout);
        }
        auto t2 = Clock::now();
        labelSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["label_us"] = benchmark::Counter(labelSeconds * 1e6 / state.iterations());
    state.counters["bare_us"] = benchmark::Counter(bareSeconds * 1e6 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
BENCHMARK(BM_LinkLabelBesideBarePango)->Unit(benchmark::kMillisecond);

constexpr size_t kHostileBytes = 1 << 20;

std::string repeated(const std::string& piece)
{
    std::string out;
    out.reserve(kHostileBytes + piece.size());
    while (out.size() < kHostileBytes)
        out += piece;
    return out;
}

const std::vector<std::pair<const char*, std::string>>& hostileTexts()
{
    static const std::vector<std::pair<const char*, std::string>> texts = {
        { "open_codes", repeated("[#") },
        { "one_word", repeated("a") },
        { "codes", repeated("[#微笑]") },
        { "rtl_overrides", repeated("\u202e\u05d0\u202d") },
        { "ones", repeated("1") },
        { "www", repeated("www.") },
    };
    return texts;
}

double barePangoSeconds(const std::string& text, const ui::Font& font)
{
    auto t0 = std::chrono::steady_clock::now();
    PangoLayout* layout = pango_layout_new(ui::TextLayout::pangoContext());
    pango_layout_set_font_description(layout, font.pangoDescription());
    pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    benchmark::DoNotOptimize(logical);
    g_object_unref(layout);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Argument 0: the shape; argument 1: 1 for a row (capped), 0 for a detail
// page (whole).
void BM_HostileText(benchmark::State& state)
{
    platform::RunLoop::main();
    const auto& [name, whole] = hostileTexts().at(static_cast<size_t>(state.range(0)));
    const bool row = state.range(1) != 0;
    state.SetLabel(std::string(name) + (row ? " row" : " detail"));
    const std::string shown = row ? ZAVORowText::shown(whole) : whole;
    const ui::Font font = ui::Font::fontWithName("HiraginoSansGB-W3", 14);
    auto label = MLLinkLabel::krCustomInit();
    label->setFont(font);
    label->setDataDetectorTypes(MLDataDetectorType::URL | MLDataDetectorType::PhoneNumber | MLDataDetectorType::Email
        | MLDataDetectorType::UserHandle | MLDataDetectorType::Hashtag);
    label->setFrame({ 0, 0, kWidth, 0 });
    // One untimed round of each first: the run's first label loads the
    // emoticon pictures, compiles the detectors and opens the font, which
    // the bare layouts after it would otherwise find done.
    label->setText(shown);
    benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
    barePangoSeconds(shown, font);
    double labelSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        label->setText(row ? ZAVORowText::shown(whole) : whole);
        benchmark::DoNotOptimize(label->sizeThatFits({ kWidth, 0 }));
        labelSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        bareSeconds += barePangoSeconds(shown, font);
    }
    state.counters["label_ms"] = benchmark::Counter(labelSeconds * 1e3 / state.iterations());
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1e3 / state.iterations());
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? labelSeconds / bareSeconds : 0);
}
// Rows take tens of milliseconds: ten rounds each, so that one round slowed
// by a busy machine does not make the figure. Detail pages take seconds.
BENCHMARK(BM_HostileText)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_HostileText)
    ->ArgsProduct({ { 0, 1, 2, 3, 4, 5 }, { 0 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
